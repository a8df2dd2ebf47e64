// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/thermistor.h"

#include <cmath>

namespace {

// Steinhart-Hart coefficients of the sensor.
constexpr float coef[3] = {7.5105e-4f, 2.1704e-4f, 1.0266e-7f};
// The divider resistor in ohms, and the same in hundreds, which is also the converter's full scale.
constexpr double Rp = 511000.0;
constexpr double Rp100 = 5110.0;

constexpr int kLastNode = 26;

}  // namespace

const int resTable[27] = {2616314, 1898399, 1395564, 1033169, 774386, 583760, 444891, 341378, 264480,
                          205946,  161850,  127771,  101745,  81514,  65712,  53220,  43389,  35522,
                          29267,   24209,   20143,   16823,   14113,  11883,  10057,  8544,   7286};

float res2Temp(double resistance, char unit) {
  const float l = std::log(static_cast<float>(resistance));
  const float kelvin = 1.0f / (coef[0] + coef[1] * l + coef[2] * l * l * l);
  switch (unit) {
    case 'K':
    case 'k': return kelvin;
    case 'F':
    case 'f': return (kelvin - 273.15f) * 1.8f + 32.0f;
    default: return kelvin - 273.15f;
  }
}

int temp2Res(double temperature, char unit) {
  double t = temperature;
  if (unit == 'F' || unit == 'f') t = (t - 32.0) / 1.8;
  const double x = t + 40.0;  // degrees above the first node
  const double segment = std::trunc(std::trunc(x) / 5.0);
  // Outside the table the nearest end is the best the sensor can tell; NaN goes to the cold end.
  if (!(segment >= 0.0)) return resTable[0];
  if (segment >= kLastNode) return resTable[kLastNode];
  const int i = static_cast<int>(segment);
  const double d = 5.0 * (i + 1) - x;  // distance below the segment's upper node
  if (d < 0.05) return resTable[i + 1];
  const double r0 = resTable[i], r1 = resTable[i + 1];
  return static_cast<int>(std::trunc(d * (r0 - r1) / 5.0 + 0.5 + r1));
}

double countToResistance(int count) {
  return 100.0 * std::trunc(std::trunc(count * Rp100) / (Rp100 - count));
}

int resistanceToCount(double resistance) {
  const double count = std::trunc((Rp * resistance / (resistance + Rp) + 50.0) / 100.0);
  // Only a negative resistance near -Rp (never a sensor's) leaves the range of a count.
  return std::fabs(count) < 2e9 ? static_cast<int>(count) : 0;
}
