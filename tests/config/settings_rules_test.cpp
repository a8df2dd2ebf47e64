// SPDX-License-Identifier: GPL-3.0-or-later
// The checks and conversions of the logger settings and of the calibration values.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/calibration_rules.h"
#include "config/settings_rules.h"
#include "core/datetime.h"
#include "core/thermistor.h"
#include "i18n/local_settings.h"
#include "model/settings_facts.h"

namespace {

// A result of 0 means refused. The limit applies to the sum, not to the single fields: 11:59:60 is
// 39600 + 3540 + 60 = 43200 and passes, while 12:00:01 is one second too long.
TEST(SampleInterval, TwelveHoursIsTheLongest) {
  struct Case {
    int h, m, s, expected;
  } cases[] = {
      {12, 0, 0, 43200}, {12, 0, 1, 0}, {0, 0, 0, 0},        {0, 0, 1, 1},
      {0, 1, 30, 90},    {0, 0, -1, 0}, {11, 59, 60, 43200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sampleRateSeconds(c.h, c.m, c.s), c.expected) << c.h << ":" << c.m << ":" << c.s;
}

// One conversion: the limits as entered, in the given unit, and the numbers expected for the three
// channels. An expected -1 marks a channel the conversion must leave alone, as the test fills its
// outputs with -1 beforehand.
struct LimitCase {
  int model;
  char unit;
  double high[3];
  double low[3];
  std::int32_t highOut[3];
  std::int32_t lowOut[3];
};

TEST(AlarmLimits, ConvertPerModelRow) {
  // The thermistor row only checks that this value lands in channel 0 for both limits; the formula
  // behind it has its own test below.
  const std::int32_t thermHigh = thermistorLimit(30.0, 'C');
  // Fractions are cut toward zero: 23.46 gives 234, and -0.05 gives 0. For model 3 a Fahrenheit
  // entry counts in whole degrees: 100.9 becomes 100, and 68 / 1.8 = 37.77 gives 377. The unit
  // letter may be lower case.
  const LimitCase cases[] = {
      // tenths of the unit, every channel
      {9, 'C', {23.46, 30.5, 0}, {-5.0, -10, 0}, {234, 305, 0}, {-50, -100, 0}},
      {13, 'F', {100.9, 50, 80}, {-0.05, 0, 20}, {1009, 500, 800}, {0, 0, 200}},
      // Fahrenheit kept as tenths of a degree Celsius; humidity in tenths
      {3, 'F', {100.9, 9, 9}, {32.0, 9, 9}, {377, -1, 90}, {0, -1, 90}},
      {4, 'c', {25.0, 9, 75.5}, {-5.0, 9, 10.0}, {250, -1, 755}, {-50, -1, 100}},
      {3, 'F', {36.0, 0, 0}, {68.0, 0, 0}, {22, -1, 0}, {200, -1, 0}},
      // values beyond the fields' bounds are brought inside them
      {5, 'C', {5000.0, 0, 0}, {-5000.0, 0, 0}, {32767, 0, 0}, {-32768, 0, 0}},
      // the thermistor logger: the resistance in parallel with 511 kOhm, in hundreds of ohms
      {1, 'C', {30.0, 9, 9}, {30.0, 9, 9}, {thermHigh, -1, -1}, {thermHigh, -1, -1}},
  };
  for (const LimitCase& c : cases) {
    std::int32_t h[3] = {-1, -1, -1}, l[3] = {-1, -1, -1};
    ASSERT_TRUE(convertAlarmLimits(c.model, c.unit, c.high, c.low, h, l)) << c.model;
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(h[ch], c.highOut[ch]) << "model " << c.model << " channel " << ch;
      EXPECT_EQ(l[ch], c.lowOut[ch]) << "model " << c.model << " channel " << ch;
    }
  }
}

TEST(AlarmLimits, ThermistorResistanceInParallel) {
  // R = 81514 ohm gives truncate((511000 * 81514 / 592514 + 50) / 100) = 703.
  const double r = temp2Res(0.0, 'C');
  // Adding 50 before the division makes the cast round to the nearest hundred ohms. With the 81514
  // ohm of the example the parallel value is about 70299.9, which gives 703; without the 50 it
  // would be 702.
  const std::int32_t expected = static_cast<std::int32_t>((511000.0 * r / (r + 511000.0) + 50.0) / 100.0);
  EXPECT_EQ(thermistorLimit(0.0, 'C'), expected);
  EXPECT_EQ(static_cast<std::int32_t>((511000.0 * 81514 / 592514 + 50) / 100), 703);
}

// The outputs start at 7, so a refused model that wrote anything into the two checked places would
// show.
TEST(AlarmLimits, ModelsWithoutAlarmKeepTheirValues) {
  const double high[3] = {30, 30, 30}, low[3] = {0, 0, 0};
  std::int32_t h[3] = {7, 7, 7}, l[3] = {7, 7, 7};
  EXPECT_FALSE(convertAlarmLimits(2, 'C', high, low, h, l));
  EXPECT_EQ(h[0], 7);
  EXPECT_EQ(l[2], 7);
}

// The order matters as much as the content, since the settings file stores ring positions. Where a
// model has start modes, code 20 stands at position 0, and the points codes run down to 0. Models
// 2 and 99 get empty rings.
TEST(SettingsChoices, RingsPerModelIndex) {
  struct Case {
    int model;
    std::vector<int> points;
    std::vector<int> modes;
  } cases[] = {
      {1, {3, 2, 1, 0}, {20, 0, 1}},
      {2, {}, {}},
      {4, {5, 4, 3, 2, 1, 0}, {20, 0, 1}},
      {7, {2, 1, 0}, {20, 0, 3}},
      {12, {3, 2, 1, 0}, {20, 0, 2, 3, 4}},
      {15, {2, 1, 0}, {20}},
      {18, {5, 4, 3, 2, 1, 0}, {20, 0, 2, 3, 4}},
      {20, {5, 4, 3, 2, 1, 0}, {20, 0, 2, 3}},
      {22, {5, 4, 3, 2, 1, 0}, {20, 0, 1, 2, 4}},
      {99, {}, {}},
  };
  for (const Case& c : cases) {
    const auto p = pointsCodes(settingsFacts(c.model).points);
    const auto m = startModeCodes(settingsFacts(c.model).startModes);
    EXPECT_EQ(std::vector<int>(p.begin(), p.end()), c.points) << c.model;
    EXPECT_EQ(std::vector<int>(m.begin(), m.end()), c.modes) << c.model;
  }
}

TEST(Identifier, OneWordOfAtMostElevenCharacters) {
  EXPECT_TRUE(identifierAcceptable("ROOM1"));
  EXPECT_TRUE(identifierAcceptable("ABCDEFGHIJK"));
  // The refused texts are an empty one, one of twelve characters, a space inside and in front, a
  // tab, and a letter outside ASCII. The last is only five bytes long, so its length is not what
  // refuses it.
  for (const char* refused : {"", "ABCDEFGHIJKL", "ROOM 1", " ROOM1", "RO\tOM", "K\xC3\xBChl"})
    EXPECT_FALSE(identifierAcceptable(refused)) << refused;
}

TEST(LoggerClock, NothingPastTheLastSecondTheLoggerHolds) {
  // The dates below are written year first, which goes with date format 2. The setting is shared
  // by the whole program, so the old value is kept and put back at the end.
  const signed char order = sLocal.dateFormat;
  sLocal.dateFormat = 2;
  // -1 is a date that cannot be taken, such as 30 February or the year 2200, and -2 a bad time
  // such as 24:00:00. -3 is a valid moment that is too late for the logger.
  const struct {
    const char *date, *time;
    int expected;
  } cases[] = {
      {"2000-01-01", "00:00:00", 0},  {"2068-01-19", "03:14:07", 0},  // 2^31 - 1 seconds after 2000-01-01
      {"2068-01-19", "03:14:08", -3},                                 // would go out as a negative number
      {"2090-01-01", "00:00:00", -3}, {"2099-12-31", "23:59:59", -3}, {"2100-01-01", "00:00:00", -3},
      {"2200-01-01", "00:00:00", -1}, {"2068-02-30", "00:00:00", -1}, {"2068-01-19", "24:00:00", -2},
  };
  for (const auto& c : cases) {
    // The odd starting value shows whether a refused moment left the caller's variable untouched.
    std::uint32_t v = 12345;
    EXPECT_EQ(loggerClockOf(c.date, c.time, &v), c.expected) << c.date << " " << c.time;
    if (c.expected == 0) {
      // An accepted moment must give the same number as the plain conversion: the range check may
      // refuse a value but not alter it.
      std::uint32_t plain = 0;
      ASSERT_EQ(rtc2CRtc(c.date, c.time, &plain), 0);
      EXPECT_EQ(v, plain) << c.date;
    } else {
      EXPECT_EQ(v, 12345u) << "value touched for " << c.date << " " << c.time;
    }
  }
  sLocal.dateFormat = order;
}

TEST(TemperatureCalibration, DerivedValuesForBothSigns) {
  struct Case {
    std::int32_t d1, d2, d3, d0, d4;
  } cases[] = {
      {1000, 2000, 3000, 144, 4667},
      {500, 400, 300, 586, 134},  // negative quotient: -266.17 truncates to -266
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The three middle values go in, and the two ends are computed from them. The ends start at -9
    // so that even the all-zero row proves they were written. They continue the trend: 1000 to
    // 3000 gives 144 and 4667, and the falling 500 to 300 gives 586 and 134.
    std::int32_t d[5] = {-9, c.d1, c.d2, c.d3, -9};
    CalcTempCaliArray(d);
    EXPECT_EQ(d[0], c.d0) << c.d1 << " " << c.d2 << " " << c.d3;
    EXPECT_EQ(d[4], c.d4) << c.d1 << " " << c.d2 << " " << c.d3;
    EXPECT_EQ(d[1], c.d1);
  }
}

// A result of 0 means that the characters are acceptable, not that the text is a number: the empty
// text passes here and is refused by humidityEntryAcceptable(). A minus sign may only stand in
// front.
TEST(HumidityCalibration, CharacterCheck) {
  struct Case {
    const char* text;
    int bad;
  } cases[] = {{"", 0}, {"-1.5", 0}, {"15.0", 0}, {"1e3", 1}, {"1-2", 1}, {"+2", 1}, {"2,5", 1}, {" 2", 1}};
  for (const Case& c : cases) EXPECT_EQ(JudgeValStr(c.text), c.bad) << c.text;
}

// A zero of 0.5 is refused while 0 and negative values pass; the span runs from 2.0 to 15.0, both
// included. Texts such as "-", "." and "1.2.3" are refused because they form no number. Length
// counts characters, not size: "-000000001" is only -1 but too long.
TEST(HumidityCalibration, ZeroAndSpanBounds) {
  struct Case {
    const char* zero;
    const char* span;
    bool accepted;
  } cases[] = {
      {"-1.5", "5", true},        {"0", "2.0", true},        {"0", "15.0", true}, {"0.5", "5", false},
      {"0", "1.9", false},        {"0", "15.1", false},      {"0", "1e3", false}, {"", "5", false},
      {"0", "", false},           {"-", "5", false},         {"0", ".", false},   {"1.2.3", "5", false},
      {"-0.000001", "5", true},   {"-00000001", "5", true},   // nine characters fit the zero
      {"-000000001", "5", false},                             // ten do not
      {"0", "0000005.", true},    {"0", "00000005.", false},  // eight fit the span, nine do not
  };
  for (const Case& c : cases)
    EXPECT_EQ(humidityEntryAcceptable(c.zero, c.span), c.accepted) << "'" << c.zero << "' '" << c.span << "'";
}

// The texts are compared as numbers, so trailing zeros do not matter. 0.0000005 is half a
// millionth away from 0 and matches, while 5.01 is a hundredth off. A text that is no number
// matches nothing here.
TEST(HumidityCalibration, ReadBackToleratesAMillionth) {
  EXPECT_TRUE(humidityValuesMatch("5", "5.0"));
  EXPECT_TRUE(humidityValuesMatch("-1.5", "-1.500000"));
  EXPECT_TRUE(humidityValuesMatch("0.0000005", "0"));
  EXPECT_FALSE(humidityValuesMatch("5", "5.01"));
  EXPECT_FALSE(humidityValuesMatch("5", ""));
  EXPECT_FALSE(humidityValuesMatch("5", "x"));
}

}  // namespace
