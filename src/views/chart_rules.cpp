// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/chart_rules.h"

#include <cmath>

#include "core/datetime.h"
#include "model/records.h"

// Turns chart offsets, gains and cursor positions into record numbers and label texts by plain
// arithmetic, without touching a window. The numbers from xLabelPositions are 1-based and feed
// clockLabelTexts, which subtracts one to index the clocks.
int windowLength(int offset, int gain, int loggedLength) {
  return offset + gain <= loggedLength ? gain : loggedLength - offset;
}

XLabelPositions xLabelPositions(int offset, int gain, int loggedLength) {
  XLabelPositions p{};
  const int first = offset + 1;
  int last = offset + gain;
  if (last > loggedLength) last = loggedLength;
  // Integer division: 105 records from offset 0 give step 10, so labels 1, 11 to 91, and then 105.
  // Below ten records the step is 0 and the first ten labels coincide.
  p.step = (last - offset) / 10;
  for (int k = 0; k < 10; ++k) p.records[k] = first + k * p.step;
  p.records[10] = last;
  return p;
}

int cursorRecord(double x, int offset) { return static_cast<int>(x + 0.001) + offset; }

std::vector<std::string> clockLabelTexts(const XLabelPositions& labels, const std::uint32_t* clocks) {
  std::vector<std::string> times(11), dates(11);
  for (int k = 0; k < 11; ++k) {
    const int record = labels.records[k];
    // Only positions of the store have a clock value to show.
    if (record < 1 || record > kMaxRecords) continue;
    char date[32] = {}, time[32] = {};
    cRtc2Rtc(clocks[record - 1], date, time);
    times[k] = time;
    dates[k] = date;
  }
  std::string firstDate, lastDate;
  for (int k = 0; k < 11; ++k)
    if (!times[k].empty()) {
      if (firstDate.empty()) firstDate = dates[k];
      lastDate = dates[k];
    }
  if (firstDate == lastDate) return times;
  std::string previous;
  for (int k = 0; k < 11; ++k) {
    if (times[k].empty()) continue;
    // As previous starts empty, the first label with a time gets its date.
    if (dates[k] != previous) times[k] += "\n" + dates[k];
    previous = dates[k];
  }
  return times;
}

ShownRecords shownRecords(double from, double to, int offset) {
  // A position a hair inside the view still counts as shown.
  const int first = static_cast<int>(std::ceil(from - 0.001));
  const int last = static_cast<int>(std::floor(to + 0.001));
  // From 2.4 to 7.9 at offset 100 gives offset 103 and gain 5.
  return {offset + first, last - first + 1};
}
