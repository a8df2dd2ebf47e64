// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window on real panels: the figures and histograms of the whole range and
// of the cursor range, the least number of values, and the channel's labels; the mean kinetic
// temperature and the time spent outside the table's limits.

#include <gtest/gtest.h>

#include "panels/statistics_panel.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "panels/limits_panel.h"
#include "trip/limits.h"
#include "views/limits.h"
#include "views/views_fixture.h"

namespace {

// Statistics window controls.
constexpr int kChannel = 2;
constexpr int kWhole[] = {3, 4, 5, 6};  // maximum, minimum, mean, deviation
constexpr int kCursor[] = {8, 9, 10, 11};
constexpr int kWholeCount = 7, kCursorCount = 12;
constexpr int kWholeIntervals = 14, kCursorIntervals = 17;
constexpr int kWholeHistogram = 20, kCursorHistogram = 23;
constexpr int kWholePosition = 18, kWholeRecords = 19;
constexpr int kCursorPosition = 21;

class Statistics : public ViewsPanel {
 protected:
  static void openStatistics() { FireCtrlEvent(idMonitor, mainctl::kStatistics, EVENT_COMMIT); }
  static int count(int control) {
    int v = -1;
    GetCtrlVal(idStatistic, control, v);
    return v;
  }
  static void change(int control, int value) {
    SetCtrlVal(idStatistic, control, value);
    FireCtrlEvent(idStatistic, control, EVENT_VAL_CHANGED);
  }
  // Sets the table's limits as a user does: the processing box's numbers and its Go button.
  static void processTable(double high, double low) {
    FireCtrlEvent(idMonitor, mainctl::kDataTable, EVENT_COMMIT);
    SetCtrlVal(idTable, tablectl::kHigh, high);
    SetCtrlVal(idTable, tablectl::kLow, low);
    FireCtrlEvent(idTable, tablectl::kGo, EVENT_COMMIT);
  }
  static void expectZeros(const int (&figures)[4], int countControl, int histogram) {
    for (int control : figures) EXPECT_EQ(number(idStatistic, control), 0.0) << control;
    EXPECT_EQ(count(countControl), 0);
    EXPECT_EQ(plots(idStatistic, histogram), 0);
  }
};

// Ten measurements among error records: 20 four times, 21, 22, 23, 24 three times.
const std::vector<double> kTen = {20, 20, 10003, 20, 20, 21, 22, 10001, 23, 24, 24, 10002, 24};

TEST_F(Statistics, NineValuesShowZerosAndTenComputeFiguresAndHistogram) {
  std::vector<double> nine = kTen;
  nine.erase(nine.begin());  // one 20 fewer
  fill(1, static_cast<int>(nine.size()), [&nine](int, int i) { return nine[i]; });
  openStatistics();
  ASSERT_TRUE(PanelVisible(idStatistic));
  expectZeros(kWhole, kWholeCount, kWholeHistogram);

  fill(1, static_cast<int>(kTen.size()), [](int, int i) { return kTen[i]; });
  openStatistics();
  EXPECT_EQ(count(kWholeCount), 10) << "error records are not counted";
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxWhole), 24.0);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMinWhole), 20.0);
  EXPECT_NEAR(number(idStatistic, statctl::kMeanWhole), 21.8, 1e-9);
  EXPECT_NEAR(number(idStatistic, statctl::kStdDevWhole), 1.72, 0.006);  // population deviation, sqrt(2.96)
  EXPECT_EQ(plots(idStatistic, kWholeHistogram), 1);

  // Five intervals over 19..25, 1.2 wide: 4, 1, 1, 1, 3 values; the cursor reads an
  // interval's middle and its count.
  change(kWholeIntervals, 5);
  const struct {
    double x;
    double position;
    double records;
  } cursorAt[] = {{0.0, 19.6, 4}, {22.1, 22.0, 1}, {30.0, 24.4, 3}};
  for (const auto& c : cursorAt) {
    SetGraphCursor(idStatistic, kWholeHistogram, 1, c.x, 0.0);
    FireCtrlEvent(idStatistic, kWholeHistogram, EVENT_COMMIT);
    EXPECT_NEAR(number(idStatistic, kWholePosition), c.position, 1e-9) << c.x;
    EXPECT_DOUBLE_EQ(number(idStatistic, kWholeRecords), c.records) << c.x;
  }
  // Both chart cursors on record 0: the cursor range is empty.
  expectZeros(kCursor, kCursorCount, kCursorHistogram);
}

TEST_F(Statistics, OnlyFiniteMeasurementsBelow10000CountAndTheHistogramAxesFitThem) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = kTen;
  for (double odd : {-inf, inf, std::numeric_limits<double>::quiet_NaN(), 10000.0}) values.push_back(odd);
  fill(1, static_cast<int>(values.size()), [&values](int, int i) { return values[i]; });
  openStatistics();
  change(kWholeIntervals, 5);
  EXPECT_EQ(count(kWholeCount), 10);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxWhole), 24.0);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMinWhole), 20.0);
  EXPECT_NEAR(number(idStatistic, statctl::kMeanWhole), 21.8, 1e-9);

  // x from the minimum - 1 to the maximum + 1, y from 0 to the largest count + 1.
  int xMode = -1, yMode = -1;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  ASSERT_EQ(GetAxisRange(idStatistic, kWholeHistogram, xMode, xMin, xMax, yMode, yMin, yMax), 0);
  EXPECT_EQ(xMode, VAL_MANUAL);
  EXPECT_DOUBLE_EQ(xMin, 19.0);
  EXPECT_DOUBLE_EQ(xMax, 25.0);
  EXPECT_EQ(yMode, VAL_MANUAL);
  EXPECT_DOUBLE_EQ(yMin, 0.0);
  EXPECT_DOUBLE_EQ(yMax, 5.0);
}

TEST_F(Statistics, CursorRangeRunsFromTheSmallerCursorUpToTheLargerOne) {
  fill(1, 200, [](int, int i) { return 20.0 + i * 0.01; });
  setWindow(0, 200);
  moveCursor(1, 100);
  moveCursor(2, 40);
  ASSERT_EQ(cursor1X, 100);
  ASSERT_EQ(cursor2X, 40);
  openStatistics();
  EXPECT_EQ(count(kCursorCount), 60);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxCursor), 20.99)
      << "record 100 itself is not in the range";
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMinCursor), 20.40);
  EXPECT_EQ(count(kWholeCount), 200);
  EXPECT_EQ(plots(idStatistic, kCursorHistogram), 1);

  loggedData.vTemPtr[50] = 10004.0;
  change(kCursorIntervals, 3);
  EXPECT_EQ(count(kCursorCount), 59) << "an error record in the range is skipped";
  EXPECT_EQ(count(kWholeCount), 200) << "only the cursor range was recomputed";

  // Cursor moves do not recompute; reopening does.
  moveCursor(2, 100);
  EXPECT_EQ(count(kCursorCount), 59);
  openStatistics();
  expectZeros(kCursor, kCursorCount, kCursorHistogram);
}

TEST_F(Statistics, ChannelChoiceRecomputesAndLabelsTheReadouts) {
  fill(2, 20, [](int ch, int i) { return ch == 0 ? 20.0 + i * 0.1 : 40.0 + i; });
  setWindow(0, 100);
  moveCursor(1, 0);
  moveCursor(2, 15);
  openStatistics();
  EXPECT_EQ(label(idStatistic, kWholeHistogram), wHistogramT);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxWhole), 21.9);

  change(kChannel, 2);
  for (int control : {kWholePosition, kCursorPosition}) EXPECT_EQ(label(idStatistic, control), "%");
  for (int control : {kWholeHistogram, kCursorHistogram}) EXPECT_EQ(label(idStatistic, control), wHistogramR);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxWhole), 59.0);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxCursor), 54.0);
  // Either interval count recomputes the humidity.
  loggedData.vRhPtr[19] = 70.0;
  loggedData.vRhPtr[14] = 64.0;
  change(kWholeIntervals, 4);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxWhole), 70.0);
  change(kCursorIntervals, 4);
  EXPECT_DOUBLE_EQ(number(idStatistic, statctl::kMaxCursor), 64.0);

  // Temperature readouts are labelled with the unit letter's word.
  const struct {
    char unit;
    std::string word;
  } units[] = {{'C', wDegree[0]}, {'c', wDegree[0]}, {'f', wDegree[1]}, {'F', wDegree[1]}, {'K', "  "}};
  for (const auto& u : units) {
    replyFields.eUnit = u.unit;
    openStatistics();
    EXPECT_EQ(label(idStatistic, kWholePosition), u.word) << u.unit;
    EXPECT_EQ(label(idStatistic, kCursorPosition), u.word) << u.unit;
  }
}

TEST_F(Statistics, RingAndTitleFollowTheModelAndTheSource) {
  const struct {
    int model;
    std::vector<std::string> words;
    std::vector<int> values;
  } cases[] = {
      {1, {wTemperature}, {0}},
      {2, {wTemperature, wHumidity}, {0, 2}},
      {14, {wTemperature_53270, wTemperature2_53270}, {0, 1}},
      {11, {wTemperature_53270, wTemperature2_53270}, {0, 1}},
      {13, {wTemperature, wTemperature2, wHumidity}, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    fill(c.model, 20, [](int, int i) { return 20.0 + i; });
    openStatistics();
    int items = 0;
    GetNumListItems(idStatistic, kChannel, items);
    ASSERT_EQ(items, static_cast<int>(c.words.size())) << c.model;
    for (int k = 0; k < items; ++k) {
      std::string word;
      int value = -1;
      GetLabelFromIndex(idStatistic, kChannel, k, word);
      GetValueFromIndex(idStatistic, kChannel, k, value);
      EXPECT_EQ(word, c.words[k]) << c.model;
      EXPECT_EQ(value, c.values[k]) << c.model;
    }
  }
  std::string title;
  std::snprintf(replyFields.eId, sizeof replyFields.eId, "%s", "ROOM7");
  openStatistics();
  GetPanelAttribute(idStatistic, ATTR_TITLE, title);
  EXPECT_EQ(title, std::string(wStatistic) + ": ID= ROOM7");
}

TEST_F(Statistics, MeanKineticTemperatureOfEachRangeInTheDataUnitForTemperaturesOnly) {
  // Temperature 1 constant; temperature 2 alternates 20 and 30 with an error record among them.
  const auto values = [](double low, double high) {
    return [low, high](int ch, int i) {
      if (ch == 0) return 25.0;
      if (ch == 2) return 55.0;
      return i == 8 ? 10003.0 : i % 2 == 0 ? low : high;
    };
  };
  fill(13, 21, values(20.0, 30.0));
  setWindow(0, 100);
  moveCursor(1, 0);
  moveCursor(2, 13);  // records 0-12: 20 and 30 six times each, record 8 an error record
  openStatistics();
  const std::string celsius = std::string(" ") + wDegree[0];
  EXPECT_EQ(text(idStatistic, statctl::kMktWhole), "25.00" + celsius);
  EXPECT_EQ(text(idStatistic, statctl::kMktCursor), "25.00" + celsius);

  // 20 and 30 degrees C in equal numbers: 26.26 C (worked out in the analysis tests).
  change(kChannel, 1);
  EXPECT_EQ(text(idStatistic, statctl::kMktWhole), "26.26" + celsius);
  EXPECT_EQ(text(idStatistic, statctl::kMktCursor), "26.26" + celsius);
  change(kChannel, 2);
  EXPECT_EQ(text(idStatistic, statctl::kMktWhole), "") << "humidity has no kinetic temperature";
  EXPECT_EQ(text(idStatistic, statctl::kMktCursor), "");

  // The activation of local.ini weighs the warm values less when smaller.
  sLocal.mktActivation = 5000.0;
  openStatistics();
  change(kChannel, 1);
  EXPECT_EQ(text(idStatistic, statctl::kMktWhole), "25.61" + celsius);

  // Data in F: the same temperatures give the same MKT, in F.
  sLocal.mktActivation = 10000.0;
  fill(13, 21, values(68.0, 86.0));
  replyFields.eUnit = 'F';
  openStatistics();
  change(kChannel, 1);
  EXPECT_EQ(text(idStatistic, statctl::kMktWhole), std::string("79.27 ") + wDegree[1]);

  // Too few values for the figures: no MKT either.
  moveCursor(2, 5);
  change(kCursorIntervals, 3);
  EXPECT_EQ(count(kCursorCount), 0);
  EXPECT_EQ(text(idStatistic, statctl::kMktCursor), "");
  EXPECT_EQ(label(idStatistic, statctl::kMktWhole), "MKT");
}

TEST_F(Statistics, TimeAboveAndBelowTheTableLimitsIsEachRangesMeasurementsTimesTheSampleInterval) {
  // Records 0-4 above 30, 5-7 below 10, 8 an error record, the rest inside.
  fill(2, 30, [](int ch, int i) {
    if (ch == 2) return 50.0;
    return i < 5 ? 35.0 : i < 8 ? 5.0 : i == 8 ? 10001.0 : 20.0;
  });
  replyFields.eSampleRate = 120;
  processTable(30.0, 10.0);
  setWindow(0, 100);
  moveCursor(1, 0);
  moveCursor(2, 6);
  openStatistics();
  EXPECT_EQ(label(idStatistic, statctl::kAboveWhole), "Above 30.0");
  EXPECT_EQ(label(idStatistic, statctl::kBelowCursor), "Below 10.0");
  EXPECT_EQ(text(idStatistic, statctl::kAboveWhole), "0 h 10 min");  // 5 x 120 s
  EXPECT_EQ(text(idStatistic, statctl::kBelowWhole), "0 h 06 min");  // 3 x 120 s
  EXPECT_EQ(text(idStatistic, statctl::kAboveCursor), "0 h 10 min");
  EXPECT_EQ(text(idStatistic, statctl::kBelowCursor), "0 h 02 min");  // record 5 only
  EXPECT_EQ(count(kCursorCount), 0) << "too few values for the figures, not for the times";

  // New limits take effect with the next computation; the logger's interval scales the times.
  replyFields.eSampleRate = 3600;
  processTable(34.9, 5.0);
  change(kWholeIntervals, 4);
  EXPECT_EQ(label(idStatistic, statctl::kAboveWhole), "Above 34.9");
  EXPECT_EQ(text(idStatistic, statctl::kAboveWhole), "5 h 00 min");
  EXPECT_EQ(text(idStatistic, statctl::kBelowWhole), "0 h 00 min") << "a value on the limit is inside";
  EXPECT_EQ(text(idStatistic, statctl::kAboveCursor), "0 h 10 min") << "the cursor range was not recomputed";

  // The limits belong to the table's channel: the humidity is not measured against them.
  change(kChannel, 2);
  EXPECT_EQ(text(idStatistic, statctl::kAboveWhole), "");
  EXPECT_EQ(text(idStatistic, statctl::kBelowCursor), "");

  // An unknown interval gives no time.
  replyFields.eSampleRate = 0;
  openStatistics();
  EXPECT_EQ(text(idStatistic, statctl::kAboveWhole), "");
  EXPECT_EQ(text(idStatistic, statctl::kBelowCursor), "");
}

// Where the logger's limit profile sets limits on the channel shown, the time lines count by
// those, the limits the verdict beside them judges by, never the table's; a side the profile
// leaves off counts nothing. Applying other limits counts again at once.
TEST_F(Statistics, TheTimeLinesCountTheLimitsOfTheProfileTheVerdictJudgesBy) {
  // Model 2: temperature and humidity. T1 at 5.0 with records 0-4 at 9.0; RH at 50.
  fill(2, 30, [](int ch, int i) { return ch == 2 ? 50.0 : i < 5 ? 9.0 : 5.0; });
  replyFields.eSampleRate = 120;
  replyFields.eUnit = 'C';
  processTable(30.0, 10.0);  // the table's check would find every record below 10
  LimitProfile profile;
  profile.channels[0].high = 8.0;
  ASSERT_TRUE(saveLimitProfile("ROOM8", profile));
  setShownRecordsLogger("ROOM8", false);
  setWindow(0, 100);
  moveCursor(1, 0);
  moveCursor(2, 10);
  openStatistics();
  const std::string verdict = text(idStatistic, statctl::kVerdict);
  EXPECT_EQ(verdict.rfind("Verdict: FAIL", 0), 0u) << verdict;
  EXPECT_NE(verdict.find("Humidity: no limits set"), std::string::npos) << verdict;
  EXPECT_EQ(label(idStatistic, statctl::kAboveWhole), "Above 8.0");
  EXPECT_EQ(text(idStatistic, statctl::kAboveWhole), "0 h 10 min");  // 5 x 120 s
  EXPECT_EQ(label(idStatistic, statctl::kBelowWhole), "Below (off)");
  EXPECT_EQ(text(idStatistic, statctl::kBelowWhole), "");
  EXPECT_EQ(text(idStatistic, statctl::kAboveCursor), "0 h 10 min");

  // Limits applied in the limits window are counted at once.
  FireCtrlEvent(idMonitor, mainctl::kLimits, EVENT_COMMIT);
  ASSERT_EQ(SetCtrlVal(idLimits, limitsctl::highOf(0), "9.5"), 0);
  ASSERT_EQ(SetCtrlVal(idLimits, limitsctl::lowOf(0), "6"), 0);
  FireCtrlEvent(idLimits, limitsctl::kApply, EVENT_COMMIT);
  EXPECT_EQ(label(idStatistic, statctl::kAboveWhole), "Above 9.5");
  EXPECT_EQ(text(idStatistic, statctl::kAboveWhole), "0 h 00 min");
  EXPECT_EQ(label(idStatistic, statctl::kBelowWhole), "Below 6.0");
  EXPECT_EQ(text(idStatistic, statctl::kBelowWhole), "0 h 50 min");  // 25 x 120 s

  // Humidity has no profile limits and is not the table's channel: nothing is counted.
  change(kChannel, 2);
  EXPECT_EQ(text(idStatistic, statctl::kAboveWhole), "");
}

}  // namespace
