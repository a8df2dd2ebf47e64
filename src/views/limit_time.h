// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time a channel spends outside the table's limits, from the number of measurements and the
// sample interval, and its text in hours and minutes.

#include <string>

struct LimitTime {
  long long aboveSeconds = 0;  // measurements above the high limit, times the sample interval
  long long belowSeconds = 0;  // measurements below the low limit, times the sample interval
};

// Over values[0, count): error records and absent channels (10000 and above) are no
// measurements; a value on a limit is inside.
LimitTime timeOutsideLimits(const double* values, int count, double high, double low, int sampleSeconds);

// "<hours> <hourWord> <minutes, two digits> <minuteWord>"; a part minute counts as a whole one,
// so that a short stay outside the limits never reads as none.
std::string durationText(long long seconds, const char* hourWord, const char* minuteWord);
