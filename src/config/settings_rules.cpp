// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings_rules.h"

#include <algorithm>
#include <cmath>

#include "core/datetime.h"
#include "core/thermistor.h"
#include "model/settings_facts.h"

// Converts what is typed for the logger's settings into the numbers it takes, or refuses it.
// convertAlarmLimits first forces the limits inside the two tables here, then encodes them by the
// model's limit form. Interval, identifier and clock each have a check of their own.
const float LimitMaxVal[3][2] = {{3276.7f, 3276.7f}, {3276.7f, 3276.7f}, {3276.7f, 3276.7f}};
const float LimitMinVal[3][2] = {{-3276.8f, -3276.8f}, {-3276.8f, -3276.8f}, {-3276.8f, -3276.8f}};

namespace {

constexpr double kParallelOhms = 511000.0;

std::int32_t truncated(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

double bounded(double v, int channel, char unit) {
  const int u = (unit == 'C' || unit == 'c') ? 0 : 1;
  // std::clamp would hand a NaN through, and casting one to an integer is undefined, so it becomes
  // 0.
  if (std::isnan(v)) return 0.0;
  // The bounds are tenths held in single precision: 3276.7 as a double, not 3276.6999.
  const double lo = std::round(static_cast<double>(LimitMinVal[channel][u]) * 10.0) / 10.0;
  const double hi = std::round(static_cast<double>(LimitMaxVal[channel][u]) * 10.0) / 10.0;
  return std::clamp(v, lo, hi);
}

// Tenths of a degree Celsius for models that keep their alarm in Celsius.
std::int32_t celsiusTenths(double v, char unit) {
  // The degrees above 32 lose their fraction before the division: 100.9 F gives 68, then 68 / 0.18
  // = 377.8, stored as 377.
  if (unit == 'F' || unit == 'f') return truncated(truncated(v - 32.0) / 0.18);
  return truncated(v * 10.0);
}

}  // namespace

int sampleRateSeconds(int hours, int minutes, int seconds) {
  // Summed in 64 bits, so that large fields cannot overflow before the range check; 0 h 90 min 0 s
  // passes as 5400.
  const long long total = 3600LL * hours + 60LL * minutes + seconds;
  return total >= 1 && total <= kMaxSampleRate ? static_cast<int>(total) : 0;
}

std::int32_t thermistorLimit(double value, char unit) {
  const double r = temp2Res(static_cast<float>(value), unit);
  // Adding 50 before the division rounds to the nearest hundred: 10000 ohms gives 9808 in
  // parallel, then 98.
  return truncated((kParallelOhms * r / (r + kParallelOhms) + 50.0) / 100.0);
}

bool convertAlarmLimits(int modelIndex, char unit, const double high[3], const double low[3],
                        std::int32_t highOut[3], std::int32_t lowOut[3]) {
  const LimitForm form = settingsFacts(modelIndex).limits;
  if (form == LimitForm::noLimits) return false;
  double h[3], l[3];
  for (int ch = 0; ch < 3; ++ch) {
    h[ch] = bounded(high[ch], ch, unit);
    l[ch] = bounded(low[ch], ch, unit);
  }
  switch (form) {
    case LimitForm::thermistor:
      highOut[0] = thermistorLimit(h[0], unit);
      lowOut[0] = thermistorLimit(l[0], unit);
      return true;
    case LimitForm::celsiusTenths:
      highOut[0] = celsiusTenths(h[0], unit);
      lowOut[0] = celsiusTenths(l[0], unit);
      // Channel 2 is scaled without a unit conversion, and channel 1 is left unwritten.
      highOut[2] = truncated(h[2] * 10.0);
      lowOut[2] = truncated(l[2] * 10.0);
      return true;
    case LimitForm::tenths:
    case LimitForm::noLimits:
      for (int ch = 0; ch < 3; ++ch) {
        highOut[ch] = truncated(h[ch] * 10.0);
        lowOut[ch] = truncated(l[ch] * 10.0);
      }
      return true;
  }
  return false;
}

bool identifierAcceptable(std::string_view id) {
  if (id.empty() || id.size() > kIdentifierLength) return false;
  // Bytes of UTF-8 characters fail here whether char is signed (negative) or unsigned (above
  // 0x7e).
  return std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

int loggerClockOf(const char* dateText, const char* timeText, std::uint32_t* value) {
  std::uint32_t v = 0;
  const int r = rtc2CRtc(dateText, timeText, &v);
  if (r != 0) return r;
  if (v > kLastLoggerClock) return -3;
  *value = v;
  return 0;
}
