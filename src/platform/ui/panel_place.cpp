// SPDX-License-Identifier: GPL-3.0-or-later
// Windows opened for another one: centred over it and kept whole on a screen.

#include <QGuiApplication>
#include <QScreen>

#include "platform/ui/panel_internals.h"
#include "platform/ui/window_place.h"

namespace {

ScreenRect toScreenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QMargins frameOf(const QWidget* w) {
  const QRect outer = w->frameGeometry();
  const QRect inner = w->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

}  // namespace

namespace uiimpl {

void centreWindowOver(QWidget* window, const QWidget* owner) {
  const ProgramChange change;
  // Shown, a window lays itself out to the size it asks for; do that now to measure it.
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  const bool ownerShown = owner != nullptr && owner->isVisible();
  // The frame of a window the window manager has not framed yet is unknown: it will get the
  // frame the owner has.
  QMargins frame = frameOf(window);
  if (frame.isNull() && ownerShown) frame = frameOf(owner);
  ScreenRect over;
  if (ownerShown)
    over = toScreenRect(owner->frameGeometry());
  else if (const QScreen* primary = QGuiApplication::primaryScreen())
    over = toScreenRect(primary->availableGeometry());
  const QSize outer = window->size().grownBy(frame);
  const ScreenRect placed = centreOver({0, 0, outer.width(), outer.height()}, over, ScreenAreas());
  // A window's place is the corner of its frame.
  window->move(placed.left, placed.top);
}

}  // namespace uiimpl

using namespace uiimpl;

int PlacePanelOver(int panel, int owner) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  const Panel* o = owner != 0 ? findPanel(owner) : nullptr;
  if (owner != 0 && o == nullptr) return UIE_BAD_PANEL;
  centreWindowOver(p->widget, o != nullptr ? o->widget.data() : nullptr);
  p->placed = true;
  return 0;
}

int GetPanelFrame(int panel, ScreenRect& frame) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  frame = toScreenRect(p->widget->frameGeometry());
  return 0;
}
