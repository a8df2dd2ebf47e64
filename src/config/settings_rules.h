// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks and conversions of the logger settings, without any window.

#include <cstdint>
#include <string_view>

// Longest sample interval the logger takes: 12 hours.
constexpr int kMaxSampleRate = 43200;

// Seconds of an interval; 0 when outside 1..43200 s (the fields may hold any values).
int sampleRateSeconds(int hours, int minutes, int seconds);

// Bounds of the alarm limit fields, [channel][0 Celsius, 1 Fahrenheit].
extern const float LimitMaxVal[3][2];
extern const float LimitMinVal[3][2];

// The limits of the three channels (display units) in the logger's encoding for a model.
// The limits are first brought inside the fields' bounds. False when the model takes no
// alarm limits: the outputs are left as they were.
bool convertAlarmLimits(int modelIndex, char unit, const double high[3], const double low[3],
                        std::int32_t highOut[3], std::int32_t lowOut[3]);

// One limit of model index 1: the thermistor resistance in parallel with 511 kOhm, in
// hundreds of ohms.
std::int32_t thermistorLimit(double value, char unit);

// Capacity of the identifier the logger keeps, in bytes without the terminator.
constexpr std::size_t kIdentifierLength = 11;

// An identifier travels as one word: 1 to 11 printable ASCII characters without blanks.
bool identifierAcceptable(std::string_view id);

// A date and time typed for the logger (its clock, or the start of its logging) as a clock
// value: 0 with `value` set; -1 for a bad date, -2 for a bad time, -3 for a moment past the
// last second the logger can hold (kLastLoggerClock). `value` is set only on 0.
int loggerClockOf(const char* dateText, const char* timeText, std::uint32_t* value);
