// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thermistor of the one-channel loggers that report converter counts (model index 1).

// Thermistor resistance in ohms at -40 °C to +90 °C in steps of 5 °C.
extern const int resTable[27];

// Temperature of a resistance, for unit 'C', 'F' or 'K' (single precision, as the logger's maker computes
// it).
float res2Temp(double resistance, char unit);
// Resistance in ohms of a temperature in 'C' or 'F' (or 'f'); temperatures outside the table
// give the resistance of its nearest end.
int temp2Res(double temperature, char unit);
// Converter count to resistance in ohms, and back.
double countToResistance(int count);
int resistanceToCount(double resistance);
