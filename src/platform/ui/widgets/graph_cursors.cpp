// SPDX-License-Identifier: GPL-3.0-or-later
// The cursors of a graph control: vertical lines that snap to plotted points, dragged
// with the mouse and stepped with the arrow, page, Home and End keys. Every move the user
// completes is a commit event of the control; moves made by the program are silent.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets/graph_control.h"

namespace {

constexpr double grabTolerance = 5.0;  // pixels either side of a cursor line
const QColor cursorColors[] = {QColor(0xE0, 0x70, 0x00), QColor(0x00, 0x90, 0x30)};

// Index of the entry of a key-sorted container whose key is closest to `key`.
template <class Container>
int closestIndex(const Container& data, double key) {
  const int n = data.size();
  if (n == 0) return -1;
  auto first = data.constBegin();
  auto it = std::lower_bound(first, data.constEnd(), key,
                             [](const auto& point, double k) { return point.key < k; });
  int i = static_cast<int>(it - first);
  if (i >= n) return n - 1;
  if (i > 0 && key - (first + i - 1)->key <= (first + i)->key - key) --i;
  return i;
}

}  // namespace

void GraphControl::setCursorCount(int n) {
  n = std::clamp(n, 0, 2);
  while (static_cast<int>(cursors_.size()) > n) {
    removeItem(cursors_.back().line);
    removeItem(cursors_.back().tracer);
    cursors_.pop_back();
  }
  while (static_cast<int>(cursors_.size()) < n) {
    Cursor c;
    const QColor color = cursorColors[cursors_.size()];
    c.line = new QCPItemStraightLine(this);
    c.line->setLayer(cursorLayer_);
    c.line->setSelectable(false);
    c.tracer = new QCPItemTracer(this);
    c.tracer->setLayer(cursorLayer_);
    c.tracer->setSelectable(false);
    c.tracer->setStyle(QCPItemTracer::tsCircle);
    c.tracer->setSize(8);
    c.tracer->setPen(QPen(color, 1.5));
    cursors_.push_back(c);
    resnap(cursors_.back());
  }
  activeCursor_ = std::min(activeCursor_, std::max(0, n - 1));
  updateCursorItems();
}

// ---- geometry of plots ----------------------------------------------------------

bool GraphControl::isSnapTarget(const Plot& p) const { return p.kind == Kind::Curve || p.kind == Kind::Bars; }

int GraphControl::pointCount(const Plot& p) const {
  if (p.kind == Kind::Curve) return p.graph->data()->size();
  if (p.kind == Kind::Bars) return p.bars->data()->size();
  return 0;
}

QPointF GraphControl::pointAt(const Plot& p, int index) const {
  if (p.kind == Kind::Curve) {
    auto it = p.graph->data()->at(index);
    return {it->key, it->value};
  }
  auto it = p.bars->data()->at(index);
  return {it->key, it->value};
}

int GraphControl::nearestIndex(const Plot& p, double key) const {
  if (p.kind == Kind::Curve) return closestIndex(*p.graph->data(), key);
  if (p.kind == Kind::Bars) return closestIndex(*p.bars->data(), key);
  return -1;
}

QCPAxis* GraphControl::plotValueAxis(const Plot& p) const {
  if (p.kind == Kind::Curve) return p.graph->valueAxis();
  if (p.kind == Kind::Bars) return p.bars->valueAxis();
  return yAxis;
}

// ---- placing cursors ------------------------------------------------------------

void GraphControl::placeOnPoint(Cursor& c, int handle, int index) {
  const QPointF pt = pointAt(plots_.at(handle), index);
  c.state.x = pt.x();
  c.state.y = pt.y();
  c.state.plot = handle;
  c.state.index = index;
}

// A snapping cursor stays on its plot when it has one; otherwise it goes to the point
// nearest its x on the first plot that has points.
void GraphControl::resnap(Cursor& c) {
  if (!c.state.snap) return;
  auto it = plots_.find(c.state.plot);
  if (it == plots_.end() || pointCount(it->second) == 0) {
    it = std::find_if(plots_.begin(), plots_.end(), [this](const auto& entry) {
      return isSnapTarget(entry.second) && pointCount(entry.second) > 0;
    });
  }
  if (it == plots_.end()) {
    c.state.plot = c.state.index = -1;
    return;
  }
  placeOnPoint(c, it->first, nearestIndex(it->second, c.state.x));
}

void GraphControl::resnapAll() {
  for (Cursor& c : cursors_) resnap(c);
  updateCursorItems();
}

void GraphControl::setCursorSnap(int c, bool snap) {
  Cursor& cur = cursors_[c];
  if (cur.state.snap == snap) return;
  cur.state.snap = snap;
  if (snap) {
    resnap(cur);
    redrawCursors();
  } else {
    cur.state.plot = cur.state.index = -1;
  }
}

void GraphControl::setCursorPosition(int c, double x, double y) {
  Cursor& cur = cursors_[c];
  cur.state.x = x;
  cur.state.y = y;
  if (cur.state.snap)
    resnap(cur);
  else
    cur.state.plot = cur.state.index = -1;
  redrawCursors();
}

// Snaps to the point closest on screen to where the mouse is: of each plot the point at
// the mouse's x, and of those the one nearest vertically, so a click picks the curve.
void GraphControl::moveCursorToPixel(int c, QPointF pos) {
  Cursor& cur = cursors_[c];
  const double key = xAxis->pixelToCoord(pos.x());
  if (cur.state.snap) {
    int bestHandle = -1, bestIndex = -1;
    double bestDistance = 0.0;
    for (const auto& [handle, p] : plots_) {
      if (!isSnapTarget(p) || pointCount(p) == 0) continue;
      const int i = nearestIndex(p, key);
      const QPointF pt = pointAt(p, i);
      const double dx = xAxis->coordToPixel(pt.x()) - pos.x();
      const double dy = plotValueAxis(p)->coordToPixel(pt.y()) - pos.y();
      const double d = dx * dx + (std::isfinite(dy) ? dy * dy : 0.0);
      if (bestHandle < 0 || d < bestDistance) {
        bestHandle = handle;
        bestIndex = i;
        bestDistance = d;
      }
    }
    if (bestHandle >= 0) {
      placeOnPoint(cur, bestHandle, bestIndex);
      redrawCursors();
      return;
    }
  }
  cur.state.x = key;
  cur.state.y = yAxis->pixelToCoord(pos.y());
  cur.state.plot = cur.state.index = -1;
  redrawCursors();
}

// Left and Right step one point, Page Up and Page Down a tenth of the points, Home and
// End go to the first and the last point. A free cursor moves by the same share of what
// is shown (a pixel for the arrows).
bool GraphControl::moveCursorByKey(int c, int key) {
  Cursor& cur = cursors_[c];
  if (cur.state.snap) {
    if (cur.state.plot < 0) resnap(cur);
    auto it = plots_.find(cur.state.plot);
    if (it == plots_.end()) return false;
    const int last = pointCount(it->second) - 1;
    if (last < 0) return false;
    const int page = std::max(1, (last + 1) / 10);
    int next = cur.state.index;
    switch (key) {
      case Qt::Key_Left: next -= 1; break;
      case Qt::Key_Right: next += 1; break;
      case Qt::Key_PageUp: next -= page; break;
      case Qt::Key_PageDown: next += page; break;
      case Qt::Key_Home: next = 0; break;
      case Qt::Key_End: next = last; break;
      default: return false;
    }
    next = std::clamp(next, 0, last);
    if (next == cur.state.index) return false;
    placeOnPoint(cur, cur.state.plot, next);
  } else {
    const QCPRange v = xView();
    const double pixel = v.size() / std::max(1, axisRect()->width());
    double x = cur.state.x;
    switch (key) {
      case Qt::Key_Left: x -= pixel; break;
      case Qt::Key_Right: x += pixel; break;
      case Qt::Key_PageUp: x -= v.size() / 10.0; break;
      case Qt::Key_PageDown: x += v.size() / 10.0; break;
      case Qt::Key_Home: x = v.lower; break;
      case Qt::Key_End: x = v.upper; break;
      default: return false;
    }
    if (x == cur.state.x) return false;
    cur.state.x = x;
  }
  if (keepInView(cur.state.x)) fireEvent(EVENT_ZOOM);
  redrawCursors();
  return true;
}

int GraphControl::cursorNear(double pixelX, double tolerance) const {
  int best = -1;
  double bestDistance = tolerance;
  for (int i = 0; i < cursorCount(); ++i) {
    const double d = std::abs(xAxis->coordToPixel(cursors_[i].state.x) - pixelX);
    if (d <= bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int GraphControl::nearerCursor(double pixelX) const {
  int c = 0;
  for (int i = 1; i < cursorCount(); ++i)
    if (std::abs(xAxis->coordToPixel(cursors_[i].state.x) - pixelX) <
        std::abs(xAxis->coordToPixel(cursors_[c].state.x) - pixelX))
      c = i;
  return c;
}

// ---- drawing --------------------------------------------------------------------

void GraphControl::updateCursorItems() {
  for (int i = 0; i < cursorCount(); ++i) {
    Cursor& c = cursors_[i];
    const bool active = i == activeCursor_ && cursorCount() > 1;
    c.line->setPen(QPen(cursorColors[i], active ? 2.0 : 1.0));
    c.line->point1->setCoords(c.state.x, 0.0);
    c.line->point2->setCoords(c.state.x, 1.0);
    auto it = plots_.find(c.state.plot);
    // A cursor on a point without a value (a gap in the line) shows no marker.
    c.tracer->setVisible(it != plots_.end() && std::isfinite(c.state.y));
    if (it != plots_.end()) {
      c.tracer->position->setAxes(xAxis, plotValueAxis(it->second));
      c.tracer->position->setCoords(c.state.x, c.state.y);
    }
  }
}

void GraphControl::redrawCursors() {
  updateCursorItems();
  // A replot to come draws the cursors with everything else.
  if (!replotPending_) cursorLayer_->replot();
}

void GraphControl::fireCommit() { fireEvent(EVENT_COMMIT); }

void GraphControl::fireEvent(int event) {
  const QVariant panel = property("velmoPanel");
  const QVariant control = property("ctrlId");
  if (panel.isValid() && control.isValid()) FireCtrlEvent(panel.toInt(), control.toInt(), event);
}

// ---- input ----------------------------------------------------------------------
// Clicks and double-clicks are reported by the panel's event bridge; here the mouse moves
// cursors, and only a completed move is reported (as a commit). On a zoomed graph a press
// off the cursors waits: released in place it is a click that brings the nearer cursor
// there, moved it pans the view (the middle button always pans).

void GraphControl::mousePressEvent(QMouseEvent* event) {
  event->accept();
  const QPointF pos = event->position();
  if (!axisRect()->rect().contains(pos.toPoint())) return;
  const bool offCursors = cursorNear(pos.x(), grabTolerance) < 0;
  if (zoomed_ && (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && offCursors))) {
    pressAt_ = pos;
    panStart_ = view_;
    panning_ = event->button() == Qt::MiddleButton;
    clickPending_ = !panning_;
    return;
  }
  if (event->button() != Qt::LeftButton || cursors_.empty()) return;
  int c = cursorNear(pos.x(), grabTolerance);
  const bool grabbed = c >= 0;
  if (!grabbed) c = nearerCursor(pos.x());
  dragCursor_ = c;
  dragStart_ = cursors_[c].state;
  activeCursor_ = c;
  if (grabbed)
    redrawCursors();
  else
    moveCursorToPixel(c, pos);
}

void GraphControl::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const QPointF at = event->position();
  if (clickPending_ && (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
    clickPending_ = false;
    panning_ = true;
  }
  if (panning_) {
    panTo(at);
    return;
  }
  if (dragCursor_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
  const QRect area = axisRect()->rect();
  const QPointF pos(std::clamp(at.x(), double(area.left()), double(area.right())),
                    std::clamp(at.y(), double(area.top()), double(area.bottom())));
  moveCursorToPixel(dragCursor_, pos);
}

void GraphControl::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (panning_) {
    panning_ = false;
    return;
  }
  if (clickPending_ && event->button() == Qt::LeftButton) {
    clickPending_ = false;
    if (cursors_.empty()) return;
    const int c = nearerCursor(pressAt_.x());
    const CursorState before = cursors_[c].state;
    activeCursor_ = c;
    moveCursorToPixel(c, pressAt_);
    const CursorState& now = cursors_[c].state;
    if (now.x != before.x || now.y != before.y || now.plot != before.plot) fireCommit();
    return;
  }
  if (event->button() != Qt::LeftButton || dragCursor_ < 0) return;
  const CursorState& now = cursors_[dragCursor_].state;
  const bool moved = now.x != dragStart_.x || now.y != dragStart_.y || now.plot != dragStart_.plot;
  dragCursor_ = -1;
  if (moved) fireCommit();
}

void GraphControl::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Home && zoomed_) {
    // Home first shows the whole chart; pressed again it takes the cursor to the start.
    event->accept();
    showEverything();
    fireEvent(EVENT_ZOOM);
    return;
  }
  const bool cursorKey = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_PageUp ||
                         key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
  if (cursorKey && !cursors_.empty()) {
    event->accept();
    if (moveCursorByKey(activeCursor_, key)) fireCommit();
    return;
  }
  QCustomPlot::keyPressEvent(event);
}

// With two cursors, Tab goes from cursor 1 to cursor 2 before it leaves the graph, and
// Shift+Tab back, so the keyboard reaches both. Only the graph's own Tab keys come here.
void GraphControl::focusInEvent(QFocusEvent* event) {
  if (event->reason() == Qt::TabFocusReason) activeCursor_ = 0;
  if (event->reason() == Qt::BacktabFocusReason) activeCursor_ = std::max(0, cursorCount() - 1);
  if (!cursors_.empty()) redrawCursors();
  QCustomPlot::focusInEvent(event);
}

bool GraphControl::focusNextPrevChild(bool next) {
  if (cursorCount() > 1) {
    const int target = activeCursor_ + (next ? 1 : -1);
    if (target >= 0 && target < cursorCount()) {
      activeCursor_ = target;
      redrawCursors();
      return true;
    }
  }
  return QCustomPlot::focusNextPrevChild(next);
}
