// Calculations of the views: chart window, label positions, cursor records, table pages,
// the processing box's match rule and stretches, and the statistics functions.

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "views/analysis.h"
#include "views/chart_rules.h"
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

}  // namespace
