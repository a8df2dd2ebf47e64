// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work a program runs beside its window (the archive's own thread) is finished before what it
// works with goes away: before the program quits, and before a test's program folder goes.

// Registers `finish`, which must run what was asked and end the work; registering the same
// function again changes nothing.
void AddBackgroundWork(void (*finish)());

// Calls every registered finish function, in the order registered.
void FinishBackgroundWork();
