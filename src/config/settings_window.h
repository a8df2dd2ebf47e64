// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small steps on the logger settings window shared by its callbacks and the settings file.

// Selects the ring item holding `value`; false when the ring has none.
bool selectRingValue(int control, int value);
// Shows a channel's limits in the two limit fields.
void showLimitsOf(int channel);
// Shows beside the interval how long the memory lasts at the points and interval shown.
void showMemoryLasts();
// Reads the start-mode ring into lpStartMode; the start date and time are dimmed unless it is 0.
void followStartMode();
