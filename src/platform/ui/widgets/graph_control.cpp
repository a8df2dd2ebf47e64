// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/widgets/graph_control.h"

#include <QFontDatabase>
#include <QHash>
#include <algorithm>
#include <cmath>

#include "platform/ui/widgets/dense_curve.h"

// Ticks at readable steps of the shown values (position + offset), placed back at
// their positions: with an offset of 951 the axis reads 960, 980, ... rather than
// 951 + 10, 951 + 30.
class OffsetTicker : public QCPAxisTicker {
 public:
  double offset() const { return offset_; }
  void setOffset(double offset) { offset_ = offset; }

 protected:
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
    QVector<double> ticks =
        QCPAxisTicker::createTickVector(tickStep, QCPRange(range.lower + offset_, range.upper + offset_));
    for (double& t : ticks) t -= offset_;
    return ticks;
  }
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
    return QCPAxisTicker::getTickLabel(tick + offset_, locale, formatChar, precision);
  }

 private:
  double offset_ = 0.0;
};

namespace {

QCPScatterStyle scatterFor(int pointStyle, QColor color) {
  switch (pointStyle) {
    case GraphControl::SmallSolidSquare: return QCPScatterStyle(QCPScatterStyle::ssSquare, color, color, 3);
    case GraphControl::SolidCircle: return QCPScatterStyle(QCPScatterStyle::ssDisc, color, 6);
    default: return QCPScatterStyle(QCPScatterStyle::ssNone);
  }
}

Qt::PenStyle penStyleFor(int lineStyle) {
  switch (lineStyle) {
    case GraphControl::DashLine: return Qt::DashLine;
    case GraphControl::DotLine: return Qt::DotLine;
    default: return Qt::SolidLine;
  }
}

// Font names of the panel definitions may not exist on this desktop; those texts then
// use the graph's own font.
QFont fontFor(const QString& family, const QFont& fallback) {
  static QHash<QString, bool> known;
  auto it = known.find(family);
  if (it == known.end()) it = known.insert(family, !family.isEmpty() && QFontDatabase::hasFamily(family));
  QFont f = fallback;
  if (it.value()) f.setFamily(family);
  return f;
}

}  // namespace

GraphControl::GraphControl(QWidget* parent)
    : QCustomPlot(parent), offsetTicker_(new OffsetTicker), textTicker_(new QCPAxisTickerText) {
  setMinimumSize(200, 150);
  setAutoAddPlottableToLegend(false);
  yAxis2->setVisible(false);
  xAxis->setRange(0, 100);
  yAxis->setRange(0, 100);
  yAxis2->setRange(0, 100);
  xAxis->setTicker(offsetTicker_);
  setFocusPolicy(Qt::StrongFocus);
  // Cursors live on a buffered layer of their own: moving one repaints that layer only.
  addLayer(QStringLiteral("cursors"), layer(QStringLiteral("main")), limAbove);
  cursorLayer_ = layer(QStringLiteral("cursors"));
  cursorLayer_->setMode(QCPLayer::lmBuffered);
  connect(this, &QCustomPlot::beforeReplot, this, &GraphControl::prepareReplot);
}

GraphControl::~GraphControl() = default;

// ---- plots ------------------------------------------------------------------------

int GraphControl::addCurve(QVector<QCPGraphData> data, bool sorted, bool rightAxis, int style, int pointStyle,
                           int lineStyle, QColor color) {
  const int handle = newHandle();
  Plot p;
  if (style == VerticalBar) {
    QVector<QCPBarsData> bars(data.size());
    for (int i = 0; i < data.size(); ++i) bars[i] = QCPBarsData(data[i].key, data[i].value);
    auto* b = new QCPBars(xAxis, valueAxis(rightAxis));
    b->data()->set(bars, sorted);
    // Bars as wide as the closest spacing of their positions, so neighbours touch.
    double width = 0.0;
    for (int i = 1; i < b->data()->size(); ++i) {
      const double gap = b->data()->at(i)->key - b->data()->at(i - 1)->key;
      if (gap > 0 && (width == 0.0 || gap < width)) width = gap;
    }
    b->setWidth(width > 0.0 ? width : 1.0);
    b->setPen(QPen(color.darker(140)));
    b->setBrush(color);
    b->setSelectable(QCP::stNone);
    p.kind = Kind::Bars;
    p.bars = b;
  } else {
    auto* g = new DenseCurve(xAxis, valueAxis(rightAxis));
    g->setPen(QPen(color, 1, penStyleFor(lineStyle)));
    g->setLineStyle(QCPGraph::lsLine);
    if (style == ConnectedPoints) g->setScatterStyle(scatterFor(pointStyle, color));
    g->setSelectable(QCP::stNone);
    g->data()->set(data, sorted);
    p.kind = Kind::Curve;
    p.graph = g;
  }
  plots_.emplace(handle, p);
  resnapAll();
  requestReplot();
  return handle;
}

int GraphControl::addPoint(double x, double y, bool rightAxis, int pointStyle, QColor color) {
  const int handle = newHandle();
  const CloudKey key{rightAxis, pointStyle, color.rgb()};
  Cloud& cloud = clouds_[key];
  if (cloud.graph == nullptr) {
    cloud.graph = new QCPGraph(xAxis, valueAxis(rightAxis));
    cloud.graph->setLineStyle(QCPGraph::lsNone);
    cloud.graph->setScatterStyle(scatterFor(pointStyle, color));
    cloud.graph->setSelectable(QCP::stNone);
  }
  if (!cloud.stale) cloud.graph->data()->add(QCPGraphData(x, y));
  Plot p;
  p.kind = Kind::Point;
  p.cloud = key;
  p.x = x;
  p.y = y;
  plots_.emplace(handle, p);
  requestReplot();
  return handle;
}

int GraphControl::addText(double x, double y, bool rightAxis, const QString& text, const QString& fontFamily,
                          QColor textColor, QColor background) {
  auto* t = new QCPItemText(this);
  t->position->setAxes(xAxis, valueAxis(rightAxis));
  t->position->setCoords(x, y);
  // The text starts at the point and stands on it, like a legend written onto the curve.
  t->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // A little room so that a text at the first point is not cut by the axis line.
  t->setPadding(QMargins(4, 0, 0, 0));
  t->setClipToAxisRect(false);
  t->setText(text);
  t->setFont(fontFor(fontFamily, font()));
  t->setColor(textColor);
  if (background.isValid()) t->setBrush(background);
  t->setSelectable(false);
  const int handle = newHandle();
  Plot p;
  p.kind = Kind::Text;
  p.text = t;
  p.x = x;
  p.y = y;
  plots_.emplace(handle, p);
  requestReplot();
  return handle;
}

void GraphControl::deletePlot(int handle) {
  auto it = plots_.find(handle);
  if (it == plots_.end()) return;
  const Plot p = it->second;
  plots_.erase(it);
  switch (p.kind) {
    case Kind::Curve: removePlottable(p.graph); break;
    case Kind::Bars: removePlottable(p.bars); break;
    case Kind::Text: removeItem(p.text); break;
    case Kind::Point: {
      auto cloud = clouds_.find(p.cloud);
      if (cloud != clouds_.end()) cloud->second.stale = true;
      break;
    }
  }
  if (p.kind == Kind::Curve || p.kind == Kind::Bars) {
    for (Cursor& c : cursors_)
      if (c.state.plot == handle) c.state.plot = c.state.index = -1;
    resnapAll();
  }
}

void GraphControl::deleteAllPlots() {
  for (const auto& [handle, p] : plots_)
    if (p.kind == Kind::Text) removeItem(p.text);
  plots_.clear();
  clearPlottables();
  clouds_.clear();
  zoomed_ = false;
  for (Cursor& c : cursors_) c.state.plot = c.state.index = -1;
  updateCursorItems();
}

void GraphControl::rebuildClouds() {
  bool any = false;
  for (auto& [key, cloud] : clouds_) any = any || cloud.stale;
  if (!any) return;
  std::map<CloudKey, QVector<QCPGraphData>> points;
  for (const auto& [handle, p] : plots_)
    if (p.kind == Kind::Point && clouds_.at(p.cloud).stale) points[p.cloud].append(QCPGraphData(p.x, p.y));
  for (auto& [key, cloud] : clouds_) {
    if (!cloud.stale) continue;
    cloud.graph->data()->set(points[key], false);
    cloud.stale = false;
  }
}

// ---- drawing ----------------------------------------------------------------------

void GraphControl::requestReplot() {
  if (replotPending_) return;
  replotPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (replotPending_) replot();
      },
      Qt::QueuedConnection);
}

void GraphControl::refresh() { replot(); }

void GraphControl::prepareReplot() {
  replotPending_ = false;
  rebuildClouds();
  applyAutoscale();
  fitCurvesToPixels();
  updateCursorItems();
}

void GraphControl::applyAutoscale() {
  // An axis with nothing on it keeps its range. A zoomed view is a part of what autoscaling
  // shows.
  if (autoX_) {
    xAxis->rescale(true);
    clampViewToAxis();
  }
  if (autoY_) yAxis->rescale(true);
  if (autoY2_) yAxis2->rescale(true);
}

// Where the points of a curve lie closer than its marks are wide, a mark at every point
// only paints a thick band and costs a shape per point: draw a mark every few pixels. Where
// they lie closer than a pixel, the line is a band of strokes from each pixel column's lowest
// to its highest value: smoothing their edges changes nothing one can see and makes them
// several times as costly to paint, so such a curve is drawn without it.
void GraphControl::fitCurvesToPixels() {
  constexpr double minSpacing = 3.0;  // pixels between marks
  const double width = std::max(1, axisRect()->width());
  for (auto& [handle, p] : plots_) {
    if (p.kind != Kind::Curve) continue;
    bool found = false;
    const QCPRange keys = p.graph->getKeyRange(found);
    const int n = p.graph->data()->size();
    if (!found || n < 2) continue;
    const double pixelsPerPoint = keys.size() / (n - 1) * width / xAxis->range().size();
    p.graph->setAntialiased(pixelsPerPoint >= 1.0);
    p.graph->setAntialiasedScatters(pixelsPerPoint >= 1.0);
    if (p.graph->scatterStyle().isNone()) continue;
    // QCustomPlot draws a mark, then skips that many points.
    p.graph->setScatterSkip(pixelsPerPoint >= minSpacing ? 0
                                                         : int(std::ceil(minSpacing / pixelsPerPoint)) - 1);
  }
}

// ---- axes -------------------------------------------------------------------------

void GraphControl::setAxisAutoscale(QCPAxis* axis, bool on) {
  if (axis == xAxis) {
    autoX_ = on;
    zoomed_ = false;
  }
  if (axis == yAxis) autoY_ = on;
  if (axis == yAxis2) autoY2_ = on;
  requestReplot();
}

bool GraphControl::axisAutoscale(const QCPAxis* axis) const {
  if (axis == xAxis) return autoX_;
  if (axis == yAxis) return autoY_;
  return axis == yAxis2 && autoY2_;
}

void GraphControl::setXOffset(double offset) {
  offsetTicker_->setOffset(offset);
  rebuildTextTicker();
  requestReplot();
}

double GraphControl::xOffset() const { return offsetTicker_->offset(); }

void GraphControl::clearXLabels() {
  xLabels_.clear();
  rebuildTextTicker();
  if (useLabels_) requestReplot();
}

void GraphControl::insertXLabel(double axisValue, const QString& text) {
  xLabels_.emplace_back(axisValue, text);
  textTicker_->addTick(axisValue - xOffset(), text);
  if (useLabels_) requestReplot();
}

void GraphControl::setXLabelMode(bool useLabels) {
  if (useLabels == useLabels_) return;
  useLabels_ = useLabels;
  if (useLabels)
    xAxis->setTicker(textTicker_);
  else
    xAxis->setTicker(offsetTicker_);
  requestReplot();
}

// Labels are kept in shown values and placed with the offset in force when they are
// drawn, so labels inserted before the offset changes still land on their records.
void GraphControl::rebuildTextTicker() {
  textTicker_->clear();
  const double offset = xOffset();
  for (const auto& [value, text] : xLabels_) textTicker_->addTick(value - offset, text);
}
