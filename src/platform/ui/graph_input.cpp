// SPDX-License-Identifier: GPL-3.0-or-later
// The user's hand on a graph: real mouse, wheel and key events sent to the graph control,
// so that they run through the event bridge and the control's own handlers.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/ui/graph.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/graph_control.h"

using namespace uiimpl;

namespace {

// The graph control, laid out: a graph never drawn has no plot area to aim at yet.
GraphControl* laidOutGraph(int panel, int control, int& status) {
  GraphControl* g = graphOf(panel, control, status);
  // A replot runs the layout and gives the axis rectangle its size; without it, positions could
  // not be turned into useful pixels.
  if (g != nullptr && g->axisRect()->width() <= 0) g->replot();
  return g;
}

// The pixel of a plot position, at the vertical middle of the plot area.
QPointF pixelOf(GraphControl* g, double position) {
  // Uses the axis range of the moment, so the same position lands on another pixel after a zoom or
  // pan.
  return QPointF(g->xAxis->coordToPixel(position), g->axisRect()->center().y());
}

// `button` is the one that caused the event, `held` those down after it: a press lists the left
// button in both, a move only in `held`, a release only in `button`. sendEvent runs the handlers
// before returning, so an event on the stack is enough.
void sendMouse(GraphControl* g, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent e(type, at, g->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(g, &e);
}

}  // namespace

int SendGraphKey(int panel, int control, int key) {
  int status = 0;
  GraphControl* g = laidOutGraph(panel, control, status);
  if (g == nullptr) return status;
  Qt::Key qtKey = Qt::Key_unknown;
  switch (key) {
    case VAL_KEY_LEFT: qtKey = Qt::Key_Left; break;
    case VAL_KEY_RIGHT: qtKey = Qt::Key_Right; break;
    case VAL_KEY_PAGE_UP: qtKey = Qt::Key_PageUp; break;
    case VAL_KEY_PAGE_DOWN: qtKey = Qt::Key_PageDown; break;
    case VAL_KEY_HOME: qtKey = Qt::Key_Home; break;
    case VAL_KEY_END: qtKey = Qt::Key_End; break;
    case VAL_KEY_TAB: qtKey = Qt::Key_Tab; break;
    case VAL_KEY_BACKTAB: qtKey = Qt::Key_Backtab; break;
    // An unknown key leaves before focus is touched or an event is sent.
    default: return UIE_BAD_VALUE;
  }
  // Taking the focus can itself fire EVENT_GOT_FOCUS through the bridge, ahead of the key.
  if (!g->hasFocus()) {
    g->window()->activateWindow();
    g->setFocus(Qt::OtherFocusReason);
  }
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QApplication::sendEvent(g, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
  QApplication::sendEvent(g, &release);
  return 0;
}

int SendGraphWheel(int panel, int control, double position, double notches) {
  int status = 0;
  GraphControl* g = laidOutGraph(panel, control, status);
  if (g == nullptr) return status;
  const QPointF at = pixelOf(g, position);
  // Qt counts 120 units per wheel notch: 1.5 notches send 180, -1 sends -120. The cast drops
  // fractions, so less than 1/120 of a notch sends 0.
  QWheelEvent e(at, g->mapToGlobal(at), QPoint(), QPoint(0, static_cast<int>(notches * 120.0)), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(g, &e);
  return 0;
}

int SendGraphDrag(int panel, int control, double from, double to) {
  int status = 0;
  GraphControl* g = laidOutGraph(panel, control, status);
  if (g == nullptr) return status;
  // Both pixels are taken before the press, because a drag that pans would shift the mapping under
  // the end point.
  const QPointF start = pixelOf(g, from), end = pixelOf(g, to);
  sendMouse(g, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  constexpr int steps = 4;
  // From pixel 100 to 180 the moves go to 120, 140, 160 and 180; the last is already at the
  // release point.
  for (int i = 1; i <= steps; ++i)
    sendMouse(g, QEvent::MouseMove, start + (end - start) * i / steps, Qt::NoButton, Qt::LeftButton);
  sendMouse(g, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
  return 0;
}

int SendGraphDoubleClick(int panel, int control, double position) {
  int status = 0;
  GraphControl* g = laidOutGraph(panel, control, status);
  if (g == nullptr) return status;
  const QPointF at = pixelOf(g, position);
  // Follows Qt's own order, where the double click event replaces the second press. The bridge
  // therefore reports a left click first, then the double click.
  sendMouse(g, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(g, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  sendMouse(g, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  sendMouse(g, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  return 0;
}
