// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command lines to the logger: one letter, space-separated arguments, one CR.
//   I  identification          M  memory status       t  status
//   D  the records             Q  stop sending        r  read the calibration
//   J <identifier> <sleep>     C <clock>              S <rate> <unit> <schedule> <points>
//   A <high> <low> [...]       R <five numbers> | R <zero> <span>
// The alarm and calibration commands carry what the model's row says.

#include <array>
#include <cstdint>
#include <string>

// The arguments of the configuration commands, in the logger's encoding.
struct CommandValues {
  std::string identifier;  // "J"
  int sleep = 0;
  std::uint32_t clock = 0;      // "C": the logger's clock value
  std::int32_t sampleRate = 0;  // "S"
  char unit = 'C';
  std::uint32_t schedule = 0;
  int pointsCode = 0;
  std::array<std::int32_t, 3> high{};  // "A": per channel (temperature 1, 2, humidity)
  std::array<std::int32_t, 3> low{};
  std::array<std::int32_t, 5> temperatureCalibration{};  // "R"
  std::string humidityZero;
  std::string humiditySpan;
};

// The line of command `code` for model `modelIndex`; empty when the model has no form of it
// (or `code` is no command).
std::string encodeCommand(char code, int modelIndex, const CommandValues& values);
