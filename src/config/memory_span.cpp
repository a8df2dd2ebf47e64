// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/memory_span.h"

#include <algorithm>

#include "platform/text/text.h"

// Works out how long the logger's memory lasts and words it for the settings window. A points code
// becomes a count, count and interval become seconds, and the seconds become text. An unknown code
// or an interval of 0 gives 0.
int pointsOfCode(int code) {
  constexpr int kPoints[] = {1000, 2000, 4000, 8000, 12000, 16000};
  return code >= 0 && code < 6 ? kPoints[code] : 0;
}

long long memoryLastsSeconds(int points, int rateSeconds, int valuesPerRecord) {
  if (points <= 0 || rateSeconds <= 0) return 0;
  // 16000 points with 2 values per record are 8000 records; at 60 s that is 480000 s, shown as "5
  // d 13 h".
  return static_cast<long long>(points / std::max(1, valuesPerRecord)) * rateSeconds;
}

std::string spanText(long long seconds, const SpanUnits& u) {
  seconds = std::max(0LL, seconds);
  const long long d = seconds / 86400, h = seconds % 86400 / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  if (d > 0) return format("%lld %s %lld %s", d, u.day.c_str(), h, u.hour.c_str());
  if (h > 0) return format("%lld %s %lld %s", h, u.hour.c_str(), m, u.minute.c_str());
  if (m > 0) return format("%lld %s %lld %s", m, u.minute.c_str(), s, u.second.c_str());
  return format("%lld %s", s, u.second.c_str());
}

std::string intervalText(int seconds) {
  seconds = std::max(0, seconds);
  return format("%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}
