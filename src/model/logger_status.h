// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window shows of the logger, and the decoding of its records.

#include <cstdint>
#include <string>

// The last converter count of the thermistor logger (model index 1) that lay inside 75..5109;
// it stands in for a count outside that range. 0 until the first valid count, kept for the run.
extern std::int32_t lastValidCount;

// After an identification reply: progress bit, identifier, status line.
void updateId();
// After a memory status reply: progress bit, memory status line, unit letter.
void updateSchedule();
// The memory status line of the last memory status reply ("3000 Records, Rate=00:01:00, Unit=C").
std::string memoryStatusText();
// Records in a count of values of the connected model (all its channels per record): what a
// memory status announces and what a download expects.
int recordsInValues(int values);
// After each record: scales eValue1..3 by model, stores the record at loggedLength (never past
// the channel capacity), keeps the running extremes, counts it and shows the count.
void updatePoint();
// Updates the running maximum and minimum of each channel with the values below 10000.
void GetLogMaxMinVal(float t1, float t2, float rh);
// Adapts the main window to the current model: channel layout, right axis, chart range items.
void updatePanelMonitor();
