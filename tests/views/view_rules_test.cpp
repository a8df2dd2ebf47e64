// SPDX-License-Identifier: GPL-3.0-or-later
// Calculations of the views: chart window, label positions, cursor records, table pages,
// the processing box's match rule and stretches, and the statistics functions (mean kinetic
// temperature and the time spent outside the limits included).

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "views/analysis.h"
#include "views/chart_rules.h"
#include "views/limit_time.h"
#include "views/table_rules.h"

namespace {

TEST(ChartRulesTest, WindowLengthAndLabelPositions) {
  EXPECT_EQ(windowLength(950, 100, 1000), 50);
  EXPECT_EQ(windowLength(0, 100, 1000), 100);
  EXPECT_EQ(windowLength(1000, 100, 1000), 0);
  EXPECT_LT(windowLength(1200, 100, 1000), 0);

  // 1000 records, offset 950, window 100: labels every 5 records from 951, the last on 1000.
  XLabelPositions p = xLabelPositions(950, 100, 1000);
  EXPECT_EQ(p.step, 5);
  EXPECT_EQ(p.records[0], 951);
  EXPECT_EQ(p.records[9], 996);
  EXPECT_EQ(p.records[10], 1000);

  // Fewer than ten records: the first ten labels sit on the first record.
  p = xLabelPositions(0, 100, 7);
  EXPECT_EQ(p.step, 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(p.records[k], 1);
  EXPECT_EQ(p.records[10], 7);
}

TEST(ChartRulesTest, CursorPositionsRoundOnlyWhatIsAlmostWhole) {
  const struct {
    double x;
    int offset;
    int record;
  } cases[] = {{4.9996, 0, 5}, {4.998, 0, 4}, {0.0, 950, 950}, {5.0, 10, 15}, {4.4, 0, 4}};
  for (const auto& c : cases) EXPECT_EQ(cursorRecord(c.x, c.offset), c.record) << c.x;
}

TEST(TableRulesTest, PageStartsAtTheHundredAndStopsBeforeTheEnd) {
  const struct {
    int cursor, start;
  } cases[] = {{0, 0},         {99, 0},        {12345, 12300}, {14999, 14900},
               {15000, 15000}, {15678, 15000}, {15999, 15000}};
  for (const auto& c : cases) EXPECT_EQ(tablePageStart(c.cursor), c.start) << c.cursor;
}

TEST(TableRulesTest, LimitsAreRoundedToOneDecimalHalvesAwayFromZero) {
  EXPECT_DOUBLE_EQ(FloatValProcess(25.04), 25.0);
  EXPECT_DOUBLE_EQ(FloatValProcess(-3.26), -3.3);
  EXPECT_DOUBLE_EQ(FloatValProcess(2.25), 2.3);
  EXPECT_DOUBLE_EQ(FloatValProcess(-2.25), -2.3);
}

TEST(TableRulesTest, MatchRuleForBothConditions) {
  MatchRule any;
  any.condition = 1;
  any.high = 30.0;
  any.low = 10.0;
  MatchRule all;
  all.condition = 0;
  all.high = 20.0;
  all.low = 25.0;
  MatchRule allDisjoint = all;
  allDisjoint.high = 30.0;
  allDisjoint.low = 10.0;
  const struct {
    const MatchRule* rule;
    double value;
    bool match;
  } cases[] = {
      {&any, 30.0, true},         {&any, 10.0, true},          {&any, 29.95, false},
      {&any, 10.05, false},       {&any, 35.0, true},          {&all, 20.0, true},
      {&all, 25.0, true},         {&all, 22.0, true},          {&all, 19.9, false},
      {&all, 25.1, false},        {&allDisjoint, 20.0, false}, {&allDisjoint, 35.0, false},
      {&allDisjoint, 5.0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(valueMatches(*c.rule, c.value), c.match) << c.value;

  // One limit checked decides alone; none lets no measurement match.
  MatchRule highOnly = all;
  highOnly.lowEnabled = false;
  EXPECT_TRUE(valueMatches(highOnly, 40.0));
  EXPECT_FALSE(valueMatches(highOnly, 19.0));
  MatchRule none = all;
  none.highEnabled = none.lowEnabled = false;
  EXPECT_FALSE(valueMatches(none, 22.0));

  // Error records match exactly when the error check is on, whatever the limits.
  for (const MatchRule* r : {&any, &all, &none}) {
    MatchRule withErrors = *r;
    EXPECT_TRUE(valueMatches(withErrors, 10003.0));
    withErrors.errorEnabled = false;
    EXPECT_FALSE(valueMatches(withErrors, 10003.0));
  }
}

TEST(TableRulesTest, MatchesAreCountedWithTheirStretches) {
  MatchRule rule;
  rule.condition = 1;
  rule.high = 30.0;
  rule.low = -100.0;
  rule.lowEnabled = false;
  // yes, yes, no, yes, no, no, yes
  const std::vector<double> values = {31, 32, 20, 33, 20, 20, 35};
  const Usage u = countUsage(rule, values.data(), static_cast<int>(values.size()));
  EXPECT_EQ(u.hits, 4);
  EXPECT_EQ(u.runs, 3);
  EXPECT_EQ(countUsage(rule, values.data(), 0).runs, 0);
}

TEST(AnalysisTest, MeanDeviationExtremesAndHistogram) {
  const std::vector<double> v = {20.0, 21.0, 22.0, 23.0, 24.0, 20.0, 21.0, 22.0, 23.0, 24.0};
  double mean = 0, dev = 0;
  StdDev(v.data(), 10, &mean, &dev);
  EXPECT_DOUBLE_EQ(mean, 22.0);
  EXPECT_NEAR(dev, 1.4142135623730951, 1e-12);  // population deviation
  double max = 0, min = 0;
  int maxAt = 0, minAt = 0;
  MaxMin1D(v.data(), 10, &max, &maxAt, &min, &minAt);
  EXPECT_EQ(max, 24.0);
  EXPECT_EQ(min, 20.0);
  EXPECT_EQ(maxAt, 4);
  EXPECT_EQ(minAt, 0);

  // Values 20 to 24 in 5 intervals over 19..25: intervals of 1.2.
  int counts[5];
  double axis[5];
  Histogram(v.data(), 10, 19.0, 25.0, counts, axis, 5);
  EXPECT_NEAR(axis[0], 19.6, 1e-12);
  EXPECT_NEAR(axis[4], 24.4, 1e-12);
  const int expected[5] = {2, 2, 2, 2, 2};  // [19,20.2) [20.2,21.4) [21.4,22.6) [22.6,23.8) [23.8,25]
  for (int k = 0; k < 5; ++k) EXPECT_EQ(counts[k], expected[k]) << k;

  // The top of the range falls in the last interval; values outside are not counted.
  const double edge[] = {25.0, 30.0, 18.0};
  Histogram(edge, 3, 19.0, 25.0, counts, axis, 5);
  EXPECT_EQ(counts[4], 1);
  EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 0);
}

TEST(AnalysisTest, HistogramCountsOnlyFiniteValuesInsideAFiniteRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {-inf, inf, nan, 20.0, 21.0, -1e308, 1e308};
  int counts[3] = {-1, -1, -1};
  double axis[3] = {};
  Histogram(values, 7, 19.0, 22.0, counts, axis, 3);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  // A range without a finite width holds nothing.
  for (const auto& [base, top] : {std::pair{-inf, 22.0}, std::pair{19.0, inf}, std::pair{nan, 22.0},
                                  std::pair{-1e308, 1e308}, std::pair{5.0, 5.0}}) {
    int emptied[3] = {-1, -1, -1};
    Histogram(values, 7, base, top, emptied, axis, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(emptied[k], 0) << base << " " << top;
  }
}

TEST(TableRulesTest, TenThousandItselfIsNoErrorRecord) {
  MatchRule errorsOnly;
  errorsOnly.highEnabled = errorsOnly.lowEnabled = false;
  EXPECT_FALSE(valueMatches(errorsOnly, 10000.0));
  EXPECT_TRUE(valueMatches(errorsOnly, 10000.5));
}

TEST(AnalysisTest, MeanKineticTemperatureOfAConstantSeriesIsItsOwnValue) {
  for (const auto& [value, fahrenheit] :
       {std::pair{25.0, false}, std::pair{-18.5, false}, std::pair{77.0, true}, std::pair{-4.0, true}}) {
    const std::vector<double> series(50, value);
    double mkt = 0;
    ASSERT_TRUE(MeanKineticTemperature(series.data(), 50, 10000.0, fahrenheit, mkt)) << value;
    EXPECT_NEAR(mkt, value, 1e-9) << value;
  }
}

TEST(AnalysisTest, MeanKineticTemperatureOfTwoValuesWeighsTheWarmerOne) {
  // 20 and 30 degrees C, activation 10000 K: T = 293.15 K and 303.15 K;
  // exp(-10000/293.15) = exp(-34.11223) = 1.53196e-15, exp(-10000/303.15) = exp(-32.98697) = 4.71999e-15;
  // their mean 3.12597e-15 has the logarithm -33.39903, so MKT = 10000 / 33.39903 = 299.40989 K
  // = 26.25989 C, well above the arithmetic mean of 25.
  const double celsius[] = {20.0, 30.0};
  double mkt = 0;
  ASSERT_TRUE(MeanKineticTemperature(celsius, 2, 10000.0, false, mkt));
  EXPECT_NEAR(mkt, 26.25989, 1e-5);
  // The same temperatures in F (68 and 86) give the same MKT in F: 26.25989 * 9 / 5 + 32.
  const double fahrenheit[] = {68.0, 86.0};
  ASSERT_TRUE(MeanKineticTemperature(fahrenheit, 2, 10000.0, true, mkt));
  EXPECT_NEAR(mkt, 79.26780, 1e-5);
  // A smaller activation weighs the warm value less: the MKT moves towards the mean.
  ASSERT_TRUE(MeanKineticTemperature(celsius, 2, 5000.0, false, mkt));
  EXPECT_GT(mkt, 25.0);
  EXPECT_LT(mkt, 26.25989);
}

TEST(AnalysisTest, MeanKineticTemperatureNeedsValuesAboveAbsoluteZero) {
  const double values[] = {20.0, -273.15, 21.0};
  double mkt = 7;
  EXPECT_FALSE(MeanKineticTemperature(values, 0, 10000.0, false, mkt));
  EXPECT_FALSE(MeanKineticTemperature(values, 3, 10000.0, false, mkt));
  EXPECT_FALSE(MeanKineticTemperature(values, 1, 0.0, false, mkt));
  // Cold values with a large activation underflow exp(); the result is still between them.
  const double cold[] = {-200.0, -190.0};
  ASSERT_TRUE(MeanKineticTemperature(cold, 2, 100000.0, false, mkt));
  EXPECT_GT(mkt, -200.0);
  EXPECT_LT(mkt, -190.0);
}

struct LimitTimeCase {
  const char* name;
  std::vector<double> values;
  int seconds;
  long long above, below;
};

TEST(LimitTimeTest, MeasurementsOutsideTheLimitsCountOneSampleIntervalEach) {
  const LimitTimeCase cases[] = {
      {"limits themselves are inside", {30.0, 10.0, 30.00001, 9.99999, 20.0}, 60, 0, 0},
      {"above and below", {30.1, 31.0, 25.0, 9.9, 35.0}, 60, 180, 60},
      {"error records and absent values never count", {10001.0, 10050.0, 10000.0, 31.0, -5.0}, 120, 120, 120},
      {"the sample interval scales", {31.0, 31.0, 31.0, 5.0}, 2, 6, 2},
      {"a long logging", std::vector<double>(16000, 40.0), 43200, 16000LL * 43200, 0},
  };
  for (const LimitTimeCase& c : cases) {
    const LimitTime t =
        timeOutsideLimits(c.values.data(), static_cast<int>(c.values.size()), 30.0, 10.0, c.seconds);
    EXPECT_EQ(t.aboveSeconds, c.above) << c.name;
    EXPECT_EQ(t.belowSeconds, c.below) << c.name;
  }
}

TEST(LimitTimeTest, DurationsAreHoursAndMinutesWithAPartMinuteShown) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0 h 00 min"},
      {1, "0 h 01 min"},
      {60, "0 h 01 min"},
      {61, "0 h 02 min"},
      {3599, "1 h 00 min"},
      {43500, "12 h 05 min"},
      {16000LL * 43200, "192000 h 00 min"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(durationText(seconds, "h", "min"), text) << seconds;
  EXPECT_EQ(durationText(7260, "Std.", "Min."), "2 Std. 01 Min.");
}

}  // namespace
