// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mean kinetic temperature, shared by the statistics window and the trip evaluation.

// Mean kinetic temperature of n temperatures in degrees C, or in degrees F when `fahrenheit`:
// activation / -ln(mean of exp(-activation / T)) with T in kelvin, given back in the values'
// unit. `activation` is the activation energy over the gas constant, in kelvin. False, and
// `mkt` unchanged, when n < 1, the activation is not positive, or a value is not above
// absolute zero.
bool MeanKineticTemperature(const double* values, int n, double activation, bool fahrenheit, double& mkt);
