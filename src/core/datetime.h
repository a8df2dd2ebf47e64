// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dates and times: the logger clock value (unsigned seconds since 2000-01-01 00:00:00,
// local time, Gregorian calendar) to and from date and time texts in the configured date
// order, the three-year block clock of older loggers, and today's date.

#include <cstdint>
#include <string>

// The logger takes its clock and its start time as signed 32-bit numbers of seconds since
// 2000-01-01 00:00:00: the last second it can hold is 2^31 - 1 seconds later,
// 2068-01-19 03:14:07. A later value would reach it as a negative number.
constexpr std::uint32_t kLastLoggerClock = 0x7FFFFFFF;

// Clock value of 1 January of year 2000 + 3i, 00:00:00, for i = 0..22.
extern const std::uint32_t cRtc_Limit[23];

// Day number with 2000-01-01 as day 1; 0 for years before 2000.
int bRtc2Days(int year, int month, int day);
// Splits a clock value into its date and time fields.
void cRtc2BRtc(std::uint32_t value, int* year, int* month, int* day, int* hour, int* minute, int* second);
// The clock value of a date and time. Every date from 2000-01-01 00:00:00 to the largest value,
// 2136-02-07 06:28:15, has one: whatever cRtc2Rtc writes reads back. 0 with `value` set; -1 for
// a bad date or one outside that range, -2 for a bad time.
int civil2CRtc(long long year, long long month, long long day, long long hour, long long minute,
               long long second, std::uint32_t* value);
// The same from date and time texts in the configured date order.
int rtc2CRtc(const char* dateText, const char* timeText, std::uint32_t* value);
// Writes the date in the configured order (dateText holds 11 bytes) and the time
// "hh:mm:ss" (timeText holds 9 bytes).
void cRtc2Rtc(std::uint32_t value, char* dateText, char* timeText);
// "date time" of a clock value in the configured date order.
std::string clockText(std::uint32_t value);
// "YYYY-MM-DDTHH:MM:SS" of a clock value: ISO 8601 in the logger's clock, without a zone.
std::string isoDateTime(std::uint32_t value);
// The PC's UTC offset at a clock value taken as its local time: "+01:00", "-05:30". A time a
// change of summer time skips or repeats has the offset before the change.
std::string utcOffsetText(std::uint32_t clock);
// The clock value's date and time with that offset: "2026-03-29T03:10:00+02:00".
std::string isoWithOffset(std::uint32_t clock);
// The same offsets for many clock values in a row (the rows of a CSV file), asking the PC's
// time zone about once an hour of clock values rather than once a value: an hour whose start and
// end have one offset (no change of summer time inside it) has that offset throughout.
class UtcOffsetTexts {
 public:
  const std::string& at(std::uint32_t clock);

 private:
  long long hour_ = -2;      // the hour (clock / 3600) of start_, -2 before the first
  std::string start_, end_;  // the offsets at its start and at the start of the next hour
  std::string exact_;
};
// 1 when the text has at most 10 characters, all decimal digits (the empty text counts), else 0.
int isNumStr(const char* text);

// Absolute clock value to the logger's encoding and back, for a logger of the firmware version
// its model code carries: firmware 2.21 or lower counts from the start of the current
// three-year block.
std::uint32_t pc2Log(std::uint32_t value, float firmwareVersion);
std::uint32_t log2Pc(std::uint32_t value, float firmwareVersion);

// Today's date in the configured date order, hyphen-separated. The text lives until the next call.
const char* dateStr();
