// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Data files as the monitor saves them, written by the tests: six header lines, then one
// record line per record (dates in year-month-day order, one minute apart).

#include <functional>
#include <string>

#include "platform/text/text.h"

// The text of a data file of `model` with `count` records; value(channel, i) gives the values
// of record i (channel 0, 1, 2 in the order of the record fields, `values` of them per line).
inline std::string groupFileText(const std::string& firstLine, int count, int values,
                                 const std::function<double(int, int)>& value, char unit = 'C') {
  std::string text = firstLine + "\r\n Date: 2024-01-31\r\n ID= ROOM1\r\n Sample_Rate= 00:01:00\r\n";
  text += format(" Total_Records= %d\r\n Unit: %c\r\n", count, unit);
  for (int i = 0; i < count; ++i) {
    text += format("%6d  2024-01-31 %02d:%02d:00", i + 1, 12 + i / 60 % 12, i % 60);
    for (int c = 0; c < values; ++c) {
      const double v = value(c, i);
      text += v > 10000.0 ? format(" E%02d", static_cast<int>(v - 10000.0)) : format(" %5.1f", v);
    }
    text += "\r\n";
  }
  return text;
}

inline double rampValue(int channel, int i) { return 20.0 + channel * 10.0 + (i % 50) * 0.1; }
