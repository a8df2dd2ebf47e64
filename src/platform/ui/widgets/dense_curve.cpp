// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/widgets/dense_curve.h"

#include <cmath>

// Thins a dense curve to at most two points per pixel-wide column before it is stroked, and stamps
// its marks from a cached picture. Both overrides hand the work back to QCPGraph where the
// shortcut does not apply. The stamp is kept between calls and redrawn only when its key changes.
void DenseCurve::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                      const QCPGraphDataContainer::const_iterator& begin,
                                      const QCPGraphDataContainer::const_iterator& end) const {
  const QCPAxis* axis = keyAxis();
  // A pixel covers the same key width everywhere only on a linear axis, which the columns below
  // rely on.
  if (lineData == nullptr || axis == nullptr || !adaptiveSampling() ||
      axis->scaleType() != QCPAxis::stLinear || end - begin < 3) {
    QCPGraph::getOptimizedLineData(lineData, begin, end);
    return;
  }
  const double span = std::abs(axis->coordToPixel((end - 1)->key) - axis->coordToPixel(begin->key));
  const double keyPerPixel = std::abs(axis->pixelToCoord(1.0) - axis->pixelToCoord(0.0));
  // Fewer than two points a pixel: every point is drawn.
  if (end - begin <= 2 * span + 2 || !(keyPerPixel > 0.0)) {
    QCPGraph::getOptimizedLineData(lineData, begin, end);
    return;
  }
  lineData->clear();
  lineData->reserve(static_cast<int>(2 * span) + 8);
  // The line starts on the first point and ends on the last, wherever they lie in their columns.
  lineData->append(*begin);
  double last = begin->value;
  const double origin = begin->key;
  auto it = begin;
  while (it != end) {
    if (std::isnan(it->value)) {  // a gap in the line
      lineData->append(*it++);
      continue;
    }
    // Columns are counted from the first point: with origin 100 and 10 keys per pixel, key 137
    // falls in the column from 130 to 140.
    const double columnStart = origin + std::floor((it->key - origin) / keyPerPixel) * keyPerPixel;
    const double columnEnd = columnStart + keyPerPixel;
    const auto first = it;
    double low = it->value, high = it->value;
    // Stepping before the test guarantees progress even if rounding puts a key at its column's
    // end. A NaN ends the column so that the gap is kept.
    for (++it; it != end && it->key < columnEnd && !std::isnan(it->value); ++it) {
      if (it->value < low) low = it->value;
      if (it->value > high) high = it->value;
    }
    // A lone point keeps its exact key; the first one was already appended above.
    if (it - first == 1) {
      if (first != begin) lineData->append(*first);
      last = first->value;
      continue;
    }
    // With last 5, low 1 and high 6, the high is nearer, so the column runs from 6 to 1 and last
    // becomes 1.
    const bool upwards = std::isnan(last) || std::abs(last - low) <= std::abs(last - high);
    lineData->append(QCPGraphData(columnStart + 0.25 * keyPerPixel, upwards ? low : high));
    lineData->append(QCPGraphData(columnStart + 0.75 * keyPerPixel, upwards ? high : low));
    last = upwards ? high : low;
  }
  if (lineData->last().key != (end - 1)->key || lineData->last().value != (end - 1)->value)
    lineData->append(*(end - 1));
}

void DenseCurve::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                                 const QCPScatterStyle& style) const {
  if (painter->modes().testFlag(QCPPainter::pmVectorized) || style.isNone() ||
      style.shape() == QCPScatterStyle::ssPixmap) {
    QCPGraph::drawScatterPlot(painter, scatters, style);
    return;
  }
  const QPen pen = style.isPenDefined() ? style.pen() : mPen;
  const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
  // Room for the shape and its outline, and a pixel either side for smoothed edges.
  const int side = static_cast<int>(std::ceil(style.size() + pen.widthF())) + 2;
  const QString key = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                          .arg(style.shape())
                          .arg(style.size())
                          .arg(pen.color().rgba())
                          .arg(pen.widthF())
                          .arg(style.brush().color().rgba())
                          .arg(antialiasedScatters())
                          .arg(ratio);
  // The key holds the shape, sizes, colours, smoothing and screen ratio, so a change in one of
  // them redraws the stamp.
  if (key != stampKey_) {
    QPixmap stamp(QSize(side, side) * ratio);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    QCPPainter p(&stamp);
    p.setAntialiasing(antialiasedScatters());
    style.applyTo(&p, mPen);
    style.drawShape(&p, side / 2.0, side / 2.0);
    p.end();
    stamp_ = stamp;
    stampKey_ = key;
  }
  const double half = side / 2.0;
  // Copies start at whole coordinates: with side 9, a point at x 100.3 gives 95.8, rounded to 96.
  for (const QPointF& point : scatters)
    if (!std::isnan(point.x()) && !std::isnan(point.y()))
      painter->drawPixmap(QPointF(std::round(point.x() - half), std::round(point.y() - half)), stamp_);
}
