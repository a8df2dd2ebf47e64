// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Programs without a window: an event loop for the serial ports and timers, and no display.

#include <string>

// Starts the event loop's application object without any graphical platform, so that the
// program runs where no display exists. 0 on success (also when one already runs).
int InitConsoleApplication(int& argc, char** argv);

// Handles the pending events, sleeps `ms` milliseconds and handles what came meanwhile.
void WaitForEvents(int ms);

// Milliseconds of a steady clock (never set back), for pacing loops.
long long SteadyMilliseconds();

// The resident memory of this process in kilobytes; -1 when the system does not say.
long ResidentMemoryKb();
