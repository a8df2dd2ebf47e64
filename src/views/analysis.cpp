// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/analysis.h"

#include <algorithm>
#include <cmath>

// Computes the summary figures and histogram counts over arrays the caller owns, keeping no state
// between calls. Results go out through pointers, which the first two functions set to neutral
// values before looking at n, so an empty input still leaves them defined.
void StdDev(const double* values, int n, double* mean, double* deviation) {
  *mean = 0.0;
  *deviation = 0.0;
  if (n < 1) return;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += values[i];
  const double m = sum / n;
  // Two passes: no cancellation for values far from zero.
  double squares = 0.0;
  for (int i = 0; i < n; ++i) squares += (values[i] - m) * (values[i] - m);
  *mean = m;
  *deviation = std::sqrt(squares / n);
}

void MaxMin1D(const double* values, int n, double* max, int* maxIndex, double* min, int* minIndex) {
  *max = *min = 0.0;
  *maxIndex = *minIndex = -1;
  if (n < 1) return;
  *max = *min = values[0];
  *maxIndex = *minIndex = 0;
  for (int i = 1; i < n; ++i) {
    // The strict comparison keeps the first position among equals: 3, 7, 7 gives index 1.
    if (values[i] > *max) {
      *max = values[i];
      *maxIndex = i;
    }
    if (values[i] < *min) {
      *min = values[i];
      *minIndex = i;
    }
  }
}

void Histogram(const double* values, int n, double base, double top, int* counts, double* axis,
               int intervals) {
  if (intervals < 1) return;
  const double width = (top - base) / intervals;
  const bool usable = std::isfinite(base) && std::isfinite(top) && std::isfinite(width) && width > 0.0;
  for (int k = 0; k < intervals; ++k) {
    counts[k] = 0;
    axis[k] = usable ? base + (k + 0.5) * width : 0.0;
  }
  if (!usable) return;
  for (int i = 0; i < n; ++i) {
    const double v = values[i];
    // The negated test also drops a NaN, for which both comparisons are false.
    if (!(v >= base && v <= top)) continue;
    // The position is bounded before it becomes an index.
    const double position = std::clamp((v - base) / width, 0.0, static_cast<double>(intervals - 1));
    // With base 0, top 10 and 5 intervals the width is 2; the value 10 gives 5, bounded to index
    // 4.
    ++counts[static_cast<int>(position)];
  }
}
