// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calibration values: the two derived temperature values, the checks of the humidity
// texts and the comparison after the read-back.

#include <cstdint>
#include <string_view>

// Fills d[0] and d[4] from d[1], d[2], d[3].
void CalcTempCaliArray(std::int32_t d[5]);

// 1 when the text holds a character other than the digits, "." and a leading "-"; 0 otherwise
// (also for the empty text).
int JudgeValStr(std::string_view text);

// Bytes the logger's zero and span texts hold, without the terminator.
constexpr std::size_t kRhZeroLength = 9;
constexpr std::size_t kRhSpanLength = 8;

// A zero of at most 0 and a span of 2.0 to 15.0, both plain decimal numbers that fit the
// logger's texts.
bool humidityEntryAcceptable(std::string_view zero, std::string_view span);

// The texts as single-precision numbers within 0.000001 of each other; a text that is no
// number matches nothing.
bool humidityValuesMatch(std::string_view entered, std::string_view readBack);
