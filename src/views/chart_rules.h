#pragma once
// Positions on the main chart, free of any window.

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
