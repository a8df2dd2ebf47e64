// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Programs without a window: an event loop for the serial ports and timers, and no display.

#include <string>

// Starts the event loop's application object without any graphical platform, so that the
// program runs where no display exists. 0 on success (also when one already runs).
int InitConsoleApplication(int& argc, char** argv);

// Run without a session (from cron or as a system service) Qt notes on standard error that
// XDG_RUNTIME_DIR is not set, and goes on with a folder of its own: no failure, so that note is
// dropped. Every other message of Qt goes to the handler installed before (Qt's own when none
// was). Call before the application object is made; calling it again puts it before the handler
// installed since.
void DropSessionlessNotes();

// Handles the pending events, sleeps `ms` milliseconds and handles what came meanwhile.
void WaitForEvents(int ms);

// Milliseconds of a steady clock (never set back), for pacing loops.
long long SteadyMilliseconds();

// The resident memory of this process in kilobytes; -1 when the system does not say.
long ResidentMemoryKb();
