// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting for a condition in real time: the event loop runs (bytes arrive, their callbacks
// fire, queued notices are delivered) until the condition holds or a deadline passes. The
// deadline only bounds a test that fails; a test that passes waits as long as the machine
// needs, however busy it is.

#include <chrono>
#include <thread>

#include "platform/ui/ui.h"

constexpr int kConditionDeadlineMs = 10000;

// True once `done` holds; false when it did not within `timeoutMs`.
template <class Done>
bool waitUntil(Done done, int timeoutMs = kConditionDeadlineMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    ProcessSystemEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
