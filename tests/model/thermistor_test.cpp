// SPDX-License-Identifier: GPL-3.0-or-later
// The thermistor of the converter-count loggers: resistance, temperature and counts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/thermistor.h"

namespace {

double nodeCelsius(int i) { return -40.0 + 5.0 * i; }

TEST(ThermistorTest, EveryTableNodeConvertsBackToItsTemperature) {
  for (int i = 0; i < 27; ++i) {
    EXPECT_NEAR(res2Temp(resTable[i], 'C'), nodeCelsius(i), 0.05) << resTable[i];
    EXPECT_NEAR(res2Temp(resTable[i], 'F'), nodeCelsius(i) * 1.8 + 32.0, 0.09) << resTable[i];
    EXPECT_NEAR(res2Temp(resTable[i], 'K'), nodeCelsius(i) + 273.15, 0.05) << resTable[i];
  }
  EXPECT_NEAR(res2Temp(81514, 'C'), 25.01, 0.005);
}

TEST(ThermistorTest, NodeTemperaturesGiveTheTableResistance) {
  EXPECT_EQ(temp2Res(25.0, 'C'), 81514);
  EXPECT_EQ(temp2Res(77.0, 'F'), 81514);
  EXPECT_EQ(temp2Res(77.0, 'f'), 81514);
  EXPECT_EQ(temp2Res(24.98, 'C'), 81514);  // within 0.05 below a node counts as the node
  for (int i = 1; i < 27; ++i) {
    EXPECT_EQ(temp2Res(nodeCelsius(i), 'C'), resTable[i]) << nodeCelsius(i);
    EXPECT_EQ(temp2Res(nodeCelsius(i) * 1.8 + 32.0, 'F'), resTable[i]) << nodeCelsius(i);
  }
}

TEST(ThermistorTest, BetweenNodesTheResistanceIsInterpolatedAndRoundedHalfUp) {
  // 22.5 °C: halfway between 101745 (20 °C) and 81514 (25 °C), 91629.5 rounds up.
  EXPECT_EQ(temp2Res(22.5, 'C'), 91630);
  // 21 °C: 4/5 of the way down from 25 °C: 81514 + 4 * 20231 / 5 = 97698.8.
  EXPECT_EQ(temp2Res(21.0, 'C'), 97699);

  // Across the table the resistance falls with the temperature and stays between the nodes.
  int previous = std::numeric_limits<int>::max();
  for (int k = 0; k < 13000; ++k) {
    const double t = -40.0 + k * 0.01;
    const int r = temp2Res(t, 'C');
    const int segment = static_cast<int>(std::floor((t + 40.0) / 5.0 + 1e-9));
    EXPECT_LE(r, previous) << t;
    EXPECT_LE(r, resTable[segment]) << t;
    if (segment < 26) {
      EXPECT_GE(r, resTable[segment + 1]) << t;
    }
    previous = r;
  }
}

TEST(ThermistorTest, TemperaturesOutsideTheTableGiveItsNearestEnd) {
  EXPECT_EQ(temp2Res(90.0, 'C'), resTable[26]);
  EXPECT_EQ(temp2Res(95.0, 'C'), resTable[26]);
  EXPECT_EQ(temp2Res(1e300, 'C'), resTable[26]);
  EXPECT_EQ(temp2Res(-45.0, 'C'), resTable[0]);
  EXPECT_EQ(temp2Res(-300.0, 'F'), resTable[0]);
  EXPECT_EQ(temp2Res(-1e300, 'C'), resTable[0]);
  EXPECT_EQ(temp2Res(std::nan(""), 'C'), resTable[0]);
}

TEST(ThermistorTest, ConverterCountsAndResistances) {
  const struct {
    int count;
    double resistance;
  } cases[] = {{75, 7600.0}, {703, 81500.0}, {2555, 511000.0}, {5109, 2610699000.0}, {0, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(countToResistance(c.count), c.resistance) << c.count;

  EXPECT_EQ(resistanceToCount(81514), 703);
  EXPECT_EQ(resistanceToCount(2616314), 4275);
  EXPECT_EQ(resistanceToCount(0), 0);
  // Counts and resistances agree to within the converter's resolution over the sensor's range
  // (coarsest at the hot end, where a count spans about 0.2 °C).
  for (int i = 0; i < 24; ++i) {
    const double r = resTable[i];
    EXPECT_NEAR(res2Temp(countToResistance(resistanceToCount(r)), 'C'), nodeCelsius(i), 0.3) << r;
  }
}

}  // namespace
