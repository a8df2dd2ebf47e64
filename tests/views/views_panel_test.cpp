// SPDX-License-Identifier: GPL-3.0-or-later
// The main chart and its cursors on the real main window: what is plotted for a record set
// and a window, the scaling menu, clearing the data, and the readouts of both cursors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/more_texts.h"
#include "model/link_core.h"
#include "views/main_chart.h"
#include "views/views_fixture.h"

namespace {

// Each test writes a record set into the store, sets the chart window or moves a cursor by firing
// the control's event, and then reads the outcome back from plot counts, cursor positions,
// readouts, axis ranges and menu marks. Filling alone draws nothing, so the window is set after it
// to run the redraw, and a cursor moved after that can snap onto the new plots. The scaling mode,
// link flags, unit and language path are program-wide state, which tests set by hand where the
// outcome depends on them. The two fixture classes add nothing to their base; they only group the
// tests by name.
class MainChart : public ViewsPanel {};
class Cursor : public ViewsPanel {};

// Ignores the channel and repeats every 50 records, from 20.0 up to 24.9. Records 0 and 950
// therefore both hold 20.0, which the readout checks rely on.
double ramp(int, int i) { return 20.0 + (i % 50) * 0.1; }

TEST_F(MainChart, PlotsHoldOneCurveAndLegendPerChannelAndAMarkerPerErrorInTheWindow) {
  const struct {
    const char* name;
    int model;
    int records;
    int offset;
    Values value;
    // Two plots for each channel that has a measurement, plus one for each error record inside the
    // window. The first case has errors at records 0, 1, 2 and 6, hence 4 + 2; in the second,
    // record 5 lies before offset 950, so only record 960 adds a marker.
    int plots;
  } cases[] = {
      {"errors before the first measurement and one in the middle", 1, 10, 0,
       [](int, int i) { return i < 3    ? 10003.0 + i
                               : i == 6 ? 10002.0
                                        : 20.5 + (i - 3) * 0.5; }, 4 + 2},
      {"only the error inside the window is marked", 1, 1000, 950,
       [](int, int i) { return i == 5 || i == 960 ? 10001.0 : 21.0; }, 1 + 2},
      {"a channel of nothing but errors draws nothing", 9, 10, 0,
       [](int c, int) { return c == 1 ? 10004.0 : 22.0; }, 2},
      {"three channels", 10, 10, 0, [](int c, int i) { return c * 10.0 + i; }, 6},
      {"a window after the last record", 1, 10, 20, ramp, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.model, c.records, c.value);
    setWindow(c.offset, 100);
    EXPECT_EQ(chartPlots(), c.plots);
  }
}

// Errors before the first measurement take the first one that follows; a later error takes the one
// before it. Record 6 thus shows 21.5 from record 5, not 22.5 from record 7.
TEST_F(MainChart, ErrorRecordsAreBridgedWithTheNearestMeasurement) {
  // Records 0-2 are errors, record 3 holds 20.5, record 6 is an error after 21.5.
  fill(1, 10, [](int, int i) { return i < 3 ? 10003.0 + i : i == 6 ? 10002.0 : 20.5 + (i - 3) * 0.5; });
  setWindow(0, 100);
  const struct {
    int position;
    double plotted;
  } cases[] = {{0, 20.5}, {2, 20.5}, {3, 20.5}, {5, 21.5}, {6, 21.5}, {7, 22.5}};
  for (const auto& c : cases) {
    moveCursor(1, c.position);
    double x = -1, y = -1;
    // moveCursor() places the cursor at y = 0.0, so the y read back can only come from snapping
    // onto the curve. That makes the cursor a probe for the plotted value.
    GetGraphCursor(idMonitor, mainctl::kChart, 1, x, y);
    EXPECT_DOUBLE_EQ(x, c.position);
    EXPECT_DOUBLE_EQ(y, c.plotted) << "position " << c.position;
  }
}

TEST_F(MainChart, WindowAtTheEndOfTheRecordsPlotsWhatIsLeft) {
  fill(1, 1000, ramp);
  // Of the 100 positions asked for, only 1000 - 950 = 50 have records, so the plotted points have
  // indexes 0 to 49.
  setWindow(950, 100);
  EXPECT_EQ(chartOffset, 950);
  EXPECT_EQ(chartGain, 100);
  EXPECT_EQ(chartPlots(), 2);
  // A cursor far to the right snaps onto the last of the 50 points.
  moveCursor(2, 80);
  int plot = 0, point = -1;
  GetGraphCursorIndex(idMonitor, mainctl::kChart, 2, plot, point);
  EXPECT_EQ(point, 49);
  // The cursor variables hold record indexes counted from 0: offset 950 plus point 49 is 999. The
  // readout counts from 1, so record 950 appears as # 951.
  EXPECT_EQ(cursor2X, 999);
  moveCursor(1, 0);
  EXPECT_EQ(cursor1X, 950);
  EXPECT_EQ(text(idMonitor, mainctl::kCursor1Readout).substr(0, 12), "#  951 T= 20");
}

TEST_F(MainChart, ScalingMenuSwitchesOnlyToAnotherItem) {
  // The model has two temperature channels, so a full redraw gives four plots, a curve and a
  // legend for each.
  fill(9, 20, [](int c, int i) { return c == 0 ? (i == 0 ? 21.7 : i == 1 ? 25.3 : 23.0) : 18.0; });
  fLeftYScalEnable = 1;
  setWindow(0, 100);
  ASSERT_EQ(checked(scalemenu::kAll), 1);
  ASSERT_EQ(chartPlots(), 4);

  // The checked item changes nothing and does not redraw.
  ClearTemperatureChart();
  // The chart was emptied just before, so a plot count still at 0 proves that no redraw took
  // place. The loop below uses the same trick the other way round, expecting four plots again.
  EXPECT_EQ(FireMenuItem(scalMenuHandle, scalemenu::kAll, idMonitor), 0);
  EXPECT_EQ(leftYScalMode, 255);
  EXPECT_EQ(chartPlots(), 0);

  const struct {
    int item;
    int mode;
  } choices[] = {{scalemenu::kTemp, 0}, {scalemenu::kTemp2, 1}, {scalemenu::kAll, 255}};
  for (const auto& c : choices) {
    ClearTemperatureChart();
    EXPECT_EQ(FireMenuItem(scalMenuHandle, c.item, idMonitor), 0);
    EXPECT_EQ(leftYScalMode, c.mode);
    for (int item : {scalemenu::kTemp, scalemenu::kTemp2, scalemenu::kAll})
      EXPECT_EQ(checked(item), item == c.item ? 1 : 0) << "item " << item;
    EXPECT_EQ(chartPlots(), 4) << "the chart is redrawn";
  }

  // Without the model's permission a right click opens nothing and changes nothing.
  fLeftYScalEnable = 0;
  EXPECT_EQ(FireCtrlEvent(idMonitor, mainctl::kChart, EVENT_RIGHT_CLICK, 40, 60), 0);
  EXPECT_EQ(leftYScalMode, 255);
  EXPECT_EQ(checked(scalemenu::kAll), 1);
  EXPECT_EQ(chartPlots(), 4);
}

TEST_F(MainChart, FixedRangeRunsFromTheFloorOfTheMinimumToTheCeilingOfTheMaximum) {
  const struct {
    double low, high;  // temperature 1 extremes
    double axisLow, axisHigh;
  } cases[] = {{21.7, 25.3, 21, 26}, {-5.3, 2.0, -6, 2},   {-0.7, -0.2, -1, 0},
               {-0.5, 0.4, -1, 1},   {20.0, 20.0, 20, 21}, {-3.0, -3.0, -3, -2}};
  fLeftYScalEnable = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high));
    fill(9, 20, [&c](int ch, int i) { return ch == 0 ? (i == 0 ? c.low : c.high) : 18.0; });
    // The previous case left the first temperature checked, and choosing a checked item does
    // nothing. Mode and check marks are put back together so that the menu choice below takes
    // effect in each case.
    leftYScalMode = 255;
    for (int item : {scalemenu::kTemp, scalemenu::kTemp2, scalemenu::kAll})
      SetMenuBarAttribute(scalMenuHandle, item, ATTR_CHECKED, item == scalemenu::kAll ? 1 : 0);
    setWindow(0, 100);
    ASSERT_EQ(FireMenuItem(scalMenuHandle, scalemenu::kTemp, idMonitor), 0);
    int xMode = -1, yMode = -1;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    ASSERT_EQ(GetAxisRange(idMonitor, mainctl::kChart, xMode, xMin, xMax, yMode, yMin, yMax), 0);
    EXPECT_EQ(yMode, VAL_MANUAL);
    EXPECT_DOUBLE_EQ(yMin, c.axisLow);
    EXPECT_DOUBLE_EQ(yMax, c.axisHigh);
    EXPECT_EQ(xMode, VAL_AUTOSCALE);
  }
}

TEST_F(MainChart, ClickingTheTitleClearsTheDataAfterAskingWhenThereIsAny) {
  ASSERT_EQ(CtrlCallbackName(idMonitor, mainctl::kChartTitle), "tTitle1CallBack");

  // No records: cleared without a question.
  FireCtrlEvent(idMonitor, mainctl::kChartTitle, EVENT_LEFT_CLICK);
  EXPECT_TRUE(folder.dialogs->records.empty());
  EXPECT_EQ(flagOfDataTableOn, 1) << "the table is marked open to show its empty rows";
  flagOfDataTableOn = 0;

  fill(1, 10, ramp);
  setWindow(0, 100);
  moveCursor(1, 3);
  const std::string readout = text(idMonitor, mainctl::kCursor1Readout);
  ASSERT_FALSE(readout.empty());
  // Visible text is put into both fields so that the checks after clearing can tell a reset from a
  // field that was empty all along.
  SetCtrlVal(idMonitor, mainctl::kIdText, "ID=ROOM1");
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus, "File name: a.txt");
  linkState.gFlag = 0xFF & ~0x04;  // saved records: only the confirmation that they go

  // The scripted answer has to be queued before the click, because the dialog is answered while
  // the event runs. Here 0 declines, and the records and plots must stay.
  folder.dialogs->answerConfirm(0);
  FireCtrlEvent(idMonitor, mainctl::kChartTitle, EVENT_LEFT_CLICK);
  ASSERT_EQ(folder.dialogs->records.size(), 1u);
  EXPECT_EQ(folder.dialogs->records[0].kind, ScriptedDialogs::Kind::Confirm);
  EXPECT_EQ(folder.dialogs->records[0].title, std::string(warn9));
  EXPECT_EQ(folder.dialogs->records[0].text, std::string(warn10));
  EXPECT_EQ(loggedData.loggedLength, 10) << "declined";
  EXPECT_EQ(chartPlots(), 2);

  // Unsaved records get Save / Discard / Cancel in its place; Discard clears them.
  linkState.gFlag = 0xFF;
  // All handshake steps are marked as done first, so the false values checked after the click show
  // that clearing has reset them.
  monitorLink.assumeHandshake({true, true, true, true});
  folder.dialogs->answerChoice(2);
  FireCtrlEvent(idMonitor, mainctl::kChartTitle, EVENT_LEFT_CLICK);
  // Only one more dialog than before: the three-way choice replaces the confirmation and is not
  // followed by it.
  ASSERT_EQ(folder.dialogs->records.size(), 2u);
  EXPECT_EQ(folder.dialogs->records[1].kind, ScriptedDialogs::Kind::Choice);
  EXPECT_EQ(loggedData.loggedLength, 0);
  EXPECT_EQ(chartPlots(), 0);
  EXPECT_EQ(linkState.gFlag, 0xFF & ~kFlagUnsaved);
  EXPECT_FALSE(monitorLink.handshake().identified) << "the logger is identified again";
  EXPECT_FALSE(monitorLink.handshake().memoryRead);
  EXPECT_EQ(text(idMonitor, mainctl::kIdText), "ID=");
  EXPECT_EQ(text(idMonitor, mainctl::kMemoryStatus), "");
  EXPECT_EQ(text(idMonitor, mainctl::kCursor1Readout), readout) << "the readouts keep what they showed";
  // The hidden table shows numbered rows and nothing else.
  EXPECT_EQ(flagOfDataTableOn, 1);
  EXPECT_EQ(cell(1, 1), "1");
  EXPECT_EQ(cell(2, 1), "");
  EXPECT_EQ(cell(4, 1), "");
  EXPECT_EQ(cell(1, 1000), "1000");
}

// ---- cursors and readouts ------------------------------------------------------------

TEST_F(Cursor, WindowDatesNameTheFirstAndTheLastRecordShown) {
  // Record i is i minutes after 12:00. Record 950 is 15 h 50 min later, which passes midnight and
  // gives 03:50 on the next day.
  fill(1, 1000, ramp);
  const struct {
    int offset;
    const char* first;
    const char* last;
  } cases[] = {
      {950, "[2024-02-01 03:50:00", "2024-02-01 04:39:00]"},  // records 950 and 999
      {901, "[2024-02-01 03:01:00", "2024-02-01 04:39:00]"},  // the window ends one past the data
      {0, "[2024-01-31 12:00:00", "2024-01-31 13:39:00]"},    // records 0 and 99
  };
  for (const auto& c : cases) {
    setWindow(c.offset, 100);
    EXPECT_EQ(text(idMonitor, mainctl::kWindowFirst), c.first) << c.offset;
    EXPECT_EQ(text(idMonitor, mainctl::kWindowLast), c.last) << c.offset;
  }
  // The loop ended with offset 0, so window position 0 is record 0 here. After the window moves to
  // 950, the same position names record 951.
  moveCursor(1, 0);
  EXPECT_EQ(text(idMonitor, mainctl::kCursor1Readout),
            std::string("#    1 T= 20.0") + wDegree[0] + "  2024-01-31 12:00:00");
  setWindow(950, 100);
  moveCursor(1, 0);
  EXPECT_EQ(text(idMonitor, mainctl::kCursor1Readout),
            std::string("#  951 T= 20.0") + wDegree[0] + "  2024-02-01 03:50:00");
}

TEST_F(Cursor, PositionsAlmostOnARecordCountAsThatRecord) {
  // Without plots the cursors stay where they are put.
  fill(1, 10, ramp);
  ClearTemperatureChart();
  const struct {
    double x;
    int record;
    const char* prefix;
  } cases[] = {{4.9996, 5, "#    6 T="}, {4.998, 4, "#    5 T="}, {0.0004, 0, "#    1 T="}};
  for (const auto& c : cases) {
    SetCursorSnap(idMonitor, mainctl::kChart, 1, 0);
    SetGraphCursor(idMonitor, mainctl::kChart, 1, c.x, 0.0);
    // Called directly instead of firing a commit event, so the readout is worked out from exactly
    // the x set above.
    updateCursorLocation();
    // Only a position just short of the next record is rounded up: 4.9996 lacks 0.0004 and counts
    // as 5, while 4.998 lacks 0.002 and is cut to 4.
    EXPECT_EQ(cursor1X, c.record) << c.x;
    EXPECT_EQ(text(idMonitor, mainctl::kCursor1Readout).substr(0, 9), c.prefix) << c.x;
  }
}

TEST_F(Cursor, ReadoutsShowEveryChannelWithItsUnitAndErrorsAsCodes) {
  const struct {
    int model;
    // The unit letter, in either case, picks only the degree sign. The stored numbers are shown
    // unconverted: 20.1 stays 20.1 with 'F'.
    char unit;
    int position;
    std::string expected;
  } cases[] = {
      {1, 'C', 11, "#   12 T=E03  2024-01-31 12:11:00"},
      {2, 'c', 0, std::string("#    1 T= 20.0") + wDegree[0] + "  RH=E07  2024-01-31 12:00:00"},
      {9, 'F', 1,
       std::string("#    2 T1= 20.1") + wDegree[1] + "  T2= -5.2" + wDegree[1] + "  2024-01-31 12:01:00"},
      {10, 'f', 2,
       std::string("#    3 T1= 20.2") + wDegree[1] + "  T2= -5.4" + wDegree[1] + "  RH= 47.0" + wRhUnit +
           "  2024-01-31 12:02:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // Error values become codes from what exceeds 10000, so 10003 reads E03 and 10007 reads E07.
    // The channel formulas give -5.0 - 0.2 = -5.2 at record 1 and 45 + 2 = 47.0 at record 2.
    fill(c.model, 20, [&c](int ch, int i) {
      if (ch == 0) return c.model == 1 && i == 11 ? 10003.0 : 20.0 + i * 0.1;
      if (ch == 1) return -5.0 - i * 0.2;
      return c.model == 2 && i == 0 ? 10007.0 : 45.0 + i;
    });
    // Must be set before the cursor moves, since that move writes the readout being checked.
    replyFields.eUnit = c.unit;
    setWindow(0, 100);
    moveCursor(2, c.position);
    EXPECT_EQ(text(idMonitor, mainctl::kCursor2Readout), c.expected);
  }
}

TEST_F(Cursor, NoRecordUnderTheCursorGivesAnEmptyReadoutAndNoRecordsKeepThem) {
  fill(1, 10, ramp);
  setWindow(0, 100);
  moveCursor(1, 4);
  ASSERT_FALSE(text(idMonitor, mainctl::kCursor1Readout).empty());
  // The window starts after the last record: nothing is plotted and the cursor stands on none.
  setWindow(20, 100);
  ASSERT_EQ(chartPlots(), 0);
  SetGraphCursor(idMonitor, mainctl::kChart, 1, 3.0, 0.0);
  FireCtrlEvent(idMonitor, mainctl::kChart, EVENT_COMMIT);
  // Offset 20 plus position 3 gives 23, beyond the ten records. The index is kept as it is and the
  // readout is emptied.
  EXPECT_EQ(cursor1X, 23);
  EXPECT_EQ(text(idMonitor, mainctl::kCursor1Readout), "");

  SetCtrlVal(idMonitor, mainctl::kCursor2Readout, "kept");
  // With no records at all the update leaves the readouts alone, unlike a cursor that merely
  // stands past the last record.
  loggedData.loggedLength = 0;
  FireCtrlEvent(idMonitor, mainctl::kChart, EVENT_COMMIT);
  EXPECT_EQ(text(idMonitor, mainctl::kCursor2Readout), "kept");
}

}  // namespace

TEST_F(Cursor, ReadoutsNameTheChannelsInTheLanguageOfTheLanguageFile) {
  const std::string shown = langFilePath;
  // The literal is split before the digit 1 because a hex escape takes in every hex digit that
  // follows; joined, the 1 would become part of the last byte's escape.
  folder.write("Cursor.lng",
               "[MoreTexts]\nCursorTemp1 = \xE6\xB8\xA9\xE5\xBA\xA6"
               "1\nCursorTemp2 = B\nCursorRh = C\n");
  saveString(folder.file("Cursor.lng").c_str(), langFilePath);
  // Has to follow the change of path, so that the texts are taken from the new file. The same pair
  // of steps after the readout is copied restores the former language before anything is checked.
  resetMoreTexts();
  fill(10, 10, ramp);  // two temperatures and humidity
  setWindow(0, 100);
  moveCursor(1, 0);
  const std::string readout = text(idMonitor, mainctl::kCursor1Readout);
  saveString(shown.c_str(), langFilePath);
  resetMoreTexts();
  // A result of 0 from rfind() with start position 0 means that the readout begins with this text.
  EXPECT_EQ(readout.rfind("#    1 \xE6\xB8\xA9\xE5\xBA\xA6"
                          "1= 20.0",
                          0),
            0u)
      << readout;
  EXPECT_NE(readout.find(" B= "), std::string::npos) << readout;
  EXPECT_NE(readout.find(" C= "), std::string::npos) << readout;
  EXPECT_EQ(readout.find("T1="), std::string::npos) << readout;
}
