// SPDX-License-Identifier: GPL-3.0-or-later
// The limits window as a user drives it: the profile typed in and applied is kept for the
// logger, judged at once (verdict, excursions, the chart's limit lines) and used again for
// the next records of that logger; a field that is no number is named and changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "panels/limits_panel.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "trip/limits.h"
#include "views/limits.h"
#include "views/views_fixture.h"

namespace {

using namespace limitsctl;

class LimitsWindow : public ViewsPanel {
 protected:
  static void type(int control, const std::string& text) {
    ASSERT_EQ(SetCtrlVal(idLimits, control, text), 0);
  }
  static void press(int control) { FireCtrlEvent(idLimits, control, EVENT_COMMIT); }
  static std::string excursionCell(int column, int row) {
    std::string t;
    GetTableCellText(idLimits, kExcursions, column, row, t);
    return t;
  }
  static int excursionRows() {
    int n = -1;
    GetCtrlAttribute(idLimits, kExcursions, ATTR_NUM_ROWS, n);
    return n;
  }
  // 60 one-minute records at 5.0, with records 10..19 at 9.0 (ten minutes above 8) and record
  // 40 at 1.0 (one minute below 2).
  static double trip(int, int i) { return i >= 10 && i <= 19 ? 9.0 : i == 40 ? 1.0 : 5.0; }

  void openFor(const std::string& id) {
    fill(1, 60, trip);
    replyFields.eSampleRate = 60;
    replyFields.eUnit = 'C';
    setShownRecordsLogger(id, false);
    setWindow(0, 100);
    FireCtrlEvent(idMonitor, mainctl::kLimits, EVENT_COMMIT);
  }
};

TEST_F(LimitsWindow, AppliedLimitsAreJudgedDrawnAndKeptForTheLogger) {
  openFor("ROOM1");
  EXPECT_EQ(text(idLimits, kVerdict), "Verdict: no limits set\nTemperature: no limits set")
      << "no limits: nothing was judged";
  EXPECT_EQ(excursionRows(), 0);
  const int plotsWithoutLimits = chartPlots();

  type(highOf(0), "8");
  type(lowOf(0), "2.0");
  type(delayOf(0), "5");
  press(kApply);

  EXPECT_TRUE(folder.dialogs->records.empty());
  const std::string verdict = text(idLimits, kVerdict);
  EXPECT_EQ(verdict.rfind("Verdict: FAIL", 0), 0u) << verdict;
  EXPECT_NE(verdict.find("above 8.0"), std::string::npos) << verdict;
  ASSERT_EQ(excursionRows(), 2);
  EXPECT_EQ(excursionCell(2, 1),
            "above 8.0 \xC2\xB0"
            "C");
  EXPECT_EQ(excursionCell(3, 1), "2024-01-31 12:10:00");
  EXPECT_EQ(excursionCell(4, 1), "2024-01-31 12:19:00");
  EXPECT_EQ(excursionCell(6, 1),
            "9.0 \xC2\xB0"
            "C");
  EXPECT_EQ(excursionCell(2, 2),
            "below 2.0 \xC2\xB0"
            "C (within the delay)");
  EXPECT_EQ(chartPlots(), plotsWithoutLimits + 2) << "a dashed line for each limit";

  // Kept for the logger: the next records of ROOM1 are judged by the same limits.
  EXPECT_EQ(loadLimitProfile("ROOM1").channels[0].high, 8.0);
  // Another logger has none; the first one's come back from the file with its next records.
  openFor("ROOM2");
  EXPECT_EQ(text(idLimits, highOf(0)), "");
  openFor("ROOM1");
  EXPECT_EQ(text(idLimits, highOf(0)), "8");
  EXPECT_EQ(text(idLimits, kVerdict).rfind("Verdict: FAIL", 0), 0u);
}

TEST_F(LimitsWindow, AFieldThatIsNoNumberIsNamedAndChangesNothing) {
  const struct {
    int control;
    const char* typed;
    const char* message;
  } cases[] = {
      {highOf(0), "8,5", "High limit: \"8,5\" is not a number"},
      {highOf(0), "nan", "High limit: \"nan\" is not a number"},
      {lowOf(0), "-inf", "Low limit: \"-inf\" is not a number"},
      {lowOf(0), "two", "Low limit: \"two\" is not a number"},
      {delayOf(0), "-5", "Delay (min): \"-5\" is not a whole number of minutes"},
      {allowanceOf(0), "1.5", "Allowance (min): \"1.5\" is not a whole number of minutes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    openFor("ROOM3");
    folder.dialogs->records.clear();
    type(c.control, c.typed);
    press(kApply);
    ASSERT_EQ(folder.dialogs->messageTexts().size(), 1u);
    EXPECT_NE(folder.dialogs->messageTexts()[0].find(c.message), std::string::npos)
        << folder.dialogs->messageTexts()[0];
    EXPECT_FALSE(FileExists(limitProfilePath())) << "nothing saved";
    EXPECT_FALSE(activeLimitProfile().channels[0].any());
  }
}

// A saved profile that cannot be read judges nothing: no verdict, and the status line and
// the verdict say which file, section and key; the trip report is refused.
TEST_F(LimitsWindow, AProfileThatCannotBeReadGivesNoVerdictAndSaysWhy) {
  folder.write("VelmoLimits.ini", "[ROOM6]\r\nUNIT = C\r\nT1_HIGH = 8,5\r\n");
  openFor("ROOM6");
  const std::string why = limitProfilePath() + ", [ROOM6], T1_HIGH: \"8,5\" is not a decimal number";
  const std::string verdict = text(idLimits, kVerdict);
  EXPECT_EQ(verdict.rfind("Verdict: NO VERDICT\n" + why, 0), 0u) << verdict;
  EXPECT_EQ(text(idMonitor, mainctl::kStatusLine).rfind(why, 0), 0u) << text(idMonitor, mainctl::kStatusLine);
  EXPECT_EQ(excursionRows(), 0);
}

TEST_F(LimitsWindow, AnExcursionShownOnTheChartPutsTheCursorsOnItsEnds) {
  openFor("ROOM4");
  type(highOf(0), "8");
  press(kApply);
  setWindow(30, 100);  // the excursion lies outside the chart window
  ASSERT_EQ(excursionRows(), 1);
  ASSERT_EQ(SelectTableCell(idLimits, kExcursions, 1, 1), 0);
  press(kShowExcursion);
  EXPECT_EQ(cursor1X, 10);
  EXPECT_EQ(cursor2X, 19);
  EXPECT_EQ(text(idMonitor, mainctl::kCursor1Readout).rfind("#   11 ", 0), 0u)
      << text(idMonitor, mainctl::kCursor1Readout);
  EXPECT_EQ(text(idMonitor, mainctl::kCursor2Readout).rfind("#   20 ", 0), 0u)
      << text(idMonitor, mainctl::kCursor2Readout);
}

TEST_F(LimitsWindow, TheStatisticsWindowSaysTheVerdictInWords) {
  openFor("ROOM5");
  type(highOf(0), "8");
  press(kApply);
  FireCtrlEvent(idMonitor, mainctl::kStatistics, EVENT_COMMIT);
  const std::string verdict = text(idStatistic, statctl::kVerdict);
  EXPECT_EQ(verdict.rfind("Verdict: FAIL", 0), 0u) << verdict;
  EXPECT_NE(verdict.find("above 8.0"), std::string::npos) << verdict;
}

}  // namespace
