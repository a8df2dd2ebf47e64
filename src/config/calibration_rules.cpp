// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/calibration_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Clamping comes before the cast because converting a double outside the 32-bit range is
// undefined.
std::int32_t toInt32(double v) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(v), lo, hi));
}

// The quotient is kept in single precision before the half is added, as the logger expects.
std::int32_t step(std::int64_t difference, int times, int over) {
  // The product is formed in 64 bits, so the widest difference of two 32-bit values times 120
  // still fits.
  const float quotient = static_cast<float>(static_cast<double>(difference * times) / over);
  return toInt32(static_cast<double>(quotient) + 0.5);
}

// The whole text as one decimal number.
std::optional<double> decimal(std::string_view text) {
  // The empty text is refused here because JudgeValStr accepts it; JudgeValStr in turn keeps out
  // words such as "inf" that from_chars would take.
  if (text.empty() || JudgeValStr(text) != 0) return std::nullopt;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  // "1.2.3" passes the character check but parsing stops at the second point, so the end must be
  // compared too.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

// Extends the outer steps: d[4] lies 120/45 of d3 - d2 beyond d2, d[0] 30/35 of d2 - d1 before d1.
// For 0, 100, 200 that gives 100 + 267 = 367 and 0 - 85 = -85.
void CalcTempCaliArray(std::int32_t d[5]) {
  const std::int64_t d1 = d[1], d2 = d[2], d3 = d[3];
  d[4] = toInt32(static_cast<double>(d2) + step(d3 - d2, 120, 45));
  d[0] = toInt32(static_cast<double>(d1) + step(d2 - d1, -30, 35));
}

int JudgeValStr(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0)) continue;
    return 1;
  }
  return 0;
}

bool humidityEntryAcceptable(std::string_view zero, std::string_view span) {
  if (zero.size() > kRhZeroLength || span.size() > kRhSpanLength) return false;
  const std::optional<double> z = decimal(zero);
  const std::optional<double> s = decimal(span);
  return z && s && *z <= 0.0 && *s >= 2.0 && *s <= 15.0;
}

bool humidityValuesMatch(std::string_view entered, std::string_view readBack) {
  const std::optional<double> a = decimal(entered);
  const std::optional<double> b = decimal(readBack);
  if (!a || !b) return false;
  return std::fabs(static_cast<double>(static_cast<float>(*a)) -
                   static_cast<double>(static_cast<float>(*b))) <= 0.000001;
}
