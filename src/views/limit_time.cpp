// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/limit_time.h"

#include "model/records.h"
#include "platform/text/text.h"

namespace {
// Limits are kept to one decimal; a value within this of a limit lies on it.
constexpr double kOnLimit = 0.0001;
}  // namespace

LimitTime timeOutsideLimits(const double* values, int count, double high, double low, int sampleSeconds) {
  long long above = 0, below = 0;
  for (int i = 0; i < count; ++i) {
    const double v = values[i];
    if (!(v < kAbsentChannel)) continue;
    if (v > high + kOnLimit) ++above;
    if (v < low - kOnLimit) ++below;
  }
  LimitTime t;
  t.aboveSeconds = above * sampleSeconds;
  t.belowSeconds = below * sampleSeconds;
  return t;
}

std::string durationText(long long seconds, const char* hourWord, const char* minuteWord) {
  const long long minutes = seconds <= 0 ? 0 : (seconds + 59) / 60;
  return format("%lld %s %02lld %s", minutes / 60, hourWord, minutes % 60, minuteWord);
}
