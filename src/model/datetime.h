#pragma once
// Dates and times: the logger clock value (unsigned seconds since 2000-01-01 00:00:00,
// local time, Gregorian calendar) to and from date and time texts in the configured date
// order, the three-year block clock of older loggers, and today's date.

#include <cstdint>

// Clock value of 1 January of year 2000 + 3i, 00:00:00, for i = 0..22.
extern const std::uint32_t cRtc_Limit[23];

// Day number with 2000-01-01 as day 1; 0 for years before 2000.
int bRtc2Days(int year, int month, int day);
// Splits a clock value into its date and time fields.
void cRtc2BRtc(std::uint32_t value, int* year, int* month, int* day, int* hour, int* minute, int* second);
// 0 with `value` set; -1 for a bad date, -2 for a bad time.
int rtc2CRtc(const char* dateText, const char* timeText, std::uint32_t* value);
// Writes the date in the configured order (dateText holds 11 bytes) and the time
// "hh:mm:ss" (timeText holds 9 bytes).
void cRtc2Rtc(std::uint32_t value, char* dateText, char* timeText);
// 1 when the text has at most 10 characters, all decimal digits (the empty text counts), else 0.
int isNumStr(const char* text);

// Absolute clock value to the logger's encoding and back: loggers with firmware 2.21 or lower
// count from the start of the current three-year block.
std::uint32_t pc2Log(std::uint32_t value);
std::uint32_t log2Pc(std::uint32_t value);

// Today's date in the configured date order, hyphen-separated. The text lives until the next call.
const char* dateStr();
