// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two cursors of the main chart and their readouts.

#include <string>

#include "views/views_state.h"  // the views' part of the program's state

// Record indexes under cursor 1 and cursor 2.
inline int cursor1X = 0;
inline int cursor2X = 0;

// Reads both cursors, writes their readouts and the dates of the chart window, then
// refreshes the table page.
void updateCursorLocation();
// Empties both readouts and puts the captions back in place of the window's dates, for a
// chart without records.
void clearCursorReadouts();
// The readout of record `index` for a channel layout; rtcDate/rtcTime hold its date and time.
std::string BuildCursorValstr(int loggerType, int index);
// One value with its unit: "%5.1f%s " or, for an error record, "E" and the code and a blank.
std::string BuildValStr(double value, const char* unit);
