// SPDX-License-Identifier: GPL-3.0-or-later
// The main chart as a desktop user drives it: cursors that keep their records when the
// window moves, the keys that step the active cursor, zooming and panning with the mouse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/main_chart.h"
#include "views/views_fixture.h"

namespace {

class ChartNavigation : public ViewsPanel {
 protected:
  // The main window on screen (offscreen), so the chart has the size a user sees.
  void SetUp() override {
    ViewsPanel::SetUp();
    DisplayPanel(idMonitor);
    ProcessSystemEvents();
  }
  static double level(int, int i) { return 20.0 + (i % 50) * 0.1; }
  static std::string readout1() { return text(idMonitor, mainctl::kCursor1Readout); }
  static std::string readout2() { return text(idMonitor, mainctl::kCursor2Readout); }
  // "#" and a record number right-aligned in five characters, as a readout starts.
  static std::string format6(int number) {
    std::string digits = std::to_string(number);
    return "#" + std::string(5 - digits.size(), ' ') + digits;
  }
  // What is shown of the x axis, in window positions.
  struct View {
    double from = 0, to = 0;
    int zoomed = -1;
  };
  static View view() {
    View v;
    GetGraphXView(idMonitor, mainctl::kChart, v.from, v.to, v.zoomed);
    return v;
  }
};

TEST_F(ChartNavigation, CursorsKeepTheirRecordsWhenTheWindowMovesOverThem) {
  fill(1, 1000, level);
  setWindow(0, 200);
  moveCursor(1, 150);
  moveCursor(2, 30);
  ASSERT_EQ(cursor1X, 150);
  ASSERT_EQ(cursor2X, 30);
  const std::string record151 = readout1();

  // Record 150 stays in the window 100..299; record 30 leaves it, so cursor 2 keeps its place.
  setWindow(100, 200);
  EXPECT_EQ(cursor1X, 150);
  EXPECT_EQ(readout1(), record151);
  EXPECT_EQ(cursor2X, 130);
  double x = 0, y = 0;
  GetGraphCursor(idMonitor, mainctl::kChart, 1, x, y);
  EXPECT_EQ(x, 50.0);

  // A shorter window that still holds record 150.
  setWindow(100, 100);
  EXPECT_EQ(cursor1X, 150);
  EXPECT_EQ(cursor2X, 130);
}

TEST_F(ChartNavigation, KeysStepTheActiveCursorByRecordsPagesAndToTheWindowEnds) {
  fill(1, 1000, level);
  setWindow(100, 200);  // records 100..299, a page of 20
  moveCursor(1, 50);
  moveCursor(2, 10);
  const struct {
    int key;
    int cursor1, cursor2;  // records under the cursors afterwards
  } steps[] = {
      {VAL_KEY_RIGHT, 151, 110},     {VAL_KEY_LEFT, 150, 110},    {VAL_KEY_PAGE_DOWN, 170, 110},
      {VAL_KEY_PAGE_UP, 150, 110},   {VAL_KEY_PAGE_UP, 130, 110}, {VAL_KEY_PAGE_UP, 110, 110},
      {VAL_KEY_PAGE_UP, 100, 110},   {VAL_KEY_LEFT, 100, 110},    {VAL_KEY_END, 299, 110},
      {VAL_KEY_PAGE_DOWN, 299, 110}, {VAL_KEY_HOME, 100, 110},    {VAL_KEY_TAB, 100, 110},
      {VAL_KEY_RIGHT, 100, 111},     {VAL_KEY_END, 100, 299},     {VAL_KEY_BACKTAB, 100, 299},
      {VAL_KEY_PAGE_DOWN, 120, 299},
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    ASSERT_EQ(SendGraphKey(idMonitor, mainctl::kChart, s.key), 0);
    EXPECT_EQ(cursor1X, s.cursor1);
    EXPECT_EQ(cursor2X, s.cursor2);
    EXPECT_EQ(readout1().substr(0, 6), format6(s.cursor1 + 1));
    EXPECT_EQ(readout2().substr(0, 6), format6(s.cursor2 + 1));
  }
}

TEST_F(ChartNavigation, ZoomAndPanShowPartOfTheWindowWhileCursorsKeepTheirRecords) {
  fill(1, 1000, level);
  setWindow(0, 1000);
  moveCursor(1, 300);
  moveCursor(2, 700);
  const std::string before1 = readout1(), before2 = readout2();
  ASSERT_EQ(view().zoomed, 0);

  // Five notches in at record 500: the view narrows around it and stays inside the window.
  ASSERT_EQ(SendGraphWheel(idMonitor, mainctl::kChart, 500.0, 5), 0);
  View v = view();
  ASSERT_EQ(v.zoomed, 1);
  EXPECT_LT(v.to - v.from, 400.0);
  EXPECT_NEAR((500.0 - v.from) / (v.to - v.from), 0.5, 0.02) << "the record under the pointer stays there";
  EXPECT_EQ(cursor1X, 300);
  EXPECT_EQ(cursor2X, 700);
  EXPECT_EQ(readout1(), before1);
  EXPECT_EQ(readout2(), before2);
  // The eleven labels spread over what is shown (axis values count records from 1).
  int labels = 0;
  GetAxisItemCount(idMonitor, mainctl::kChart, labels);
  ASSERT_EQ(labels, 11);
  double first = 0, last = 0;
  std::string t;
  GetAxisItem(idMonitor, mainctl::kChart, 0, first, t);
  GetAxisItem(idMonitor, mainctl::kChart, 10, last, t);
  EXPECT_GE(first, v.from + 1.0);
  EXPECT_LE(last, v.to + 1.0);
  EXPECT_GT(last - first, 0.8 * (v.to - v.from));

  // Dragging off the cursors pans: the records move with the mouse, 50 to the left.
  ASSERT_EQ(SendGraphDrag(idMonitor, mainctl::kChart, 500.0, 450.0), 0);
  const View panned = view();
  EXPECT_NEAR(panned.from - v.from, 50.0, 1.0);
  EXPECT_NEAR(panned.to - panned.from, v.to - v.from, 1e-6);
  EXPECT_EQ(cursor1X, 300);
  EXPECT_EQ(cursor2X, 700);

  // A click in the zoomed view brings the nearer cursor to the record clicked.
  const double clicked = panned.from + 20.0;
  ASSERT_EQ(SendGraphDrag(idMonitor, mainctl::kChart, clicked, clicked), 0);
  EXPECT_EQ(cursor1X, static_cast<int>(clicked + 0.5));
  EXPECT_EQ(readout1().substr(0, 6), format6(cursor1X + 1));
  EXPECT_EQ(cursor2X, 700);

  // End takes the cursor to the window's last record and the view along.
  SendGraphKey(idMonitor, mainctl::kChart, VAL_KEY_END);
  EXPECT_EQ(cursor1X, 999);
  v = view();
  EXPECT_EQ(v.zoomed, 1);
  EXPECT_DOUBLE_EQ(v.to, 999.0);
  // Home shows the whole window first and leaves the cursor; pressed again it moves it.
  SendGraphKey(idMonitor, mainctl::kChart, VAL_KEY_HOME);
  EXPECT_EQ(view().zoomed, 0);
  EXPECT_EQ(cursor1X, 999);
  SendGraphKey(idMonitor, mainctl::kChart, VAL_KEY_HOME);
  EXPECT_EQ(cursor1X, 0);

  // A double click shows the whole window again, labels included.
  SendGraphWheel(idMonitor, mainctl::kChart, 200.0, 3);
  ASSERT_EQ(view().zoomed, 1);
  SendGraphDoubleClick(idMonitor, mainctl::kChart, 200.0);
  v = view();
  EXPECT_EQ(v.zoomed, 0);
  EXPECT_DOUBLE_EQ(v.from, 0.0);
  EXPECT_DOUBLE_EQ(v.to, 999.0);
  GetAxisItem(idMonitor, mainctl::kChart, 0, first, t);
  GetAxisItem(idMonitor, mainctl::kChart, 10, last, t);
  EXPECT_EQ(first, 1.0);
  EXPECT_EQ(last, 1000.0);

  // Turning the wheel out never shows more than the window.
  SendGraphWheel(idMonitor, mainctl::kChart, 200.0, 2);
  SendGraphWheel(idMonitor, mainctl::kChart, 200.0, -10);
  EXPECT_EQ(view().zoomed, 0);
}

TEST_F(ChartNavigation, ANewWindowShowsWholeAndANewScaleKeepsTheZoom) {
  fill(9, 1000, [](int c, int i) { return c == 0 ? 20.0 + (i % 7) : 18.0; });
  fLeftYScalEnable = 1;
  setWindow(0, 1000);
  SendGraphWheel(idMonitor, mainctl::kChart, 400.0, 4);
  const View zoomed = view();
  ASSERT_EQ(zoomed.zoomed, 1);
  ASSERT_EQ(FireMenuItem(scalMenuHandle, scalemenu::kTemp, idMonitor), 0);
  const View rescaled = view();
  EXPECT_EQ(rescaled.zoomed, 1);
  EXPECT_DOUBLE_EQ(rescaled.from, zoomed.from);
  EXPECT_DOUBLE_EQ(rescaled.to, zoomed.to);
  setWindow(100, 500);
  EXPECT_EQ(view().zoomed, 0);
}

}  // namespace
