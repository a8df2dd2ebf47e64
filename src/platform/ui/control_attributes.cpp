// SPDX-License-Identifier: GPL-3.0-or-later
// Attributes of controls: dimming, visibility, captions, colours, ranges, switch texts,
// graph axes, table columns, menu items.

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/binary_switch.h"
#include "platform/ui/widgets/graph_control.h"
#include "platform/ui/widgets/progress_control.h"
#include "platform/ui/widgets/table_control.h"
#include "platform/ui/widgets/timer_control.h"

using namespace uiimpl;

namespace {

// Reads and writes attributes of controls, table columns and menu items, which callers address by
// integer handles, and answers 0 or a UIE_ status. A call resolves its handles, picks the
// attribute and casts the widget to a type that supports it; when the panel exists but the control
// doesn't, the status is UIE_BAD_CONTROL. The int and double overloads hand attributes to each
// other, so an attribute has to be settled in one of the two. Text colours and the active y axis
// are kept in the Control record, which is where the getters read them.
int lookup(int panel, int control, Control*& c) {
  c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  return 0;
}

// Unpacks 0xRRGGBB: 0xFF8000 gives red 255, green 128 and blue 0. Bits above the low 24 are
// ignored.
QColor rgb(int v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// Keeps the colour in the record as well as in the palette, because ATTR_TEXT_COLOR is read back
// from the record.
void setTextColor(Control& c, int color) {
  c.textColor = color & 0xFFFFFF;
  QWidget* w = c.widget;
  QPalette pal = w->palette();
  // Qt draws text with a role that depends on the widget: WindowText for labels, Text for entry
  // fields, ButtonText for buttons. Setting the three spares a check of the type.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(role, rgb(c.textColor));
  // The palette edited above is a copy; the widget changes only when it is handed back.
  w->setPalette(pal);
}

// Base is the role Qt paints behind the text of entry fields and lists.
void setTextBgColor(Control& c, int color) {
  c.textBgColor = color & 0xFFFFFF;
  QWidget* w = c.widget;
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, rgb(c.textBgColor));
  w->setPalette(pal);
}

// ATTR_ACTIVE_YAXIS decides which y axis later calls reach, so a program sets it before it names,
// shows or hides that axis.
QCPAxis* activeAxis(Control& c, GraphControl* g) {
  return c.activeYAxis == VAL_RIGHT_YAXIS ? g->yAxis2 : g->yAxis;
}

// The words of a control sit in different places. A separate caption wins whatever the type of the
// control; without one the widget's own text or title is used. A widget of none of these types is
// left as it is.
void setLabel(Control& c, const QString& text) {
  QWidget* w = c.widget;
  if (!c.caption.isNull())
    c.caption->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(withShortcutMark(text));
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(text);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(text);
  else if (qobject_cast<ProgressControl*>(w) != nullptr)
    w->setAccessibleName(text);  // a bar has no caption of its own: the name says what it counts
  // Both refreshes follow the text change, so that names built from the caption get the new words;
  // the second serves names shared with other controls.
  refreshAccessibleName(c);
  refreshSharedNames(w);
}

// Looks in the same order as setLabel, so the text is read where it was written; a new type needs
// a branch in both. A button's text comes back in the form withShortcutMark gave it.
QString labelOf(const Control& c) {
  QWidget* w = c.widget;
  if (!c.caption.isNull()) return c.caption->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (qobject_cast<ProgressControl*>(w) != nullptr) return w->accessibleName();
  return {};
}

}  // namespace

// Settles the whole-number attributes. Range limits and the timer interval go to the double
// overload, which sends the others here. The two sets must not overlap, or a call would bounce
// between the overloads without end.
int SetCtrlAttribute(int panel, int control, int attribute, int value) {
  Control* c = nullptr;
  if (int r = lookup(panel, control, c)) return r;
  // Lives until the function returns, so it has to be declared before the first change to the
  // widget. A forwarded call makes a second one while this one is alive, so ProgramChange must
  // bear nesting.
  const ProgramChange change;
  QWidget* w = c->widget;
  switch (attribute) {
    case ATTR_DIMMED:
      // Dimmed is the reverse of Qt's enabled: 1 disables, 0 enables. The caption is a widget of
      // its own and has to follow explicitly, here and for visibility.
      w->setEnabled(value == 0);
      if (!c->caption.isNull()) c->caption->setEnabled(value == 0);
      return 0;
    case ATTR_VISIBLE:
      w->setVisible(value != 0);
      if (!c->caption.isNull()) c->caption->setVisible(value != 0);
      return 0;
    case ATTR_TEXT_COLOR: setTextColor(*c, value); return 0;
    case ATTR_TEXT_BGCOLOR: setTextBgColor(*c, value); return 0;
    case ATTR_MAX_VALUE:
    // The cast picks the double overload; with the plain int this function would call itself
    // forever.
    case ATTR_MIN_VALUE: return SetCtrlAttribute(panel, control, attribute, static_cast<double>(value));
    // Starts or stops a timer. Other controls refuse it and are switched with ATTR_DIMMED.
    case ATTR_ENABLED:
      if (auto* t = qobject_cast<TimerControl*>(w)) {
        t->setRunning(value != 0);
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_TIMER_INTERVAL: return SetCtrlAttribute(panel, control, attribute, static_cast<double>(value));
    case ATTR_ACTIVE_YAXIS:
      if (qobject_cast<GraphControl*>(w) == nullptr) return UIE_BAD_ATTRIBUTE;
      // Changes nothing on screen, it only records the choice. A value other than VAL_RIGHT_YAXIS
      // is stored as the left axis.
      c->activeYAxis = value == VAL_RIGHT_YAXIS ? VAL_RIGHT_YAXIS : VAL_LEFT_YAXIS;
      return 0;
    case ATTR_YAXIS_VISIBLE:
      if (auto* g = qobject_cast<GraphControl*>(w)) {
        activeAxis(*c, g)->setVisible(value != 0);
        // A changed axis shows only after the plot is drawn again, so a replot must be requested.
        g->requestReplot();
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    // The column count can be set, but the row count has no case here: rows are added with
    // InsertTableRows.
    case ATTR_NUM_COLUMNS:
      if (auto* t = qobject_cast<TableControl*>(w)) {
        t->setColumns(value);
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_MORE_ROWS:
      if (auto* t = qobject_cast<TableControl*>(w)) {
        t->tableModel()->setMoreRows(value != 0);
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    default: return UIE_BAD_ATTRIBUTE;
  }
}

// Range limits and the timer interval end here, whether or not the control supports them; this is
// what stops the forwarding between the overloads.
int SetCtrlAttribute(int panel, int control, int attribute, double value) {
  Control* c = nullptr;
  if (int r = lookup(panel, control, c)) return r;
  const ProgramChange change;
  QWidget* w = c->widget;
  if (attribute == ATTR_MAX_VALUE || attribute == ATTR_MIN_VALUE) {
    const bool max = attribute == ATTR_MAX_VALUE;
    // A new range clamps the value silently.
    const QSignalBlocker block(w);
    if (auto* s = qobject_cast<QSpinBox*>(w)) {
      // Limits of a whole-number box are rounded, so 9.6 becomes 10. Qt keeps the range valid by
      // moving the other limit: a maximum set below the minimum pulls the minimum down with it.
      max ? s->setMaximum(qRound(value)) : s->setMinimum(qRound(value));
      return 0;
    }
    if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
      max ? d->setMaximum(value) : d->setMinimum(value);
      return 0;
    }
    if (auto* p = qobject_cast<ProgressControl*>(w)) {
      // A bar counts from its minimum; an empty range would show a busy bar instead.
      const int bound = qRound(value);
      // The other end of a bar stays put and the new one stops a step away from it. On a bar from
      // 0 to 100 a maximum of -5 becomes 1, and a minimum of 150 becomes 99. Order therefore
      // matters when both ends move: to reach 200 to 300, set the maximum first, or the minimum
      // stops at 99.
      max ? p->setShownRange(p->minimum(), std::max(bound, p->minimum() + 1))
          : p->setShownRange(std::min(bound, p->maximum() - 1), p->maximum());
      return 0;
    }
    return UIE_BAD_ATTRIBUTE;
  }
  if (attribute == ATTR_TIMER_INTERVAL) {
    if (auto* t = qobject_cast<TimerControl*>(w)) {
      t->setInterval(value);
      return 0;
    }
    return UIE_BAD_ATTRIBUTE;
  }
  // The cast selects the int overload and drops the fraction: 1.9 arrives as 1, and 0.5 as 0,
  // which for ATTR_VISIBLE hides the control.
  return SetCtrlAttribute(panel, control, attribute, static_cast<int>(value));
}

// Takes the text attributes only. A numeric attribute given as text is not converted and ends in
// UIE_BAD_ATTRIBUTE.
int SetCtrlAttribute(int panel, int control, int attribute, const std::string& value) {
  Control* c = nullptr;
  if (int r = lookup(panel, control, c)) return r;
  const ProgramChange change;
  const QString text = QString::fromStdString(value);
  QWidget* w = c->widget;
  switch (attribute) {
    case ATTR_LABEL_TEXT: setLabel(*c, text); return 0;
    case ATTR_OFF_TEXT:
    case ATTR_ON_TEXT:
      if (auto* s = qobject_cast<BinarySwitch*>(w)) {
        attribute == ATTR_OFF_TEXT ? s->setOffText(text) : s->setOnText(text);
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_TOOLTIP_TEXT:
      w->setToolTip(text);
      refreshAccessibleName(*c);  // the part of an entry is named by its hint
      return 0;
    case ATTR_READER_NAME:
      // A caption with words renames the control again when it changes.
      w->setAccessibleName(text);
      refreshAccessibleName(*c);
      return 0;
    case ATTR_PROGRESS_TEXT:
      if (auto* p = qobject_cast<ProgressControl*>(w)) {
        p->setShownText(text);
        refreshAccessibleName(*c);
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    // The x name goes to one fixed axis, the y name to the active one: with the right axis active,
    // the label of the left stays as it was.
    case ATTR_YNAME:
    case ATTR_XNAME:
      if (auto* g = qobject_cast<GraphControl*>(w)) {
        (attribute == ATTR_XNAME ? g->xAxis : activeAxis(*c, g))->setLabel(text);
        g->requestReplot();
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    default: return UIE_BAD_ATTRIBUTE;
  }
}

// Null becomes an empty string first, because building a std::string from a null pointer is
// undefined.
int SetCtrlAttribute(int panel, int control, int attribute, const char* value) {
  return SetCtrlAttribute(panel, control, attribute, std::string(value != nullptr ? value : ""));
}

// The value is written only when the status is 0; after an error the caller's variable keeps what
// it held. The double and string getters keep the same rule.
int GetCtrlAttribute(int panel, int control, int attribute, int& value) {
  Control* c = nullptr;
  if (int r = lookup(panel, control, c)) return r;
  QWidget* w = c->widget;
  switch (attribute) {
    // Qt counts a widget inside a disabled parent as disabled, so such a control reads as dimmed
    // even if it was never dimmed itself.
    case ATTR_DIMMED: value = w->isEnabled() ? 0 : 1; return 0;
    // Asks whether the control would show once its window does. On a panel that is not displayed
    // yet a visible control still reads 1, where isVisible() would answer no.
    case ATTR_VISIBLE: value = w->isVisibleTo(w->window()) ? 1 : 0; return 0;
    // Gives the masked colour: after setting -1 this reads 0xFFFFFF.
    case ATTR_TEXT_COLOR: value = c->textColor; return 0;
    case ATTR_TEXT_BGCOLOR: value = c->textBgColor; return 0;
    case ATTR_ACTIVE_YAXIS: value = c->activeYAxis; return 0;
    case ATTR_YAXIS_VISIBLE:
      if (auto* g = qobject_cast<GraphControl*>(w)) {
        value = activeAxis(*c, g)->visible() ? 1 : 0;
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_NUM_ROWS:
    case ATTR_NUM_COLUMNS:
      if (auto* t = qobject_cast<TableControl*>(w)) {
        value = attribute == ATTR_NUM_ROWS ? t->tableModel()->rowCount() : t->tableModel()->columnCount();
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_MORE_ROWS:
      if (auto* t = qobject_cast<TableControl*>(w)) {
        value = t->tableModel()->moreRows() ? 1 : 0;
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_MAX_VALUE:
    case ATTR_MIN_VALUE: {
      // The local double selects the other getter; passing the int on would call this one again. A
      // limit of 2.5 then reads as 3.
      double d = 0;
      const int r = GetCtrlAttribute(panel, control, attribute, d);
      if (r == 0) value = qRound(d);
      return r;
    }
    default: return UIE_BAD_ATTRIBUTE;
  }
}

int GetCtrlAttribute(int panel, int control, int attribute, double& value) {
  Control* c = nullptr;
  if (int r = lookup(panel, control, c)) return r;
  QWidget* w = c->widget;
  if (attribute == ATTR_MAX_VALUE || attribute == ATTR_MIN_VALUE) {
    const bool max = attribute == ATTR_MAX_VALUE;
    if (auto* s = qobject_cast<QSpinBox*>(w))
      value = max ? s->maximum() : s->minimum();
    else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
      value = max ? d->maximum() : d->minimum();
    else if (auto* p = qobject_cast<ProgressControl*>(w))
      value = max ? p->maximum() : p->minimum();
    else
      return UIE_BAD_ATTRIBUTE;
    return 0;
  }
  if (attribute == ATTR_TIMER_INTERVAL) {
    if (auto* t = qobject_cast<TimerControl*>(w)) {
      value = t->interval();
      return 0;
    }
    return UIE_BAD_ATTRIBUTE;
  }
  // The remaining attributes are whole numbers. The int getter comes back to this one only for the
  // range limits, which were dealt with above, so the calls end.
  int i = 0;
  const int r = GetCtrlAttribute(panel, control, attribute, i);
  if (r == 0) value = i;
  return r;
}

int GetCtrlAttribute(int panel, int control, int attribute, std::string& value) {
  Control* c = nullptr;
  if (int r = lookup(panel, control, c)) return r;
  QWidget* w = c->widget;
  switch (attribute) {
    case ATTR_LABEL_TEXT: value = labelOf(*c).toStdString(); return 0;
    case ATTR_TOOLTIP_TEXT: value = w->toolTip().toStdString(); return 0;
    // This is the name in force now. It can differ from the one last set, since a caption with
    // words renames the control.
    case ATTR_READER_NAME: value = w->accessibleName().toStdString(); return 0;
    case ATTR_OFF_TEXT:
    case ATTR_ON_TEXT:
      if (auto* s = qobject_cast<BinarySwitch*>(w)) {
        value = (attribute == ATTR_OFF_TEXT ? s->offText() : s->onText()).toStdString();
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_PROGRESS_TEXT:
      if (auto* p = qobject_cast<ProgressControl*>(w)) {
        value = p->text().toStdString();
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    case ATTR_YNAME:
    case ATTR_XNAME:
      if (auto* g = qobject_cast<GraphControl*>(w)) {
        value = (attribute == ATTR_XNAME ? g->xAxis : activeAxis(*c, g))->label().toStdString();
        return 0;
      }
      return UIE_BAD_ATTRIBUTE;
    default: return UIE_BAD_ATTRIBUTE;
  }
}

// ---- tables -------------------------------------------------------------------------

namespace {
// Null means failure and status says which. A control that exists but is no table gives
// UIE_BAD_CONTROL here, while the attribute functions answer UIE_BAD_ATTRIBUTE for a wrong type.
TableControl* table(int panel, int control, int& status) {
  Control* c = nullptr;
  status = lookup(panel, control, c);
  if (status != 0) return nullptr;
  auto* t = qobject_cast<TableControl*>(c->widget.data());
  if (t == nullptr) status = UIE_BAD_CONTROL;
  return t;
}
}  // namespace

int InsertTableRows(int panel, int control, int index, int count) {
  const ProgramChange change;
  int status = 0;
  TableControl* t = table(panel, control, status);
  if (t == nullptr) return status;
  // Callers count rows from 1, the model from 0: index 3 goes in at model row 2. Index 0 and the
  // negative ones reach the model as -1.
  t->tableModel()->insertRowsAt(index < 0 ? -1 : index - 1, count);
  return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string& value) {
  const ProgramChange change;
  int status = 0;
  TableControl* t = table(panel, control, status);
  if (t == nullptr) return status;
  if (attribute != ATTR_LABEL_TEXT) return UIE_BAD_ATTRIBUTE;
  // Columns count from 1 as well, so column 1 is header 0 of the model and 0 is refused. The upper
  // end is not checked here but left to the model.
  if (column < 1) return UIE_BAD_VALUE;
  t->tableModel()->setHeader(column - 1, QString::fromStdString(value));
  return 0;
}

int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value) {
  int status = 0;
  TableControl* t = table(panel, control, status);
  if (t == nullptr) return status;
  if (attribute != ATTR_LABEL_TEXT) return UIE_BAD_ATTRIBUTE;
  if (column < 1) return UIE_BAD_VALUE;
  // Asks the way a table view does. A header without text gives an empty string and status 0.
  value = t->tableModel()->headerData(column - 1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  return 0;
}

// ---- menu bars ------------------------------------------------------------------------

int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, int value) {
  // Menu bars are looked up apart from panels but share their codes: an unknown bar gives
  // UIE_BAD_PANEL, an unknown item UIE_BAD_CONTROL.
  MenuBar* b = findMenuBar(menuBar);
  if (b == nullptr) return UIE_BAD_PANEL;
  auto it = b->items.find(menuItem);
  // An item can be listed while its pointer is null, so both are tested before the action is used.
  if (it == b->items.end() || it->second.isNull()) return UIE_BAD_CONTROL;
  if (attribute == ATTR_CHECKED) {
    // Only a checkable item can carry a mark, so this comes first. Value 0 makes the item
    // checkable too, just unmarked. Qt reports the change as toggled, not as triggered.
    it->second->setCheckable(true);
    it->second->setChecked(value != 0);
  } else if (attribute == ATTR_DIMMED) {
    it->second->setEnabled(value == 0);
  } else {
    return UIE_BAD_ATTRIBUTE;
  }
  return 0;
}

int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, const std::string& value) {
  MenuBar* b = findMenuBar(menuBar);
  if (b == nullptr) return UIE_BAD_PANEL;
  auto it = b->items.find(menuItem);
  if (it == b->items.end() || it->second.isNull()) return UIE_BAD_CONTROL;
  if (attribute != ATTR_ITEM_NAME) return UIE_BAD_ATTRIBUTE;
  // The name goes in unchanged, so Qt takes an ampersand in it as the mark of the shortcut letter.
  it->second->setText(QString::fromStdString(value));
  return 0;
}

int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, int& value) {
  MenuBar* b = findMenuBar(menuBar);
  if (b == nullptr) return UIE_BAD_PANEL;
  auto it = b->items.find(menuItem);
  if (it == b->items.end() || it->second.isNull()) return UIE_BAD_CONTROL;
  if (attribute == ATTR_CHECKED)
    value = it->second->isChecked() ? 1 : 0;
  else if (attribute == ATTR_DIMMED)
    value = it->second->isEnabled() ? 0 : 1;
  else
    return UIE_BAD_ATTRIBUTE;
  return 0;
}

int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, std::string& value) {
  MenuBar* b = findMenuBar(menuBar);
  if (b == nullptr) return UIE_BAD_PANEL;
  auto it = b->items.find(menuItem);
  if (it == b->items.end() || it->second.isNull()) return UIE_BAD_CONTROL;
  if (attribute != ATTR_ITEM_NAME) return UIE_BAD_ATTRIBUTE;
  // Ampersands come back with the name, so it can be compared with the text that was set.
  value = it->second->text().toStdString();
  return 0;
}
