// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the main window that every subsystem uses: the logger commands, the unit
// captions, the chart window limits and the file that keeps the port settings.

#include <string>

// Dims / undims the logger commands (main window and logger settings window).
void SetLoggerDisable();
void SetLoggerEnable();

// Captions that follow the unit letter: the chart's left axis and the statistics readouts.
void updateUnit(char unit);

// Reads the chart window (offset and length) and keeps it inside the channel capacity.
void getDisplayControlSetting();

// The file that keeps the port settings between runs ("Velmo.ini" in the user file folder):
// where it is read and deleted.
std::string velmoIniPath();
// The same, after making the user file folder: where it is written.
std::string velmoIniWritePath();
