// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/work/background_work.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex mutex;
// Built on the first call, so a registration during static initialisation finds the list ready.
std::vector<void (*)()>& finishers() {
  static std::vector<void (*)()> list;
  return list;
}

}  // namespace

void AddBackgroundWork(void (*finish)()) {
  std::lock_guard lock(mutex);
  std::vector<void (*)()>& list = finishers();
  if (std::find(list.begin(), list.end(), finish) == list.end()) list.push_back(finish);
}

void FinishBackgroundWork() {
  std::vector<void (*)()> list;
  {
    std::lock_guard lock(mutex);
    // Copied so that the functions run without the lock: one that calls AddBackgroundWork does not
    // deadlock.
    list = finishers();
  }
  for (void (*finish)() : list) finish();
}
