// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mkt.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool MeanKineticTemperature(const double* values, int n, double activation, bool fahrenheit, double& mkt) {
  // Written as a negated comparison so that NaN is refused too.
  if (n < 1 || !(activation > 0.0) || !std::isfinite(activation)) return false;
  constexpr double kZeroCelsius = 273.15;
  const auto toKelvin = [fahrenheit](double v) {
    return (fahrenheit ? (v - 32.0) * 5.0 / 9.0 : v) + kZeroCelsius;
  };
  // exp(-activation / T) underflows for cold values: the largest exponent is taken out of
  // the sum and added back to its logarithm.
  double largest = -std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    const double kelvin = toKelvin(values[i]);
    if (!(kelvin > 0.0) || !std::isfinite(kelvin)) return false;
    largest = std::max(largest, -activation / kelvin);
  }
  double sum = 0.0;
  // At least one term is exp(0) = 1, so the logarithm stays finite. With activation 10000, 10 and
  // 30 degrees C give about 24.6, above their plain mean of 20.
  for (int i = 0; i < n; ++i) sum += std::exp(-activation / toKelvin(values[i]) - largest);
  const double logMean = largest + std::log(sum / n);
  const double kelvin = activation / -logMean;
  if (!std::isfinite(kelvin)) return false;
  const double celsius = kelvin - kZeroCelsius;
  mkt = fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
  return true;
}
