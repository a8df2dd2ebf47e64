// SPDX-License-Identifier: GPL-3.0-or-later
// Graph and table controls on the real panels: plot handles, batched redraws, axes,
// offset and custom x labels, cursors moved by the program, the keyboard and the mouse,
// and tables written a column at a time.

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/panel_fixture.h"
#include "platform/ui/graph.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets/graph_control.h"
#include "platform/ui/widgets/table_control.h"

namespace {

// Panel numbers go to load() and control numbers to the UI calls. The tests rely on what these
// controls hold: the chart must have two cursors, which GraphTest::SetUp checks, and the histogram
// just one, so that asking it for cursor 2 fails.
constexpr int mainPanel = 1, chart = 15;
constexpr int tablePanel = 8, table = 2;
constexpr int statisticsPanel = 7, histogram = 20;

// One call of the callback. What d1 and d2 mean depends on the event; for a right click they are y
// and then x, in panel coordinates.
struct Seen {
  int control, event, d1, d2;
};
// Shared by the callback and the tests, and at file scope because a plain function pointer carries
// no state. It outlives each fixture, so SetUp empties it, and tests clear it between phases so
// that count() covers only what came since.
std::vector<Seen> seen;

// Leaves out the panel handle and the callback data, so events of the same control number on two
// panels could not be told apart here.
int record(int, int control, int event, void*, int d1, int d2) {
  seen.push_back({control, event, d1, d2});
  return 0;
}

int count(int event) {
  int n = 0;
  for (const Seen& s : seen) n += s.event == event ? 1 : 0;
  return n;
}

// What a callback saw apart from focus changes.
std::vector<Seen> withoutFocus() {
  // Clicking a control may also bring focus events, depending on where the focus was. Checks on
  // the exact number of events go through this copy, which also stays valid after seen is cleared.
  std::vector<Seen> out;
  for (const Seen& s : seen)
    if (s.event != EVENT_GOT_FOCUS && s.event != EVENT_LOST_FOCUS) out.push_back(s);
  return out;
}

// Panels whose chart and table callback records what it is called with.
class RecordingPanels : public PanelFixture {
 protected:
  // Runs before the derived fixtures load their panels, so the callback is registered by then, and
  // events left by an earlier test are gone.
  void SetUp() override {
    PanelFixture::SetUp();
    seen.clear();
    RegisterCallback("mDataChartCallBack", record);
  }
};

// The main panel on screen (offscreen), so the chart has a size and draws for real.
class GraphTest : public RecordingPanels {
 protected:
  // A fatal assertion leaves only this function, but GoogleTest then skips the test body, so the
  // tests can use h and g without checking them again.
  void SetUp() override {
    RecordingPanels::SetUp();
    h = load(mainPanel);
    ASSERT_GT(h, 0);
    DisplayPanel(h);
    g = widgetOf<GraphControl>(h, chart);
    ASSERT_NE(g, nullptr);
    // The item counts and the tests that move cursor 2 depend on this number.
    ASSERT_EQ(g->cursorCount(), 2);
    // Lets the show, the layout and any queued redraw finish, so pixel positions are real and a
    // redraw count started in a test begins at zero.
    QApplication::processEvents();
  }
  // Pixel of a plot point of the left axis.
  QPoint pixelOf(double x, double y) const {
    // Uses the axis ranges as they are now, in widget coordinates. After plotting, the ranges are
    // stale until a redraw, so call RefreshGraph or process events first.
    return QPointF(g->xAxis->coordToPixel(x), g->yAxis->coordToPixel(y)).toPoint();
  }
  int h = 0;
  GraphControl* g = nullptr;
};

// Each value is computed from its index and not by adding up, so rounding errors do not pile up:
// ramp(10, 20.0, 0.5)[5] is 20 + 5 * 0.5 = 22.5. A step of 0 gives a flat curve.
std::vector<double> ramp(int n, double first, double step) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = first + i * step;
  return v;
}

// ---- plots and handles ---------------------------------------------------------

TEST_F(GraphTest, PlotsGetDistinctHandlesAndDeletionTakesOneAllOrNothingForStaleHandles) {
  // The curve, the marker, the text and the x/y curve are stored differently in the widget, yet
  // they draw their handles from one sequence and count alike as plots.
  const std::vector<double> y = ramp(50, 20.0, 0.1), x = ramp(50, 0.0, 1.0);
  const int curve = PlotY(h, chart, y.data(), 50, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0);
  const int point = PlotPoint(h, chart, 3, 20.3, VAL_SOLID_CIRCLE, 0xFF0000);
  const int text = PlotText(h, chart, 0, 20.0, "Temperature", "NIDialog", 0, VAL_TRANSPARENT);
  const int xy = PlotXY(h, chart, x.data(), y.data(), 50, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0x800080);
  for (int handle : {curve, point, text, xy}) EXPECT_GT(handle, 0);
  EXPECT_EQ(std::set<int>({curve, point, text, xy}).size(), 4u);
  int n = 0;
  GetGraphPlotCount(h, chart, n);
  EXPECT_EQ(n, 4);
  const int cursorItems = 4;  // two lines, two tracers
  // Only the text becomes a plot item, which makes 4 + 1 = 5; curves and markers are plottables
  // and do not show up in this count.
  EXPECT_EQ(g->itemCount(), cursorItems + 1);

  EXPECT_EQ(DeleteGraphPlot(h, chart, curve, VAL_DELAYED_DRAW), 0);
  EXPECT_EQ(DeleteGraphPlot(h, chart, curve, VAL_IMMEDIATE_DRAW), 0);  // stale: no-op
  EXPECT_EQ(DeleteGraphPlot(h, chart, text, VAL_DELAYED_DRAW), 0);
  GetGraphPlotCount(h, chart, n);
  // Two of the four plots are gone, the curve and the text. The second delete of the curve neither
  // failed nor took another plot with it.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(g->itemCount(), cursorItems);

  EXPECT_EQ(DeleteGraphPlot(h, chart, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW), 0);
  GetGraphPlotCount(h, chart, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(g->plottableCount(), 0);
  EXPECT_EQ(g->itemCount(), cursorItems);  // the cursors survive
  // This handle went with VAL_ALL_PLOTS, so deleting it is accepted and does nothing, even on an
  // empty chart.
  EXPECT_EQ(DeleteGraphPlot(h, chart, xy, VAL_DELAYED_DRAW), 0);

  // Handles are not reused, so a stale handle never hits a newer plot.
  const int again = PlotY(h, chart, y.data(), 50, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  // A larger handle also shows that emptying the chart does not start the numbering again.
  EXPECT_GT(again, xy);
  EXPECT_EQ(DeleteGraphPlot(h, chart, xy, VAL_DELAYED_DRAW), 0);
  GetGraphPlotCount(h, chart, n);
  EXPECT_EQ(n, 1);
}

TEST_F(GraphTest, BadArgumentsAreRefused) {
  const double y[] = {1, 2, 3};
  // Each call below has one thing wrong and the rest valid, so the error code can be tied to that
  // argument.
  EXPECT_EQ(PlotY(h + 1000, chart, y, 3, VAL_THIN_LINE, 0, 0, 0), UIE_BAD_PANEL);
  EXPECT_EQ(PlotY(h, 25, y, 3, VAL_THIN_LINE, 0, 0, 0), UIE_BAD_CONTROL);  // a numeric
  EXPECT_EQ(PlotY(h, chart, nullptr, 3, VAL_THIN_LINE, 0, 0, 0), UIE_BAD_VALUE);
  EXPECT_EQ(PlotY(h, chart, y, 0, VAL_THIN_LINE, 0, 0, 0), UIE_BAD_VALUE);
  // Here 7 is passed as the plot style and is not one the control accepts.
  EXPECT_EQ(PlotY(h, chart, y, 3, 7, 0, 0, 0), UIE_BAD_VALUE);
  EXPECT_EQ(PlotXY(h, chart, nullptr, y, 3, VAL_THIN_LINE, 0, 0, 0), UIE_BAD_VALUE);
  // A manual range needs two different ends; 5 to 5 would have no width to scale by.
  EXPECT_EQ(SetAxisRange(h, chart, VAL_MANUAL, 5, 5, VAL_NO_CHANGE, 0, 0), UIE_BAD_VALUE);
  double x = 0, v = 0;
  // Cursor numbers start at 1 and this chart has two, so 3 and 0 are the nearest numbers outside
  // on either side.
  EXPECT_EQ(GetGraphCursor(h, chart, 3, x, v), UIE_BAD_VALUE);
  EXPECT_EQ(GetGraphCursor(h, chart, 0, x, v), UIE_BAD_VALUE);
  EXPECT_EQ(DeleteGraphPlot(h, 25, VAL_ALL_PLOTS, VAL_DELAYED_DRAW), UIE_BAD_CONTROL);
}

TEST_F(GraphTest, ThousandsOfMarkersShareOnePlottableAndOneCanBeDeleted) {
  std::vector<int> markers;
  // Each marker has its own x, equal to i, so its place in the sorted data is also i. That is what
  // the index checks after the deletion rely on.
  for (int i = 0; i < 2000; ++i)
    markers.push_back(PlotPoint(h, chart, i, 20.0 + i % 7, VAL_SOLID_CIRCLE, 0xFF0000));
  PlotPoint(h, chart, 5, 1.0, VAL_SOLID_CIRCLE, 0x0000FF);  // another colour: a second set
  RefreshGraph(h, chart);
  // Markers that look the same share one graph, so 2001 points need two plottables and not 2001.
  // The red one was created first and is therefore plottable 0.
  ASSERT_EQ(g->plottableCount(), 2);
  auto* red = qobject_cast<QCPGraph*>(g->plottable(0));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->data()->size(), 2000);
  EXPECT_EQ(red->scatterStyle().shape(), QCPScatterStyle::ssDisc);
  EXPECT_EQ(red->lineStyle(), QCPGraph::lsNone);

  DeleteGraphPlot(h, chart, markers[10], VAL_IMMEDIATE_DRAW);
  // Deleting one handle takes one point out of the shared graph: 10 is gone, 9 keeps its place,
  // and 11 has moved down to index 10.
  ASSERT_EQ(red->data()->size(), 1999);
  EXPECT_EQ(red->data()->at(10)->key, 11.0);
  EXPECT_EQ(red->data()->at(9)->key, 9.0);
}

// ---- redraw --------------------------------------------------------------------

TEST_F(GraphTest, PlottingRedrawsOnceLaterDeferredDeletesWaitAndImmediateOnesDrawAtOnce) {
  // Counts the redraws that really ran, not those asked for. SetUp has already processed the
  // events, so none is left over from showing the panel.
  QSignalSpy replots(g, &QCustomPlot::afterReplot);
  const std::vector<double> y = ramp(16000, 0.0, 0.01);

  // A whole chart: markers, three curves and their legends make one redraw.
  DeleteGraphPlot(h, chart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  for (int i = 0; i < 20; ++i) PlotPoint(h, chart, i * 100, 5.0, VAL_SOLID_CIRCLE, 0xFF0000);
  for (int c = 0; c < 3; ++c) {
    // Each plot belongs to the y axis that is active when it is made. The third curve goes to the
    // right one, so the single redraw has to cover both axes.
    SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, c == 2 ? VAL_RIGHT_YAXIS : VAL_LEFT_YAXIS);
    // Three blocks of 5333 read 15999 values, which stays inside the 16000 of y.
    PlotY(h, chart, y.data() + c * 5333, 5333, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0);
    PlotText(h, chart, 0, y[c * 5333], "legend", "NIDialog", 0, VAL_TRANSPARENT);
  }
  SetGraphXOffset(h, chart, 1);
  SetAxisRange(h, chart, VAL_NO_CHANGE, 0, 0, VAL_AUTOSCALE, 0, 0);
  // Plotting only queues a redraw for the event loop. Nothing is drawn before processEvents,
  // however many calls came before it.
  EXPECT_EQ(replots.count(), 0);
  QApplication::processEvents();
  EXPECT_EQ(replots.count(), 1);

  replots.clear();
  DeleteGraphPlot(h, chart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  QApplication::processEvents();
  // A delayed delete does not even queue a redraw, so the old picture would stay on screen until
  // something else draws.
  EXPECT_EQ(replots.count(), 0);
  RefreshGraph(h, chart);
  // RefreshGraph draws before it returns; no events are processed between the call and this check.
  EXPECT_EQ(replots.count(), 1);

  replots.clear();
  // This leaves a redraw queued, which the immediate delete must use up. Otherwise the chart would
  // be drawn twice, the second time for nothing.
  const int handle = PlotY(h, chart, y.data(), 100, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  DeleteGraphPlot(h, chart, handle, VAL_IMMEDIATE_DRAW);
  EXPECT_EQ(replots.count(), 1);
  QApplication::processEvents();  // the pending redraw was done by the immediate one
  EXPECT_EQ(replots.count(), 1);
}

// ---- styles --------------------------------------------------------------------

TEST_F(GraphTest, StylesMapToLinesDotsAndBars) {
  const double y[] = {1, 4, 2};
  PlotY(h, chart, y, 3, VAL_THIN_LINE, VAL_SMALL_SOLID_SQUARE, VAL_DASH, 0x000000);
  PlotY(h, chart, y, 3, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0x800080);
  // The centres are 1.2 apart, and the bar width is taken from that spacing.
  const double centres[] = {19.6, 20.8, 22.0, 23.2, 24.4};
  // Integer heights beside double positions: x and y may have different element types.
  const int counts[] = {3, 0, 7, 2, 1};
  PlotXY(h, chart, centres, counts, 5, VAL_VERTICAL_BAR, VAL_NO_POINT, VAL_SOLID, 0xFF0000);
  // The plottables are in the order of the calls, so the indexes 0, 1 and 2 below pick the line,
  // the dotted curve and the bars. The assertion keeps those lookups in range.
  ASSERT_EQ(g->plottableCount(), 3);

  auto* line = qobject_cast<QCPGraph*>(g->plottable(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->lineStyle(), QCPGraph::lsLine);
  EXPECT_TRUE(line->scatterStyle().isNone());  // a thin line has no dots
  EXPECT_EQ(line->pen().style(), Qt::DashLine);

  auto* dotted = qobject_cast<QCPGraph*>(g->plottable(1));
  ASSERT_NE(dotted, nullptr);
  EXPECT_EQ(dotted->lineStyle(), QCPGraph::lsLine);
  EXPECT_EQ(dotted->scatterStyle().shape(), QCPScatterStyle::ssSquare);
  EXPECT_EQ(dotted->pen().color(), QColor(0x80, 0x00, 0x80));

  auto* bars = qobject_cast<QCPBars*>(g->plottable(2));
  ASSERT_NE(bars, nullptr);
  EXPECT_NEAR(bars->width(), 1.2, 1e-9);  // neighbours touch
  // The class with a count of 0 keeps its bar, so bar indexes match the array indexes and index 2
  // holds the 7.
  ASSERT_EQ(bars->data()->size(), 5);
  EXPECT_EQ(bars->data()->at(2)->value, 7.0);
  EXPECT_EQ(bars->brush().color(), QColor(0xFF, 0, 0));
}

TEST_F(GraphTest, PointMarksOfDenseCurvesAreThinnedToAFewPixelsApart) {
  const std::vector<double> y = ramp(16000, 20.0, 0.001);
  // Only the first 50 values are drawn, which puts the points far enough apart for a mark on each
  // one.
  PlotY(h, chart, y.data(), 50, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0);
  RefreshGraph(h, chart);
  auto* sparse = qobject_cast<QCPGraph*>(g->plottable(0));
  ASSERT_NE(sparse, nullptr);
  EXPECT_EQ(sparse->scatterSkip(), 0);  // every point marked

  DeleteGraphPlot(h, chart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  PlotY(h, chart, y.data(), 16000, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0);
  RefreshGraph(h, chart);
  auto* dense = qobject_cast<QCPGraph*>(g->plottable(0));
  ASSERT_NE(dense, nullptr);
  // 16000 points leave 15999 gaps. If the plot were 800 pixels wide, that is about 0.05 pixels a
  // gap, so marks 3 pixels apart need every 60th point, a scatterSkip of 59.
  const double pixelsPerPoint = g->axisRect()->width() / 15999.0;
  // About 3 pixels apart (the plot area may have changed width with the new tick labels).
  EXPECT_GE((dense->scatterSkip() + 1) * pixelsPerPoint, 2.9);
  // The upper bound uses the skip without the + 1, so rounding up to a whole number of points is
  // still accepted.
  EXPECT_LT(dense->scatterSkip() * pixelsPerPoint, 3.1);
  EXPECT_EQ(dense->data()->size(), 16000);  // the line still goes through every point
}

TEST_F(GraphTest, TextsStandAtTheirPointWithTheirColoursAndOptionalBackground) {
  // A text takes the y axis that is active when it is plotted and keeps it; switching back to the
  // left axis afterwards must not move it.
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  PlotText(h, chart, 0, 55.0, "Humidity", "NoSuchFontFamily", 0x0000FF, VAL_TRANSPARENT);
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  PlotText(h, chart, 3, 21.5, "T", "", 0x000000, 0xFFFF00);
  // The item list also holds the lines and tracers of the cursors, so the texts are picked out by
  // type. They keep the order in which they were plotted.
  std::vector<QCPItemText*> texts;
  for (int i = 0; i < g->itemCount(); ++i)
    if (auto* t = qobject_cast<QCPItemText*>(g->item(i))) texts.push_back(t);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text(), "Humidity");
  EXPECT_EQ(texts[0]->position->valueAxis(), g->yAxis2);
  EXPECT_EQ(texts[0]->position->coords(), QPointF(0, 55.0));
  EXPECT_EQ(texts[0]->color(), QColor(0, 0, 0xFF));
  EXPECT_EQ(texts[0]->brush().style(), Qt::NoBrush);
  // An unknown font family falls back to the one of the graph itself.
  EXPECT_EQ(texts[0]->font().family(), g->font().family());
  EXPECT_EQ(texts[1]->position->valueAxis(), g->yAxis);
  EXPECT_EQ(texts[1]->brush().color(), QColor(0xFF, 0xFF, 0));
}

// ---- axes ------------------------------------------------------------------------

TEST_F(GraphTest, EachYAxisAutoscalesToItsPlotsOrKeepsAFixedRange) {
  // The last of 100 points is 99 steps from the first: 21.7 + 99 * 0.036 = 25.264, and for the
  // humidity 40 + 99 * 0.2 = 59.8.
  const std::vector<double> temperature = ramp(100, 21.7, 0.036);  // up to 25.264
  const std::vector<double> humidity = ramp(100, 40.0, 0.2);       // up to 59.8
  PlotY(h, chart, temperature.data(), 100, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  PlotY(h, chart, humidity.data(), 100, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0x0000FF);
  RefreshGraph(h, chart);
  // Autoscaling fits the data exactly, with no margin. Without x values the points stand at 0 to
  // 99.
  EXPECT_DOUBLE_EQ(g->xAxis->range().lower, 0.0);
  EXPECT_DOUBLE_EQ(g->xAxis->range().upper, 99.0);
  EXPECT_DOUBLE_EQ(g->yAxis->range().lower, 21.7);
  EXPECT_NEAR(g->yAxis->range().upper, 25.264, 1e-9);
  EXPECT_DOUBLE_EQ(g->yAxis2->range().lower, 40.0);
  EXPECT_NEAR(g->yAxis2->range().upper, 59.8, 1e-9);

  // A fixed range on the active (right) axis leaves the left one scaling.
  SetAxisRange(h, chart, VAL_NO_CHANGE, 0, 0, VAL_MANUAL, 0, 100);
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  const std::vector<double> warmer = ramp(100, 30.0, 0.1);
  PlotY(h, chart, warmer.data(), 100, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  RefreshGraph(h, chart);
  EXPECT_EQ(g->yAxis2->range(), QCPRange(0, 100));
  // The left axis now spans both of its curves, so its top is the end of the warmer one: 30 + 99 *
  // 0.1 = 39.9.
  EXPECT_NEAR(g->yAxis->range().upper, 39.9, 1e-9);

  // The left axis fixed from extremes, as a chosen scaling does; then back to autoscale.
  SetAxisRange(h, chart, VAL_MANUAL, 19.0, 25.0, VAL_MANUAL, 21, 26);
  RefreshGraph(h, chart);
  EXPECT_EQ(g->xAxis->range(), QCPRange(19.0, 25.0));
  EXPECT_EQ(g->yAxis->range(), QCPRange(21, 26));
  SetAxisRange(h, chart, VAL_AUTOSCALE, 0, 0, VAL_AUTOSCALE, 0, 0);
  RefreshGraph(h, chart);
  // The first temperature curve is still plotted, so its lowest value is the bottom again.
  // Autoscale reached only the active left axis; the right one keeps its fixed 0 to 100.
  EXPECT_DOUBLE_EQ(g->yAxis->range().lower, 21.7);
  EXPECT_EQ(g->yAxis2->range(), QCPRange(0, 100));
}

TEST_F(GraphTest, AxisRangeReadsBackTheModeAndRangeOfTheActiveAxis) {
  // The x range is set while the right axis is active and read while the left one is, which shows
  // that x is shared and each y axis stores its own range.
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  ASSERT_EQ(SetAxisRange(h, chart, VAL_MANUAL, -2.5, 7.0, VAL_MANUAL, 0, 100), 0);
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  ASSERT_EQ(SetAxisRange(h, chart, VAL_NO_CHANGE, 0, 0, VAL_MANUAL, -6, 26), 0);
  // Starting at -1 makes sure that the modes checked below were really written by the call.
  int xMode = -1, yMode = -1;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  ASSERT_EQ(GetAxisRange(h, chart, xMode, xMin, xMax, yMode, yMin, yMax), 0);
  EXPECT_EQ(xMode, VAL_MANUAL);
  EXPECT_EQ(xMin, -2.5);
  EXPECT_EQ(xMax, 7.0);
  EXPECT_EQ(yMode, VAL_MANUAL);
  EXPECT_EQ(yMin, -6.0);
  EXPECT_EQ(yMax, 26.0);
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  ASSERT_EQ(GetAxisRange(h, chart, xMode, xMin, xMax, yMode, yMin, yMax), 0);
  // Only the active axis was switched since the last read, so 0 to 100 was kept for the right axis
  // while the left one was set to -6 to 26.
  EXPECT_EQ(yMin, 0.0);
  EXPECT_EQ(yMax, 100.0);
  ASSERT_EQ(SetAxisRange(h, chart, VAL_AUTOSCALE, 0, 0, VAL_AUTOSCALE, 0, 0), 0);
  ASSERT_EQ(GetAxisRange(h, chart, xMode, xMin, xMax, yMode, yMin, yMax), 0);
  EXPECT_EQ(xMode, VAL_AUTOSCALE);
  EXPECT_EQ(yMode, VAL_AUTOSCALE);
  EXPECT_EQ(GetAxisRange(h, 25, xMode, xMin, xMax, yMode, yMin, yMax), UIE_BAD_CONTROL);
}

TEST_F(GraphTest, XAxisShowsPositionsPlusOffsetOrTheCustomLabels) {
  // 50 flat points at positions 0 to 49, which are records 951 to 1000 once the offset is set.
  const std::vector<double> y = ramp(50, 20.0, 0.0);
  // As a redraw does: labels first (in record numbers), offset afterwards.
  ClearAxisItems(h, chart);
  // Labels are keyed by record number and placed at record minus offset: 951, 956 and 1000 end up
  // at 0, 5 and 49. They go in before the offset is known, so the positions must be worked out
  // again when it changes.
  InsertAxisItem(h, chart, 951, "10:00:00");
  InsertAxisItem(h, chart, 956, "10:05:00");
  InsertAxisItem(h, chart, 1000, "10:49:00");
  SetGraphXOffset(h, chart, 951);
  PlotY(h, chart, y.data(), 50, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  RefreshGraph(h, chart);

  const QVector<double> ticks = g->xAxis->tickVector();
  const QVector<QString> labels = g->xAxis->tickVectorLabels();
  ASSERT_FALSE(ticks.isEmpty());
  // In the numeric mode a tick at position 10 reads 961; the custom labels are stored but not
  // shown.
  for (int i = 0; i < ticks.size(); ++i)
    EXPECT_EQ(labels[i].toDouble(), ticks[i] + 951) << labels[i].toStdString();

  SetXLabelMode(h, chart, 1);
  RefreshGraph(h, chart);
  // The type of the ticker tells which mode is on: the cast gives null while the axis shows
  // numbers.
  auto text = qSharedPointerDynamicCast<QCPAxisTickerText>(g->xAxis->ticker());
  ASSERT_FALSE(text.isNull());
  const QMap<double, QString> expected{{0.0, "10:00:00"}, {5.0, "10:05:00"}, {49.0, "10:49:00"}};
  EXPECT_EQ(text->ticks(), expected);
  EXPECT_EQ(g->xAxis->tickVectorLabels().first(), "10:00:00");

  // A new offset moves the labels with their records.
  SetGraphXOffset(h, chart, 901);
  // 951 - 901 = 50. There is no RefreshGraph in between, so setting the offset alone has to move
  // the labels.
  EXPECT_EQ(text->ticks().firstKey(), 50.0);

  SetXLabelMode(h, chart, 0);
  RefreshGraph(h, chart);
  // The axis has a different ticker now, but text still shares ownership of the old one, so it can
  // be looked at below.
  EXPECT_TRUE(qSharedPointerDynamicCast<QCPAxisTickerText>(g->xAxis->ticker()).isNull());
  ClearAxisItems(h, chart);
  EXPECT_TRUE(text->ticks().isEmpty());
}

// ---- cursors ---------------------------------------------------------------------

TEST_F(GraphTest, SnappingCursorsStandOnPlottedPointsAndFollowRedraws) {
  const std::vector<double> y = ramp(10, 20.0, 0.5);
  const int curve = PlotY(h, chart, y.data(), 10, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0);
  SetCursorSnap(h, chart, 1, 1);
  EXPECT_EQ(SetGraphCursor(h, chart, 1, 4.6, 0.0), 0);
  double x = 0, v = 0;
  GetGraphCursor(h, chart, 1, x, v);
  // 4.6 is nearest to point 5, whose value is 20 + 5 * 0.5 = 22.5. The y of 0.0 passed in gives
  // way to the value of the point.
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(v, 22.5);
  int plot = 0, index = 0;
  GetGraphCursorIndex(h, chart, 1, plot, index);
  EXPECT_EQ(plot, curve);
  EXPECT_EQ(index, 5);

  // A redraw takes the plots away and draws a shorter window: the cursor lands on its end.
  DeleteGraphPlot(h, chart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  GetGraphCursorIndex(h, chart, 1, plot, index);
  // With no plots left there is nothing to stand on, which is reported as -1 for both plot and
  // index and not as an error.
  EXPECT_EQ(plot, -1);
  EXPECT_EQ(index, -1);
  const int shorter = PlotY(h, chart, y.data(), 3, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  GetGraphCursor(h, chart, 1, x, v);
  // The shorter curve has points 0, 1 and 2, so the cursor that stood at 5 goes to the nearest one
  // left, 2. Plotting alone does this; the program does not set the cursor again.
  EXPECT_EQ(x, 2.0);
  GetGraphCursorIndex(h, chart, 1, plot, index);
  EXPECT_EQ(plot, shorter);

  // Unsorted x: the point index counts in order of x; y is the point's own value.
  const double xs[] = {3, 1, 2};
  SetCtrlAttribute(h, chart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  DeleteGraphPlot(h, chart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  // Pairs with xs as (3, 70), (1, 50) and (2, 60). In order of x that is 1, 2, 3, so the point at
  // x = 1 has index 0 although it is element 1 of the arrays.
  const double rh[] = {70, 50, 60};
  PlotXY(h, chart, xs, rh, 3, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  SetGraphCursor(h, chart, 2, 1.2, 0.0);
  GetGraphCursor(h, chart, 2, x, v);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(v, 50.0);
  GetGraphCursorIndex(h, chart, 2, plot, index);
  EXPECT_EQ(index, 0);

  // Without snapping the cursor stands where it is put.
  SetCursorSnap(h, chart, 1, 0);
  SetGraphCursor(h, chart, 1, 4.6, 7.0);
  GetGraphCursor(h, chart, 1, x, v);
  EXPECT_EQ(x, 4.6);
  EXPECT_EQ(v, 7.0);
  GetGraphCursorIndex(h, chart, 1, plot, index);
  // A cursor that does not snap belongs to no plot, even with a curve on the chart.
  EXPECT_EQ(plot, -1);
}

TEST_F(GraphTest, ArrowKeysStepTheChosenCursorOnePointAndCommitEachMove) {
  const std::vector<double> y = ramp(10, 20.0, 1.0);
  PlotY(h, chart, y.data(), 10, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0);
  // Both cursors start inside the curve, with room to move right before the last point, 9.
  SetGraphCursor(h, chart, 1, 3, 0);
  SetGraphCursor(h, chart, 2, 8, 0);
  EXPECT_EQ(count(EVENT_COMMIT), 0);  // the program's own moves are silent
  // Key events need the focus, and the window has to be active for hasFocus() to be true. The
  // change arrives through the event loop, so it is processed before the check.
  g->window()->activateWindow();
  g->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(g->hasFocus());
  seen.clear();

  double x1 = 0, x2 = 0, v = 0;
  QTest::keyClick(g, Qt::Key_Right);
  GetGraphCursor(h, chart, 1, x1, v);
  EXPECT_EQ(x1, 4.0);
  EXPECT_EQ(v, 24.0);
  EXPECT_EQ(count(EVENT_COMMIT), 1);
  // From point 4 only four of the six presses can move the cursor. With the one step to the right
  // that makes 5 commits.
  for (int i = 0; i < 6; ++i) QTest::keyClick(g, Qt::Key_Left);
  GetGraphCursor(h, chart, 1, x1, v);
  EXPECT_EQ(x1, 0.0);
  EXPECT_EQ(count(EVENT_COMMIT), 5);  // no move at the first point, no event

  // Tab chooses cursor 2 before it leaves the graph.
  QTest::keyClick(g, Qt::Key_Tab);
  EXPECT_TRUE(g->hasFocus());
  QTest::keyClick(g, Qt::Key_Right);
  QTest::keyClick(g, Qt::Key_Right);
  GetGraphCursor(h, chart, 1, x1, v);
  GetGraphCursor(h, chart, 2, x2, v);
  EXPECT_EQ(x1, 0.0);
  // The first press moves it from 8 to 9 and the second does nothing, so the total rises only from
  // 5 to 6.
  EXPECT_EQ(x2, 9.0);  // stops at the last point
  EXPECT_EQ(count(EVENT_COMMIT), 6);
  // Shift+Tab goes back to cursor 1, as the next step shows by moving it from 0 to 1.
  QTest::keyClick(g, Qt::Key_Tab, Qt::ShiftModifier);
  QTest::keyClick(g, Qt::Key_Right);
  GetGraphCursor(h, chart, 1, x1, v);
  EXPECT_EQ(x1, 1.0);
  for (const Seen& s : seen) EXPECT_EQ(s.control, chart);
}

TEST_F(GraphTest, DraggingACursorCommitsOnceWhenReleasedAndRightClicksOnlyReport) {
  const std::vector<double> y = ramp(20, 20.0, 0.0);  // flat: snapping by x alone
  PlotY(h, chart, y.data(), 20, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID, 0);
  SetGraphCursor(h, chart, 1, 5, 0);
  SetGraphCursor(h, chart, 2, 15, 0);
  RefreshGraph(h, chart);
  seen.clear();

  // Press on cursor 2, drag over several points, release near point 11.
  QTest::mousePress(g, Qt::LeftButton, {}, pixelOf(15, 20.0));
  // Moves to 14.6, 13.8, 13.0, 12.2 and 11.4 and stops there, since 10.6 is below the limit. The
  // nearest point to 11.4 is 11.
  for (double px = 14.6; px >= 11.2; px -= 0.8) QTest::mouseMove(g, pixelOf(px, 20.5));
  double x = 0, v = 0;
  GetGraphCursor(h, chart, 2, x, v);
  EXPECT_EQ(x, 11.0);  // follows the mouse while held
  EXPECT_EQ(count(EVENT_COMMIT), 0);
  QTest::mouseRelease(g, Qt::LeftButton, {}, pixelOf(11.2, 20.5));
  EXPECT_EQ(count(EVENT_COMMIT), 1);
  EXPECT_EQ(count(EVENT_LEFT_CLICK), 1);
  // One commit and one click for the whole drag, and no further event of another kind for the
  // moves in between.
  EXPECT_EQ(withoutFocus().size(), 2u);
  GetGraphCursor(h, chart, 1, x, v);
  EXPECT_EQ(x, 5.0);

  // A click beside the cursors brings the nearer one (cursor 1 at 5) to point 7.
  seen.clear();
  QTest::mouseClick(g, Qt::LeftButton, {}, pixelOf(6.8, 21.0));
  GetGraphCursor(h, chart, 1, x, v);
  // Cursor 1 at 5 is 1.8 away from the click and cursor 2 at 11 is 4.2 away, so cursor 1 comes and
  // snaps to 7.
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(count(EVENT_COMMIT), 1);

  // Pressing and releasing on a cursor without moving it commits nothing.
  seen.clear();
  QTest::mouseClick(g, Qt::LeftButton, {}, pixelOf(7, 20.0));
  EXPECT_EQ(count(EVENT_COMMIT), 0);
  EXPECT_EQ(count(EVENT_LEFT_CLICK), 1);

  // A right click is reported once, in panel coordinates, and moves no cursor.
  seen.clear();
  const QPoint at = pixelOf(2, 20.0);
  QTest::mouseClick(g, Qt::RightButton, {}, at);
  const std::vector<Seen> events = withoutFocus();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, EVENT_RIGHT_CLICK);
  // The event data are relative to the panel window and not to the graph, and the row comes first:
  // d1 is y, d2 is x.
  const QPoint inPanel = g->mapTo(g->window(), at);
  EXPECT_EQ(events[0].d1, inPanel.y());
  EXPECT_EQ(events[0].d2, inPanel.x());
  GetGraphCursor(h, chart, 1, x, v);
  EXPECT_EQ(x, 7.0);
}

TEST_F(GraphTest, SnappingPicksTheCurveNearestTheClick) {
  // Both curves have a point at every x from 0 to 9, so only the height of the click can decide
  // between them.
  const std::vector<double> low = ramp(10, 10.0, 0.0), high = ramp(10, 90.0, 0.0);
  PlotY(h, chart, low.data(), 10, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  const int upper = PlotY(h, chart, high.data(), 10, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  // Parked at the two ends so that the click at 3.1 is clearly nearer to cursor 1.
  SetGraphCursor(h, chart, 1, 0, 0);
  SetGraphCursor(h, chart, 2, 9, 0);
  RefreshGraph(h, chart);
  QTest::mouseClick(g, Qt::LeftButton, {}, pixelOf(3.1, 80.0));
  double x = 0, v = 0;
  GetGraphCursor(h, chart, 1, x, v);
  // The click at 80 is 10 below the upper curve and 70 above the lower one, so the cursor takes
  // point 3 of the upper one, at 90.
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(v, 90.0);
  int plot = 0, index = 0;
  GetGraphCursorIndex(h, chart, 1, plot, index);
  EXPECT_EQ(plot, upper);
}

TEST_F(GraphTest, OnlyTheUsersZoomIsReportedAndTheViewStaysInsideThePlot) {
  const std::vector<double> y = ramp(100, 20.0, 0.1);
  PlotY(h, chart, y.data(), 100, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0);
  SetGraphCursor(h, chart, 1, 10, 0);
  SetGraphCursor(h, chart, 2, 90, 0);
  RefreshGraph(h, chart);
  double from = 0, to = 0;
  int zoomed = -1;

  // Not zoomable: the wheel changes nothing.
  EXPECT_EQ(SendGraphWheel(h, chart, 50.0, 3), 0);
  GetGraphXView(h, chart, from, to, zoomed);
  EXPECT_EQ(zoomed, 0);
  EXPECT_EQ(count(EVENT_ZOOM), 0);

  // The program's own view changes are silent and kept inside what is plotted.
  SetGraphZoomable(h, chart, 1);
  // Views are asked for on data from 0 to 99. One that sticks out is shifted with its width kept,
  // so -30 to 10 becomes 0 to 40. One that is too narrow grows about its centre: 50 to 51 becomes
  // 48.5 to 52.5. A view that covers everything, or is empty like 40 to 40, shows the whole plot
  // and does not count as zoomed.
  const struct {
    double from, to;
    int zoomed;
    double shownFrom, shownTo;
  } views[] = {{20, 40, 1, 20, 40},     {-30, 10, 1, 0, 40},  {80, 130, 1, 49, 99},
               {50, 51, 1, 48.5, 52.5}, {-10, 200, 0, 0, 99}, {40, 40, 0, 0, 99}};
  for (const auto& v : views) {
    SetGraphXView(h, chart, v.from, v.to);
    GetGraphXView(h, chart, from, to, zoomed);
    EXPECT_EQ(zoomed, v.zoomed) << v.from << " " << v.to;
    EXPECT_DOUBLE_EQ(from, v.shownFrom) << v.from << " " << v.to;
    EXPECT_DOUBLE_EQ(to, v.shownTo) << v.from << " " << v.to;
  }
  EXPECT_EQ(count(EVENT_ZOOM), 0);

  // The user's wheel, middle-button drag and double click each report what they change.
  QApplication::processEvents();
  // The last view in the table showed the whole plot, and it has been drawn by now, so this pixel
  // lies inside the plot at x = 50.
  const QPoint mid = pixelOf(50, 25.0);
  // Qt counts 120 per wheel notch, so 240 is two notches. Each keeps 0.8 of the width, and 0.8 *
  // 0.8 gives the 0.64 checked below. It is still one event and one report.
  QWheelEvent in(mid, g->mapToGlobal(mid), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(g, &in);
  GetGraphXView(h, chart, from, to, zoomed);
  EXPECT_EQ(zoomed, 1);
  EXPECT_NEAR(to - from, 99 * 0.64, 1e-6);
  EXPECT_EQ(count(EVENT_ZOOM), 1);
  QApplication::processEvents();
  // The zoomed view was just drawn, so the pixels of the drag are worked out with the new range.
  const double before = from;
  QTest::mousePress(g, Qt::MiddleButton, {}, pixelOf(50, 25.0));
  QTest::mouseMove(g, pixelOf(40, 25.0));
  QTest::mouseRelease(g, Qt::MiddleButton, {}, pixelOf(40, 25.0));
  GetGraphXView(h, chart, from, to, zoomed);
  // Dragging the content from 50 back to 40 moves the view up by about 10; the tolerance allows
  // for positions rounded to whole pixels.
  EXPECT_NEAR(from - before, 10.0, 0.5);
  EXPECT_EQ(count(EVENT_ZOOM), 2);
  EXPECT_EQ(count(EVENT_COMMIT), 0) << "panning moves no cursor";
  QTest::mouseDClick(g, Qt::LeftButton, {}, pixelOf(60, 25.0));
  GetGraphXView(h, chart, from, to, zoomed);
  EXPECT_EQ(zoomed, 0);
  EXPECT_EQ(count(EVENT_ZOOM), 3);

  // Deleting the plots, or the program taking over the x axis, shows everything again.
  SetGraphXView(h, chart, 20, 40);
  // Even autoscale counts as taking over the x axis and drops the view the program had set.
  // Neither this nor the deletion below reports a zoom, so the count stays at 3.
  SetAxisRange(h, chart, VAL_AUTOSCALE, 0, 0, VAL_NO_CHANGE, 0, 0);
  GetGraphXView(h, chart, from, to, zoomed);
  EXPECT_EQ(zoomed, 0);
  SetGraphXView(h, chart, 20, 40);
  DeleteGraphPlot(h, chart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  GetGraphXView(h, chart, from, to, zoomed);
  EXPECT_EQ(zoomed, 0);
  EXPECT_EQ(count(EVENT_ZOOM), 3);
}

TEST_F(GraphTest, AOneCursorHistogramHasOnlyCursorOne) {
  // A second panel beside the main one. It is never displayed, so plotting and snapping must work
  // without it being on screen.
  const int s = load(statisticsPanel);
  ASSERT_GT(s, 0);
  const double centres[] = {19.6, 20.8, 22.0};
  const int counts[] = {3, 9, 2};
  SetAxisRange(s, histogram, VAL_MANUAL, 19.0, 23.0, VAL_MANUAL, 0, 10);
  PlotXY(s, histogram, centres, counts, 3, VAL_VERTICAL_BAR, VAL_NO_POINT, VAL_SOLID, 0xFF0000);
  SetGraphCursor(s, histogram, 1, 21.0, 0);
  double x = 0, v = 0;
  EXPECT_EQ(GetGraphCursor(s, histogram, 1, x, v), 0);
  // 21.0 is 0.2 from the bar at 20.8 and 1.0 from the one at 22.0; the cursor then reads that
  // bar's height, 9.
  EXPECT_DOUBLE_EQ(x, 20.8);
  EXPECT_EQ(v, 9.0);
  EXPECT_EQ(GetGraphCursor(s, histogram, 2, x, v), UIE_BAD_VALUE);
}

// ---- tables ----------------------------------------------------------------------

class TableTest : public RecordingPanels {
 protected:
  // Gives every test a table of 1000 rows and 6 columns, so row 1001 and column 7 are the first
  // ones outside. The panel is loaded but not displayed.
  void SetUp() override {
    RecordingPanels::SetUp();
    h = load(tablePanel);
    ASSERT_GT(h, 0);
    t = widgetOf<TableControl>(h, table);
    ASSERT_NE(t, nullptr);
    InsertTableRows(h, table, -1, 1000);
    SetCtrlAttribute(h, table, ATTR_NUM_COLUMNS, 6);
    QApplication::processEvents();
  }
  int h = 0;
  TableControl* t = nullptr;
};

TEST_F(TableTest, APageIsWrittenOneColumnBlockAtATime) {
  // Owns the characters that texts points to, so it has to stay alive and keep its size until the
  // column is written. Both vectors get their full size at once and are filled in place, which
  // keeps the pointers valid.
  std::vector<std::string> store(1000);
  std::vector<const char*> texts(1000);
  std::vector<int> numbers(1000);
  for (int i = 0; i < 1000; ++i) {
    store[i] = "12-31-2024 #" + std::to_string(i);
    // i counts from 0 and rows from 1, so the empty cells are in rows 100, 200 and so on.
    texts[i] = i % 100 == 99 ? nullptr : store[i].c_str();  // null: an empty cell
    numbers[i] = 12301 + i;
  }
  QSignalSpy changed(t->tableModel(), &QAbstractItemModel::dataChanged);
  EXPECT_EQ(SetTableCellRangeVals(h, table, 1, 1, 1000, numbers.data()), 0);
  EXPECT_EQ(SetTableCellRangeVals(h, table, 2, 1, 1000, texts.data()), 0);
  // One signal for each block of 1000 cells; one for each cell would make the view do its work
  // 2000 times.
  EXPECT_EQ(changed.count(), 2);

  std::string cell;
  // The column comes before the row in these calls. Row 1000 holds 12301 + 999 = 13300.
  GetTableCellText(h, table, 1, 1000, cell);
  EXPECT_EQ(cell, "13300");
  GetTableCellText(h, table, 2, 1, cell);
  EXPECT_EQ(cell, "12-31-2024 #0");
  GetTableCellText(h, table, 2, 100, cell);
  EXPECT_EQ(cell, "");
  GetTableCellText(h, table, 2, 999, cell);
  EXPECT_EQ(cell, "12-31-2024 #998");
  // The Qt model takes the row first and counts from 0, so column 2, row 999 is index(998, 1).
  EXPECT_EQ(t->model()->data(t->model()->index(998, 1)).toString(), "12-31-2024 #998");

  // A block that does not fit writes nothing.
  EXPECT_EQ(SetTableCellRangeVals(h, table, 3, 2, 1000, texts.data()), UIE_BAD_VALUE);
  EXPECT_EQ(SetTableCellRangeVals(h, table, 7, 1, 10, texts.data()), UIE_BAD_VALUE);
  EXPECT_EQ(SetTableCellRangeVals(h, table, 0, 1, 10, numbers.data()), UIE_BAD_VALUE);
  // 1000 cells from row 2 would run to row 1001. Had the block been cut off instead of refused,
  // this cell would now hold the first text.
  GetTableCellText(h, table, 3, 2, cell);
  EXPECT_EQ(cell, "");
  EXPECT_EQ(GetTableCellText(h, table, 1, 1001, cell), UIE_BAD_VALUE);
  EXPECT_EQ(SetTableCellRangeVals(h, 4, 1, 1, 10, numbers.data()), UIE_BAD_CONTROL);
}

TEST_F(TableTest, CellAndRangeColoursAreAnnouncedToTheViewOnce) {
  QSignalSpy changed(t->tableModel(), &QAbstractItemModel::dataChanged);
  EXPECT_EQ(SetTableRangeTextColor(h, table, 4, 1, 6, 1000, 0x000000), 0);
  // Colours the odd rows only, 500 separate calls, so the even rows must keep the colour from the
  // range.
  for (int row = 1; row <= 1000; row += 2) SetTableCellColor(h, table, 5, row, 0x990000);
  int color = -1;
  GetTableCellColor(h, table, 5, 999, color);
  EXPECT_EQ(color, 0x990000);  // readable at once
  GetTableCellColor(h, table, 5, 1000, color);
  EXPECT_EQ(color, 0x000000);
  EXPECT_EQ(t->model()->data(t->model()->index(0, 4), Qt::ForegroundRole).value<QColor>(),
            QColor(0x99, 0, 0));
  // The colours are stored at once, and both the control and the model already return them; only
  // the signal to the view waits for the event loop.
  EXPECT_EQ(changed.count(), 0);

  QApplication::processEvents();
  ASSERT_EQ(changed.count(), 1);
  // The signal carries the two corners of one rectangle that holds all the changes: columns 4 to 6
  // and rows 1 to 1000, which are 3 to 5 and 0 to 999 in the model. The QPoints below hold the
  // column as x.
  const QModelIndex from = changed[0][0].value<QModelIndex>(), to = changed[0][1].value<QModelIndex>();
  EXPECT_EQ(QPoint(from.column(), from.row()), QPoint(3, 0));
  EXPECT_EQ(QPoint(to.column(), to.row()), QPoint(5, 999));
  EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::ForegroundRole});

  // A range given from right to left, column 6 to 4, is refused and not turned round.
  EXPECT_EQ(SetTableRangeTextColor(h, table, 6, 1, 4, 10, 0), UIE_BAD_VALUE);
  EXPECT_EQ(SetTableCellColor(h, table, 7, 1, 0), UIE_BAD_VALUE);
}

TEST_F(TableTest, SelectingACellMakesItCurrent) {
  EXPECT_EQ(SelectTableCell(h, table, 1, 1), 0);
  EXPECT_EQ(t->currentIndex(), t->model()->index(0, 0));
  EXPECT_EQ(SelectTableCell(h, table, 3, 500), 0);
  // Column 3, row 500 of the table is row 499, column 2 of the model.
  EXPECT_EQ(t->currentIndex(), t->model()->index(499, 2));
  // Only one row is selected although two cells were chosen in turn, so the second choice replaced
  // the first.
  EXPECT_EQ(t->selectionModel()->selectedRows().size(), 1);  // the whole row, once
  EXPECT_EQ(SelectTableCell(h, table, 1, 1001), UIE_BAD_VALUE);
}

}  // namespace
