// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Positions on the main chart, free of any window.

#include <cstdint>
#include <string>
#include <vector>

// Records in the chart window: `gain`, or what is left of the records after `offset`
// (zero or negative when the window starts at or after the last record).
int windowLength(int offset, int gain, int loggedLength);

// The record numbers (1-based) the eleven x-axis labels stand at.
struct XLabelPositions {
  int records[11];
  int step;
};
XLabelPositions xLabelPositions(int offset, int gain, int loggedLength);

// The record under a cursor at window position `x`: 4.9996 counts as 5, 4.998 as 4.
int cursorRecord(double x, int offset);

// The texts of the eleven labels in clock mode: the time of each labelled record (record
// numbers are 1-based into `clocks`). When the labels span more than one day, the first
// label of each day also shows its date, on a second line. Records outside the store get
// an empty text (no label).
std::vector<std::string> clockLabelTexts(const XLabelPositions& labels, const std::uint32_t* clocks);

// The records a zoomed chart shows of a window starting at `offset`: the whole positions
// from `from` to `to`.
struct ShownRecords {
  int offset;
  int gain;
};
ShownRecords shownRecords(double from, double to, int offset);
