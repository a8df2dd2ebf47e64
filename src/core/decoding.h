// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the logger's replies mean beyond their syntax: the firmware version at the end of a
// model code, a record's raw values as channel values, and the memory status as a line of text.

#include <cstdint>
#include <string>

// The firmware version of a model code without a version suffix.
constexpr float kVersionWithoutSuffix = 2.4f;

// The firmware version of a code that ends in "Vx.y"; the code is cut at the 'V'.
float takeVersionSuffix(char* code);

// The three channel values (temperature 1, temperature 2, humidity) of a record's raw values
// for a model index and the unit the logger reported; kAbsentChannel for a channel the model
// lacks. The thermistor logger (model index 1) takes `lastValidCount`, the last converter count
// inside 75..5109, for a count outside that range, and keeps the count it used there.
void decodeRecord(int modelIndex, const std::int32_t raw[3], char unit, std::int32_t& lastValidCount,
                  double out[3]);

// "3000 Records, Rate=00:01:00, Unit=C" from the memory status and the three words of the
// language file.
std::string memoryStatusLine(int values, int sampleRate, char unit, const char* records, const char* rate,
                             const char* unitWord);
