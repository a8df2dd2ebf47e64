// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines by model: the simple commands, the settings, the alarm limits each model's
// command carries and the calibration only calibrated models take.

#include <gtest/gtest.h>

#include <string>

#include "protocol/commands.h"

namespace {

TEST(Commands, SimpleCommandsAndArguments) {
  for (char c : {'I', 'M', 't', 'D', 'Q', 'r'}) EXPECT_EQ(encodeCommand(c, 9, {}), std::string(1, c) + "\r");
  CommandValues v;
  v.sampleRate = 60;
  v.unit = 'C';
  v.schedule = 20;
  v.pointsCode = 3;
  v.identifier = "ROOM1";
  v.clock = 788918400;
  EXPECT_EQ(encodeCommand('S', 9, v), "S 60 C 20 3\r");
  EXPECT_EQ(encodeCommand('J', 9, v), "J ROOM1 0\r");
  EXPECT_EQ(encodeCommand('C', 9, v), "C 788918400\r");
  // Clock values travel as the logger's signed 32-bit numbers.
  v.clock = 0x80000000u;
  EXPECT_EQ(encodeCommand('C', 9, v), "C -2147483648\r");
  EXPECT_EQ(encodeCommand('x', 9, v), "");
}

TEST(Commands, AlarmCommandByModel) {
  CommandValues v;
  v.high = {-50, 300, 800};
  v.low = {-100, 100, 200};
  v.unit = 'C';
  const struct {
    int model;
    const char* text;
  } cases[] = {
      {1, "A -50 -100\r"},
      {15, "A -50 -100\r"},
      {4, "A -50 -100\r"},
      {9, "A -50 -100 300 100\r"},
      {21, "A -50 -100 300 100\r"},
      {18, "A -50 -100 800 200\r"},
      {24, "A -50 -100 800 200\r"},
      {10, "A -50 -100 300 100 800 200\r"},
      {23, "A -50 -100 300 100 800 200\r"},
      {2, ""},
      {0, ""},
      {-1, "A -50 -100\r"},  // an index outside the table answers as index 1
  };
  for (const auto& c : cases) EXPECT_EQ(encodeCommand('A', c.model, v), c.text) << "model " << c.model;
  // Model 4 puts its alarm on humidity when the unit letter is lower case.
  v.unit = 'c';
  EXPECT_EQ(encodeCommand('A', 4, v), "A 800 200\r");
}

TEST(Commands, CalibrationCommandOnlyForCalibratedModels) {
  CommandValues v;
  v.temperatureCalibration = {144, 1000, 2000, 3000, 4667};
  v.humidityZero = "-1.5";
  v.humiditySpan = "5";
  EXPECT_EQ(encodeCommand('R', 12, v), "R 144 1000 2000 3000 4667\r");
  EXPECT_EQ(encodeCommand('R', 18, v), "R -1.5 5\r");
  EXPECT_EQ(encodeCommand('R', 9, v), "");
}

}  // namespace
