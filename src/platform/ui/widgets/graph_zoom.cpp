// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming the x axis of a graph: the wheel narrows or widens the view around the pointer,
// a drag pans it, a double click shows everything again. The view is a part of what is
// plotted; the plots, the cursors and the positions the program reads stay as they are.

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/ui/graph.h"
#include "platform/ui/widgets/graph_control.h"

namespace {

constexpr double zoomPerNotch = 0.8;  // one wheel notch shows 80 % of the view
constexpr double minimumSpan = 4.0;   // at least five points one position apart stay in view

// The part of `full` closest to `wanted`, at least `minimumSpan` wide; false when that is
// all of `full`.
bool clampView(QCPRange wanted, QCPRange full, QCPRange& out) {
  const double span = std::max(wanted.size(), std::min(minimumSpan, full.size()));
  if (!(span < full.size())) return false;
  double lo = wanted.lower, hi = wanted.upper;
  if (hi - lo < span) {
    const double centre = (lo + hi) / 2.0;
    lo = centre - span / 2.0;
    hi = centre + span / 2.0;
  }
  if (lo < full.lower) {
    hi += full.lower - lo;
    lo = full.lower;
  }
  if (hi > full.upper) {
    lo -= hi - full.upper;
    hi = full.upper;
  }
  out = QCPRange(lo, hi);
  return true;
}

}  // namespace

void GraphControl::setZoomable(bool on) {
  zoomable_ = on;
  if (!on) showEverything();
}

bool GraphControl::plottedXRange(QCPRange& range) const {
  bool any = false;
  for (QCPAbstractPlottable* p : xAxis->plottables()) {
    bool found = false;
    const QCPRange r = p->getKeyRange(found);
    if (!found) continue;
    if (any)
      range.expand(r);
    else
      range = r;
    any = true;
  }
  return any;
}

QCPRange GraphControl::xView() const {
  if (zoomed_) return view_;
  QCPRange full;
  if (autoX_ && plottedXRange(full)) return full;
  return xAxis->range();
}

// The axis follows the view at once, so that the next wheel turn or drag step maps its
// pixels onto what is shown even before the pending replot.
bool GraphControl::showView(QCPRange wanted) {
  QCPRange full;
  const QCPRange before = xView();
  const bool wasZoomed = zoomed_;
  zoomed_ = autoX_ && plottedXRange(full) && clampView(wanted, full, view_);
  const QCPRange now = xView();
  const bool changed = wasZoomed != zoomed_ || before.lower != now.lower || before.upper != now.upper;
  if (!changed) return false;
  if (zoomed_)
    xAxis->setRange(view_);
  else if (autoX_)
    xAxis->rescale(true);
  requestReplot();
  return true;
}

void GraphControl::showEverything() {
  if (!zoomed_) return;
  zoomed_ = false;
  if (autoX_) xAxis->rescale(true);
  requestReplot();
}

void GraphControl::setXView(double from, double to) {
  if (from < to)
    showView(QCPRange(from, to));
  else
    showEverything();
}

// Run while a replot prepares: what is plotted may have changed since the view was chosen.
void GraphControl::clampViewToAxis() {
  if (!zoomed_) return;
  QCPRange full;
  zoomed_ = plottedXRange(full) && clampView(view_, full, view_);
  if (zoomed_) xAxis->setRange(view_);
}

void GraphControl::zoomAt(double key, double notches) {
  const QCPRange v = xView();
  const double f = std::pow(zoomPerNotch, notches);
  if (showView(QCPRange(key - (key - v.lower) * f, key + (v.upper - key) * f))) fireEvent(EVENT_ZOOM);
}

void GraphControl::panTo(QPointF pos) {
  const double shift = (pos.x() - pressAt_.x()) * panStart_.size() / std::max(1, axisRect()->width());
  if (showView(QCPRange(panStart_.lower - shift, panStart_.upper - shift))) fireEvent(EVENT_ZOOM);
}

// A cursor the keyboard moves out of a zoomed view takes the view along.
bool GraphControl::keepInView(double key) {
  if (!zoomed_) return false;
  const QCPRange v = view_;
  const double margin = v.size() / 20.0;
  double shift = 0.0;
  if (key < v.lower) shift = key - margin - v.lower;
  if (key > v.upper) shift = key + margin - v.upper;
  return shift != 0.0 && showView(QCPRange(v.lower + shift, v.upper + shift));
}

void GraphControl::wheelEvent(QWheelEvent* event) {
  if (!zoomable_) {
    event->ignore();
    return;
  }
  event->accept();
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0.0) zoomAt(xAxis->pixelToCoord(event->position().x()), notches);
}

void GraphControl::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton || !zoomed_) return;
  showEverything();
  fireEvent(EVENT_ZOOM);
}
