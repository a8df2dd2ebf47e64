// SPDX-License-Identifier: GPL-3.0-or-later
#include "logger_clock.h"

#include <cstdio>
#include <cstdlib>

namespace loggersim {
namespace {

// Converts between calendar dates and the logger's count of seconds by walking whole years and
// months from 2000 with the Gregorian leap rule. clockValue checks a date and adds up its parts,
// and parseClockText feeds it from text; splitClock undoes that sum for clockText. blockStart and
// usesBlockClock serve the firmware that counts from a three-year block. Nothing here keeps state
// between calls.
constexpr uint32_t kDay = 86400;

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

int daysInYear(int year) { return isLeap(year) ? 366 : 365; }

uint32_t startOfYear(int year) {
  uint32_t days = 0;
  for (int y = 2000; y < year; ++y) days += daysInYear(y);
  return days * kDay;
}

}  // namespace

std::optional<uint32_t> clockValue(const DateTime& w) {
  // Month is tested before day because daysInMonth indexes its table with month - 1; the short
  // circuit keeps a month of 0 or 13 away from it.
  if (w.year < 2000 || w.year > 2099 || w.month < 1 || w.month > 12 || w.day < 1 ||
      w.day > daysInMonth(w.year, w.month) || w.hour < 0 || w.hour > 23 || w.minute < 0 || w.minute > 59 ||
      w.second < 0 || w.second > 59)
    return std::nullopt;
  uint32_t days = 0;
  for (int m = 1; m < w.month; ++m) days += daysInMonth(w.year, m);
  days += w.day - 1;
  return startOfYear(w.year) + days * kDay + static_cast<uint32_t>(w.hour * 3600 + w.minute * 60 + w.second);
}

std::optional<uint32_t> parseClockText(std::string_view text) {
  DateTime w;
  char tail = 0;
  const std::string copy(text);
  if (copy.size() != 19 || std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &w.year, &w.month, &w.day,
                                       &w.hour, &w.minute, &w.second, &tail) != 6)
    return std::nullopt;
  // sscanf accepts shorter numbers and skips blanks: "2024-1-02" and "03:04:05" with two blanks
  // between them also make 19 characters and six numbers. The fixed separator positions reject
  // that.
  if (copy[4] != '-' || copy[7] != '-' || copy[10] != ' ' || copy[13] != ':' || copy[16] != ':')
    return std::nullopt;
  return clockValue(w);
}

DateTime splitClock(uint32_t value) {
  DateTime w;
  uint32_t days = value / kDay;
  uint32_t rest = value % kDay;
  while (days >= static_cast<uint32_t>(daysInYear(w.year))) days -= daysInYear(w.year++);
  while (days >= static_cast<uint32_t>(daysInMonth(w.year, w.month))) days -= daysInMonth(w.year, w.month++);
  w.day = static_cast<int>(days) + 1;
  w.hour = static_cast<int>(rest / 3600);
  w.minute = static_cast<int>(rest / 60 % 60);
  w.second = static_cast<int>(rest % 60);
  return w;
}

std::string clockText(uint32_t value) {
  const DateTime w = splitClock(value);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", w.year, w.month, w.day, w.hour, w.minute,
                w.second);
  return text;
}

uint32_t blockStart(uint32_t value) {
  uint32_t start = 0;
  // The family's block table ends with the block of 2066.
  for (int year = 2003; year <= 2066; year += 3) {
    const uint32_t next = startOfYear(year);
    // For a value in 2004 the start of 2003 is kept and the start of 2006 ends the loop. Values
    // before 2003 keep 0.
    if (next > value) break;
    start = next;
  }
  return start;
}

bool usesBlockClock(std::string_view version) {
  if (version.empty()) return false;
  return std::strtod(std::string(version).c_str(), nullptr) <= 2.21;
}

}  // namespace loggersim
