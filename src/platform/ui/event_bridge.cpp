// SPDX-License-Identifier: GPL-3.0-or-later
// Turns Qt signals and input events into the control events the program's callbacks
// expect. Everything a user does and everything a test fires goes through FireCtrlEvent.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/binary_switch.h"
#include "platform/ui/widgets/color_button.h"
#include "platform/ui/widgets/table_control.h"
#include "platform/ui/widgets/timer_control.h"

namespace uiimpl {
namespace {

// Finds the control (panel handle and id) a widget belongs to, walking up from inner
// widgets such as the line edit of a spin box.
bool controlOf(QObject* o, int& panel, int& control) {
  // Both properties must be valid on the same object. A click on the line edit inside a spin box
  // finds no ctrlId there, moves to the parent and reports the spin box. On false, `panel` and
  // `control` keep the caller's values.
  for (QObject* w = o; w != nullptr; w = w->parent()) {
    const QVariant id = w->property("ctrlId");
    const QVariant p = w->property("velmoPanel");
    if (id.isValid() && p.isValid()) {
      panel = p.toInt();
      control = id.toInt();
      return true;
    }
    // The window itself has been checked by now. Going on would enter the window that owns it and
    // could name a control of another panel.
    if (w->isWidgetType() && static_cast<QWidget*>(w)->isWindow()) break;
  }
  return false;
}

// One bridge serves a whole panel: connectPanel installs it on the panel widget, its controls and
// their inner widgets. It holds the handle, not a Panel pointer, and looks the panel up again for
// each event.
class EventBridge : public QObject {
 public:
  explicit EventBridge(int panel) : panel_(panel) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close: {
        Panel* p = findPanel(panel_);
        // The filter also sits on the controls, so a Close event of an inner widget must not count
        // as the panel closing.
        if (p != nullptr && watched == p->widget.data()) {
          // The close box only asks: the panel's callback decides what happens.
          event->ignore();
          FirePanelEvent(panel_, EVENT_CLOSE);
          // Stops the event here, so that the widget's own close handling cannot accept it again.
          return true;
        }
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        int panel = 0, control = 0;
        if (!controlOf(watched, panel, control)) break;
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        // Stays EVENT_NONE for other buttons, such as the middle one, which then reach the widget
        // without an event for the program.
        int ev = EVENT_NONE;
        if (me->button() == Qt::LeftButton) ev = dbl ? EVENT_LEFT_DOUBLE_CLICK : EVENT_LEFT_CLICK;
        if (me->button() == Qt::RightButton) ev = dbl ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK;
        if (ev != EVENT_NONE) {
          // Event data: the mouse position in the panel (vertical, horizontal).
          Panel* p = findPanel(panel);
          // The position is relative to the widget that was hit. For a control at x 100, y 50 in
          // the panel, a click at its own (5, 3) becomes (105, 53) and is sent as 53, 105.
          QPoint pos = me->position().toPoint();
          if (p != nullptr && watched->isWidgetType())
            pos = static_cast<QWidget*>(watched)->mapTo(p->widget.data(), pos);
          FireCtrlEvent(panel, control, ev, pos.y(), pos.x());
        }
        break;
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut: {
        int panel = 0, control = 0;
        // Unlike mouse presses, focus counts only on the widget that carries the id itself; a
        // focus event watched on an inner part is not reported.
        if (watched->property("ctrlId").isValid() && controlOf(watched, panel, control))
          FireCtrlEvent(panel, control,
                        event->type() == QEvent::FocusIn ? EVENT_GOT_FOCUS : EVENT_LOST_FOCUS);
        break;
      }
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  int panel_;
};

// For controls where a change is also final: the callback runs twice, change first, then commit.
// Each call looks the control up afresh, so the first callback's effects are seen by the second.
void fireChange(int panel, int control) {
  FireCtrlEvent(panel, control, EVENT_VAL_CHANGED);
  FireCtrlEvent(panel, control, EVENT_COMMIT);
}

}  // namespace

// Call once per panel, after its controls exist: later widgets get no filter, and a second call
// would add another bridge and fire everything twice. The lambdas capture handle and id, never the
// Control.
void connectPanel(Panel& panel) {
  const int h = panel.handle;
  auto* bridge = new EventBridge(h);
  // The panel widget owns the bridge and deletes it along with itself.
  bridge->setParent(panel.widget);
  panel.widget->installEventFilter(bridge);
  for (auto& [id, c] : panel.controls) {
    QWidget* w = c.widget;
    const int ctrl = id;
    w->installEventFilter(bridge);
    // Qt delivers a press to the innermost widget under the pointer, so a filter on the control
    // alone would miss those that an inner widget accepts.
    for (QWidget* inner : w->findChildren<QWidget*>()) inner->installEventFilter(bridge);
    // The first matching type wins, so narrow types precede general ones: a QCheckBox is also a
    // QAbstractButton, and in that branch would lose its EVENT_VAL_CHANGED.
    if (auto* t = qobject_cast<TimerControl*>(w)) {
      QObject::connect(t, &TimerControl::tick, t, [h, ctrl] { FireCtrlEvent(h, ctrl, EVENT_TIMER_TICK); });
    } else if (auto* sw = qobject_cast<BinarySwitch*>(w)) {
      QObject::connect(sw, &BinarySwitch::valueChanged, sw, [h, ctrl] { fireChange(h, ctrl); });
    } else if (auto* cb = qobject_cast<ColorButton*>(w)) {
      QObject::connect(cb, &ColorButton::colorChanged, cb, [h, ctrl] { fireChange(h, ctrl); });
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      QObject::connect(check, &QCheckBox::clicked, check, [h, ctrl] { fireChange(h, ctrl); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      QObject::connect(button, &QAbstractButton::clicked, button,
                       [h, ctrl] { FireCtrlEvent(h, ctrl, EVENT_COMMIT); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
      // valueChanged is also emitted when the program sets the value; the ProgramChange test in
      // FireCtrlEvent is what can silence that.
      QObject::connect(spin, &QSpinBox::valueChanged, spin, [h, ctrl] { fireChange(h, ctrl); });
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
      QObject::connect(dspin, &QDoubleSpinBox::valueChanged, dspin, [h, ctrl] { fireChange(h, ctrl); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // `activated` comes from the user's choice only, and also when the current entry is picked
      // again, so a change event does not prove a different value.
      QObject::connect(combo, &QComboBox::activated, combo, [h, ctrl] { fireChange(h, ctrl); });
    } else if (auto* table = qobject_cast<TableControl*>(w)) {
      // A row the user moves to (by mouse or keys) is a value change; the program's own
      // selections and row changes fire nothing.
      QObject::connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, table,
                       [h, ctrl] { FireCtrlEvent(h, ctrl, EVENT_VAL_CHANGED); });
      // The view came to the last row of a table that has more.
      QObject::connect(table->tableModel(), &TableModel::moreRowsWanted, table,
                       [h, ctrl] { FireCtrlEvent(h, ctrl, EVENT_MORE_ROWS); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // textEdited ignores setText and fires with each edit; the commit waits for Enter.
      QObject::connect(edit, &QLineEdit::textEdited, edit,
                       [h, ctrl] { FireCtrlEvent(h, ctrl, EVENT_VAL_CHANGED); });
      QObject::connect(edit, &QLineEdit::returnPressed, edit,
                       [h, ctrl] { FireCtrlEvent(h, ctrl, EVENT_COMMIT); });
    }
  }
}

void connectMenuBar(MenuBar& bar) {
  const int h = bar.handle;
  for (auto& [id, action] : bar.items) {
    const int item = id;
    QAction* a = action;
    QObject::connect(a, &QAction::triggered, a, [h, item, a](bool checked) {
      // Check marks belong to the program: undo Qt's automatic toggle before the callback.
      if (a->isCheckable()) a->setChecked(!checked);
      // Looked up at trigger time, because RunPopupMenu changes popupPanel after this connection
      // is made.
      MenuBar* b = findMenuBar(h);
      FireMenuItem(h, item, b != nullptr ? b->popupPanel : 0);
    });
  }
}

}  // namespace uiimpl

using namespace uiimpl;

int FireCtrlEvent(int panel, int control, int event, int eventData1, int eventData2) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  // Checked after the handles, so a bad panel or control is reported even while the program is
  // changing values; a valid one returns 0 without running the callback.
  if (ProgramChange::active()) return 0;
  // Resolved by name at the first event and kept. A failed lookup is not remembered, so a later
  // event tries again.
  if (c->callback == nullptr) c->callback = lookupCallback(c->callbackName);
  if (c->callback == nullptr) return UIE_NO_CALLBACK;
  return c->callback(panel, control, event, nullptr, eventData1, eventData2);
}

int FirePanelEvent(int panel, int event) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  if (ProgramChange::active()) return 0;
  if (p->callback == nullptr) p->callback = lookupCallback(p->callbackName);
  if (p->callback == nullptr) {
    // A window with no callback of its own closes the plain way: it is hidden.
    if (event == EVENT_CLOSE) p->widget->hide();
    // Returned even when the close was handled by hiding the window.
    return UIE_NO_CALLBACK;
  }
  return p->callback(panel, 0, event, nullptr, 0, 0);
}

// Unlike control events, menu items ignore ProgramChange and look up their callback each time. The
// result 0 means the callback was run; nothing it returns is passed on.
int FireMenuItem(int menuBar, int menuItem, int panel) {
  MenuBar* b = findMenuBar(menuBar);
  if (b == nullptr) return UIE_BAD_PANEL;
  auto it = b->callbackNames.find(menuItem);
  if (it == b->callbackNames.end()) return UIE_BAD_CONTROL;
  MenuCallbackPtr fn = lookupMenuCallback(it->second);
  if (fn == nullptr) return UIE_NO_CALLBACK;
  fn(menuBar, menuItem, nullptr, panel);
  return 0;
}

int RunPopupMenu(int menuBar, int menuId, int panel, int top, int left) {
  MenuBar* b = findMenuBar(menuBar);
  if (b == nullptr) return UIE_BAD_PANEL;
  auto it = b->menus.find(menuId);
  if (it == b->menus.end() || it->second.isNull()) return UIE_BAD_CONTROL;
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  // Must be set before the menu opens, since the triggered handler reads it. popup() returns at
  // once, so the user's choice arrives after this function has ended.
  b->popupPanel = panel;
  it->second->popup(p->widget->mapToGlobal(QPoint(left, top)));
  return 0;
}
