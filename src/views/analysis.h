// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small analysis functions for the statistics window.

#include "core/mkt.h"  // MeanKineticTemperature

// Mean and standard deviation of n values. The deviation is the population one (divides by
// n), as the statistics window has always shown it. n < 1 gives 0 and 0.
void StdDev(const double* values, int n, double* mean, double* deviation);
// Largest and smallest of n values and their first positions; n < 1 gives 0s and -1.
void MaxMin1D(const double* values, int n, double* max, int* maxIndex, double* min, int* minIndex);
// Splits [base, top] into `intervals` equal intervals and counts the values in each (a value
// equal to top falls in the last interval; values outside are not counted). axis[i] is the
// middle of interval i. Nothing is written when intervals < 1; a range without a finite,
// positive width counts nothing (every count and position 0).
void Histogram(const double* values, int n, double base, double top, int* counts, double* axis,
               int intervals);
