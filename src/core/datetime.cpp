// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/datetime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/local_settings.h"
#include "platform/clock/clock.h"

namespace {

constexpr std::uint32_t kSecondsPerDay = 86400;

// Days of the months of a common year, then of a leap year.
constexpr unsigned char mMonthTab[24] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
                                         31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
constexpr int daysOfYear(int year) { return isLeapYear(year) ? 366 : 365; }
constexpr int daysOfMonth(int year, int month) { return mMonthTab[(isLeapYear(year) ? 12 : 0) + month - 1]; }

constexpr std::uint32_t startOfYear(int year) {
  std::uint32_t days = 0;
  for (int y = 2000; y < year; ++y) days += daysOfYear(y);
  return days * kSecondsPerDay;
}

char sDate[16];

// The next token of `text` between `delimiter`s, as strtok finds it (runs of delimiters count
// as one), without touching the text. False when there is none.
bool nextToken(const char*& text, char delimiter, std::string& token) {
  while (*text == delimiter) ++text;
  if (*text == '\0') return false;
  const char* start = text;
  while (*text != '\0' && *text != delimiter) ++text;
  token.assign(start, text);
  return true;
}

// Three numeric tokens of `text`; false when one is missing or not a number.
bool threeNumbers(const char* text, char delimiter, long long out[3]) {
  if (text == nullptr) return false;
  std::string token;
  for (int i = 0; i < 3; ++i) {
    if (!nextToken(text, delimiter, token) || !isNumStr(token.c_str())) return false;
    out[i] = std::strtoll(token.c_str(), nullptr, 10);
  }
  return true;
}

}  // namespace

const std::uint32_t cRtc_Limit[23] = {
    startOfYear(2000), startOfYear(2003), startOfYear(2006), startOfYear(2009), startOfYear(2012),
    startOfYear(2015), startOfYear(2018), startOfYear(2021), startOfYear(2024), startOfYear(2027),
    startOfYear(2030), startOfYear(2033), startOfYear(2036), startOfYear(2039), startOfYear(2042),
    startOfYear(2045), startOfYear(2048), startOfYear(2051), startOfYear(2054), startOfYear(2057),
    startOfYear(2060), startOfYear(2063), startOfYear(2066)};

static_assert(startOfYear(2003) == 94694400u && startOfYear(2066) == 2082844800u);

int bRtc2Days(int year, int month, int day) {
  if (year < 2000) return 0;
  // The days of the years since 2000, counted at once: every year has 365, leap years one more.
  auto leapYearsUpTo = [](int y) { return y / 4 - y / 100 + y / 400; };
  int days = (year - 2000) * 365 + leapYearsUpTo(year - 1) - leapYearsUpTo(1999);
  // Months past December do not exist; never count beyond the table.
  for (int m = 1; m < month && m <= 12; ++m) days += daysOfMonth(year, m);
  return days + day;
}

void cRtc2BRtc(std::uint32_t value, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  std::uint32_t rest = value;
  // The largest clock value lies in 2136, so the year search always ends inside December.
  int y = 2000;
  while (rest >= daysOfYear(y) * kSecondsPerDay) rest -= daysOfYear(y++) * kSecondsPerDay;
  int m = 1;
  while (m < 12 && rest >= daysOfMonth(y, m) * kSecondsPerDay) rest -= daysOfMonth(y, m++) * kSecondsPerDay;
  *year = y;
  *month = m;
  *day = static_cast<int>(rest / kSecondsPerDay) + 1;
  rest %= kSecondsPerDay;
  *hour = static_cast<int>(rest / 3600);
  *minute = static_cast<int>(rest % 3600 / 60);
  *second = static_cast<int>(rest % 60);
}

int civil2CRtc(long long year, long long month, long long day, long long hour, long long minute,
               long long second, std::uint32_t* value) {
  constexpr std::uint64_t kLargestClock = 0xFFFFFFFFu;
  // The year is bounded before any day is counted: a text may hold a ten-digit year.
  if (year < 2000 || year > 2136 || month < 1 || month > 12 || day < 1) return -1;
  if (day > daysOfMonth(static_cast<int>(year), static_cast<int>(month))) return -1;
  const std::uint64_t days = static_cast<std::uint64_t>(
      bRtc2Days(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) - 1);
  if (days * kSecondsPerDay > kLargestClock) return -1;
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60) return -2;
  const std::uint64_t v =
      ((days * 24 + static_cast<std::uint64_t>(hour)) * 60 + static_cast<std::uint64_t>(minute)) * 60 +
      static_cast<std::uint64_t>(second);
  // Only the last day has seconds past the largest value.
  if (v > kLargestClock) return -1;
  *value = static_cast<std::uint32_t>(v);
  return 0;
}

int rtc2CRtc(const char* dateText, const char* timeText, std::uint32_t* value) {
  long long d[3];
  if (!threeNumbers(dateText, '-', d)) return -1;
  long long year, month, day;
  switch (sLocal.dateFormat) {
    case 2: year = d[0], month = d[1], day = d[2]; break;
    case 1: day = d[0], month = d[1], year = d[2]; break;
    default: month = d[0], day = d[1], year = d[2]; break;
  }
  // The date is judged before the time is read.
  std::uint32_t firstSecond = 0;
  if (civil2CRtc(year, month, day, 0, 0, 0, &firstSecond) != 0) return -1;

  long long t[3];
  if (!threeNumbers(timeText, ':', t)) return -2;
  return civil2CRtc(year, month, day, t[0], t[1], t[2], value);
}

void cRtc2Rtc(std::uint32_t value, char* dateText, char* timeText) {
  int year, month, day, hour, minute, second;
  cRtc2BRtc(value, &year, &month, &day, &hour, &minute, &second);
  switch (sLocal.dateFormat) {
    case 2: std::snprintf(dateText, 11, "%4d-%02d-%02d", year, month, day); break;
    case 1: std::snprintf(dateText, 11, "%02d-%02d-%4d", day, month, year); break;
    default: std::snprintf(dateText, 11, "%02d-%02d-%4d", month, day, year); break;
  }
  std::snprintf(timeText, 9, "%02d:%02d:%02d", hour, minute, second);
}

std::string clockText(std::uint32_t value) {
  char date[11], time[9];
  cRtc2Rtc(value, date, time);
  return std::string(date) + " " + time;
}

std::string isoDateTime(std::uint32_t value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  cRtc2BRtc(value, &year, &month, &day, &hour, &minute, &second);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

std::string utcOffsetText(std::uint32_t clock) {
  LocalTime t;
  cRtc2BRtc(clock, &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
  const int offset = UtcOffsetAt(t);
  const int minutes = (offset < 0 ? -offset : offset) / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return text;
}

std::string isoWithOffset(std::uint32_t clock) { return isoDateTime(clock) + utcOffsetText(clock); }

const std::string& UtcOffsetTexts::at(std::uint32_t clock) {
  const long long hour = clock / 3600;
  const auto startOf = [](long long h) {
    return utcOffsetText(static_cast<std::uint32_t>(std::min(h * 3600, 0xFFFFFFFFLL)));
  };
  if (hour == hour_ + 1) {
    start_ = std::move(end_);
  } else if (hour != hour_) {
    start_ = startOf(hour);
  }
  if (hour != hour_) end_ = startOf(hour + 1);
  hour_ = hour;
  if (start_ == end_) return start_;
  exact_ = utcOffsetText(clock);
  return exact_;
}

int isNumStr(const char* text) {
  if (text == nullptr) return 0;
  int length = 0;
  for (const char* p = text; *p != '\0'; ++p, ++length) {
    if (length >= 10 || *p < '0' || *p > '9') return 0;
  }
  return 1;
}

std::uint32_t pc2Log(std::uint32_t value, float firmwareVersion) {
  // Compared in single precision, as the version is held: "2.21" itself is an old logger.
  if (firmwareVersion > 2.21f) return value;
  int i = 22;
  while (cRtc_Limit[i] > value) --i;  // entry 0 is 0, so the search stops there at the latest
  return value - cRtc_Limit[i];
}

std::uint32_t log2Pc(std::uint32_t value, float firmwareVersion) {
  if (firmwareVersion > 2.21f) return value;
  std::uint32_t now = 0;
  // A PC clock outside 2000..2099 cannot be read as a clock value; take the first block then.
  if (rtc2CRtc(dateStr(), TimeStr().c_str(), &now) != 0) now = 0;
  int i = 0;
  while (i < 23 && cRtc_Limit[i] <= now) ++i;
  // entry 0 is 0 and never above now, so i >= 1
  const std::uint32_t inCurrentBlock = value + cRtc_Limit[i - 1];
  if (inCurrentBlock > now && i >= 2) return value + cRtc_Limit[i - 2];
  return inCurrentBlock;
}

const char* dateStr() {
  // The PC's date comes as month-day-year ("12-14-2026"); rearrange it by position.
  const std::string mdy = DateStr();
  std::string out = mdy;
  if (mdy.size() == 10) {
    const std::string mm = mdy.substr(0, 2), dd = mdy.substr(3, 2), yyyy = mdy.substr(6, 4);
    if (sLocal.dateFormat == 2)
      out = yyyy + "-" + mm + "-" + dd;
    else if (sLocal.dateFormat == 1)
      out = dd + "-" + mm + "-" + yyyy;
  }
  std::strncpy(sDate, out.c_str(), sizeof sDate - 1);
  sDate[sizeof sDate - 1] = '\0';
  return sDate;
}
