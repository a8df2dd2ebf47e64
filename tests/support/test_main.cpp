// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/ui.h"

// Every test program runs with a live user-interface engine (offscreen), so that
// panels, timers and serial notifications behave as they do in the program.
int main(int argc, char** argv) {
  // Real widgets without a display, also when the build lists the tests.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (InitUserInterface(argc, argv) < 0) return 2;
  return RUN_ALL_TESTS();
}
