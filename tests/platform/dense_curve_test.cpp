// SPDX-License-Identifier: GPL-3.0-or-later
// Curves of many more points than the chart is pixels wide, on the main panel's chart: the
// line keeps every pixel column's lowest and highest value and strokes each column once; and
// point marks drawn on the screen stand on their points.

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/graph.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets/dense_curve.h"
#include "platform/ui/widgets/graph_control.h"

namespace {

constexpr int mainPanel = 1, chart = 15;

// QCustomPlot's own reduction, to compare with.
class PlainCurve : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;
  void lineData(QVector<QCPGraphData>* out) const {
    getOptimizedLineData(out, data()->constBegin(), data()->constEnd());
  }
};

// Readings that flicker by up to half a degree around a slow wave.
std::vector<double> flickering(int n) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = 20.0 + 2.0 * std::sin(i / 500.0) + ((i * 7919) % 11 - 5) * 0.1;
  return v;
}

double upAndDown(const QVector<QCPGraphData>& line) {
  double travel = 0.0;
  for (int i = 1; i < line.size(); ++i) travel += std::abs(line[i].value - line[i - 1].value);
  return travel;
}

class DenseCurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = LoadPanel(0, "Velmo.uir", mainPanel);
    ASSERT_GT(panel, 0);
    DisplayPanel(panel);
    QApplication::processEvents();
    uiimpl::Control* c = uiimpl::findControl(panel, chart);
    g = c == nullptr ? nullptr : qobject_cast<GraphControl*>(c->widget.data());
    ASSERT_NE(g, nullptr);
  }
  void TearDown() override {
    DiscardPanel(panel);
    QApplication::processEvents();
  }
  // The one curve of the chart, drawn.
  DenseCurve* plot(const std::vector<double>& y, int pointStyle) {
    DeleteGraphPlot(panel, chart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
    PlotY(panel, chart, y.data(), static_cast<int>(y.size()), VAL_CONNECTED_POINTS, pointStyle, VAL_SOLID,
          0xFF0000);
    RefreshGraph(panel, chart);
    return g->plottableCount() == 1 ? dynamic_cast<DenseCurve*>(g->plottable(0)) : nullptr;
  }
  // The pixel column of a position.
  int column(double key) const { return static_cast<int>(std::floor(g->xAxis->coordToPixel(key))); }

  int panel = 0;
  GraphControl* g = nullptr;
};

TEST_F(DenseCurveTest, LineKeepsEveryPixelColumnsRangeAndStrokesItOnce) {
  // Fewer points than two a pixel: every one of them is drawn.
  const std::vector<double> few = flickering(300);
  DenseCurve* curve = plot(few, VAL_NO_POINT);
  ASSERT_NE(curve, nullptr);
  QVector<QCPGraphData> line;
  curve->lineData(&line, curve->data()->constBegin(), curve->data()->constEnd());
  ASSERT_EQ(line.size(), 300);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(line[i].value, few[i]) << i;

  const std::vector<double> y = flickering(16000);
  curve = plot(y, VAL_NO_POINT);
  ASSERT_NE(curve, nullptr);
  curve->lineData(&line, curve->data()->constBegin(), curve->data()->constEnd());
  ASSERT_LT(line.size(), 4 * g->axisRect()->width()) << "reduced to the pixel columns";
  EXPECT_EQ(line.first().value, y.front());
  EXPECT_EQ(line.last().value, y.back());

  // The records of a column and the line in it cover the same values, give or take the
  // neighbouring columns.
  std::map<int, std::pair<double, double>> records, drawn;
  auto widen = [](std::map<int, std::pair<double, double>>& m, int col, double v) {
    auto [it, fresh] = m.try_emplace(col, v, v);
    if (!fresh) it->second = {std::min(it->second.first, v), std::max(it->second.second, v)};
  };
  for (int i = 0; i < 16000; ++i) widen(records, column(i), y[i]);
  for (const QCPGraphData& p : line) widen(drawn, column(p.key), p.value);
  auto around = [](const std::map<int, std::pair<double, double>>& m, int col) {
    std::pair<double, double> r{1e9, -1e9};
    for (int c = col - 1; c <= col + 1; ++c)
      if (auto it = m.find(c); it != m.end())
        r = {std::min(r.first, it->second.first), std::max(r.second, it->second.second)};
    return r;
  };
  for (const auto& [col, range] : records) {
    const auto shown = around(drawn, col);
    EXPECT_LE(shown.first, range.first) << "column " << col;
    EXPECT_GE(shown.second, range.second) << "column " << col;
  }
  for (const auto& [col, range] : drawn) {
    const auto held = around(records, col);
    EXPECT_GE(range.first, held.first) << "column " << col;
    EXPECT_LE(range.second, held.second) << "column " << col;
  }

  // Stroked once: the line goes up and down about half as far as a zigzag through the columns.
  auto* plain = new PlainCurve(g->xAxis, g->yAxis);
  plain->data()->set(*curve->data());
  QVector<QCPGraphData> zigzag;
  plain->lineData(&zigzag);
  g->removePlottable(plain);
  EXPECT_LT(upAndDown(line), 0.6 * upAndDown(zigzag));
}

TEST_F(DenseCurveTest, MarksOnTheScreenStandOnTheirPoints) {
  const std::vector<double> y = {20.0, 24.0, 21.0, 26.0, 22.0, 25.0, 20.5, 23.0};
  DenseCurve* curve = plot(y, VAL_SMALL_SOLID_SQUARE);
  ASSERT_NE(curve, nullptr);
  curve->setLineStyle(QCPGraph::lsNone);  // the marks alone
  // No mark on the edge of the plot, where it would be cut, nor under a cursor.
  SetAxisRange(panel, chart, VAL_MANUAL, -1.0, 8.0, VAL_MANUAL, 15.0, 30.0);
  for (int cursor : {1, 2}) {
    SetCursorSnap(panel, chart, cursor, 0);
    SetGraphCursor(panel, chart, cursor, -0.5, 16.0);
  }
  g->replot();
  const QImage image = g->grab().toImage();
  auto red = [&](int x, int yPixel) { return image.pixelColor(x, yPixel) == QColor(0xFF, 0, 0); };
  for (int i = 0; i < static_cast<int>(y.size()); ++i) {
    const QPoint p = QPointF(g->xAxis->coordToPixel(i), g->yAxis->coordToPixel(y[i])).toPoint();
    bool marked = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) marked = marked || red(p.x() + dx, p.y() + dy);
    EXPECT_TRUE(marked) << "point " << i;
    EXPECT_FALSE(red(p.x(), p.y() - 6) || red(p.x(), p.y() + 6)) << "point " << i << " is a small square";
  }
}

}  // namespace
