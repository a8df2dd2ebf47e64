// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/program_state.h"

#include <algorithm>
#include <vector>

#include "model/model_state.h"

namespace {

// Collects the reset functions that layers register and runs them after the model's own reset. The
// list is a function-local static built on first use, so ownState() also works when another source
// file calls it during static initialisation.
std::vector<StateReset>& parts() {
  static std::vector<StateReset> added;
  return added;
}

}  // namespace

bool ownState(StateReset reset) {
  std::vector<StateReset>& p = parts();
  if (reset != nullptr && std::find(p.begin(), p.end(), reset) == p.end()) p.push_back(reset);
  return true;
}

void resetProgramState() {
  resetModelState();
  for (const StateReset reset : parts()) reset();
}
