// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long the logger's memory lasts at the logging settings of the window.

#include <string>

// Values of a number-of-points code (0 = 1000 ... 5 = 16000); 0 for a code outside.
int pointsOfCode(int code);

// Seconds until `points` values fill the memory at one record every `rateSeconds`, each record
// holding `valuesPerRecord` values (all channels): the points count values, not records.
long long memoryLastsSeconds(int points, int rateSeconds, int valuesPerRecord);

// Unit words of a span, from the language file.
struct SpanUnits {
  std::string day = "d", hour = "h", minute = "min", second = "s";
};

// A span in its two largest units: "11 d 2 h", "5 h 20 min", "16 min 40 s", "40 s".
std::string spanText(long long seconds, const SpanUnits& units);

// An interval as the settings fields show it: "0:01:00", "12:00:00".
std::string intervalText(int seconds);
