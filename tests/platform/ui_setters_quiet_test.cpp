// SPDX-License-Identifier: GPL-3.0-or-later
// Only the user's actions reach the callbacks: every setter of the layer, on every kind of
// control of every panel, changes what it changes and fires nothing.

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/graph.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"

namespace {

// Applies every setter of a table to every control of the eleven panels and expects that no
// callback runs. The test puts record straight into the callback slots of panels and controls, so
// controls without a registered function are watched as well; what it catches goes to the shared
// list fired. For each pair the control is made ready, pending events are handled and the list is
// emptied; then the setter runs and events are handled again. The first round keeps the
// preparation's events out, the second brings in those the setter left waiting.
struct Fired {
  int panel, control, event;
};
std::vector<Fired> fired;

int record(int panel, int control, int event, void*, int, int) {
  // Timer ticks come from the clock, not from a setter.
  if (event != EVENT_TIMER_TICK) fired.push_back({panel, control, event});
  return 0;
}

// Makes the failure message name its culprits, for example " (control 5, event 2)" for each event
// caught.
std::string describe(const std::vector<Fired>& events) {
  std::string text;
  for (const Fired& f : events)
    text += " (control " + std::to_string(f.control) + ", event " + std::to_string(f.event) + ")";
  return text;
}

// The same change goes to controls of every kind, so many calls do not suit the control they meet.
// Their return codes are ignored: refused or not, a call has to be silent.
struct Setter {
  const char* name;
  std::function<void(int panel, int control)> apply;
};

// The arrays are static because the lambdas use them without a capture and run after this function
// has returned.
const std::vector<Setter>& setters() {
  static const double ys[] = {1.0, 5.0, 3.0, 4.0};
  static const char* const texts[] = {"a", "b"};
  static const int numbers[] = {7, 8};
  // Order matters, as a control keeps what earlier entries did to it. "min above max" asks for a
  // minimum of 4 while 2 was the last maximum asked for, and "max below" then asks for a maximum
  // of 0, so crossed limits are covered too.
  static const std::vector<Setter> all = {
      {"SetCtrlVal int", [](int p, int c) { SetCtrlVal(p, c, 5); }},
      {"SetCtrlVal double", [](int p, int c) { SetCtrlVal(p, c, 9.5); }},
      {"SetCtrlVal text", [](int p, int c) { SetCtrlVal(p, c, "text"); }},
      // The value above the new maximum is clamped, then raised by the new minimum.
      {"max value", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_MAX_VALUE, 2); }},
      {"min value", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_MIN_VALUE, 1.5); }},
      {"min above max", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_MIN_VALUE, 4); }},
      {"max below", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_MAX_VALUE, 0.0); }},
      {"dimmed", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_DIMMED, 1); }},
      {"undimmed", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_DIMMED, 0); }},
      {"hidden", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_VISIBLE, 0); }},
      {"shown", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_VISIBLE, 1); }},
      {"label", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_LABEL_TEXT, "Caption"); }},
      {"text colour", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_TEXT_COLOR, 0xFF0000); }},
      {"background", [](int p, int c) { SetCtrlAttribute(p, c, ATTR_TEXT_BGCOLOR, 0x00FF00); }},
      {"switch texts",
       [](int p, int c) {
         SetCtrlAttribute(p, c, ATTR_OFF_TEXT, "off");
         SetCtrlAttribute(p, c, ATTR_ON_TEXT, "on");
       }},
      {"axis names",
       [](int p, int c) {
         SetCtrlAttribute(p, c, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
         SetCtrlAttribute(p, c, ATTR_YNAME, "y");
         SetCtrlAttribute(p, c, ATTR_YAXIS_VISIBLE, 1);
         SetCtrlAttribute(p, c, ATTR_XNAME, "x");
         // Goes back to the left axis, so that later entries do not work on the right one.
         SetCtrlAttribute(p, c, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
       }},
      {"InsertListItem",
       [](int p, int c) {
         // With an item added at each end, even a list that was empty has an index 1 for the
         // "SetCtrlIndex" entry to select.
         InsertListItem(p, c, 0, "first", 101);
         InsertListItem(p, c, -1, "last", 102);
       }},
      {"SetCtrlIndex", [](int p, int c) { SetCtrlIndex(p, c, 1); }},
      {"DeleteListItem", [](int p, int c) { DeleteListItem(p, c, 0, 1); }},
      {"clear list", [](int p, int c) { DeleteListItem(p, c, 0, -1); }},
      {"DefaultCtrl", [](int p, int c) { DefaultCtrl(p, c); }},
      {"table rows and cells",
       [](int p, int c) {
         // Three columns and three added rows make sure that the cells written, coloured and
         // selected below, up to column 2 and row 2, exist in a table.
         SetCtrlAttribute(p, c, ATTR_NUM_COLUMNS, 3);
         InsertTableRows(p, c, -1, 3);
         SetTableColumnAttribute(p, c, 1, ATTR_LABEL_TEXT, "No.");
         SetTableCellRangeVals(p, c, 1, 1, 2, texts);
         SetTableCellRangeVals(p, c, 2, 1, 2, numbers);
         SetTableCellColor(p, c, 1, 1, 0xFF0000);
         SetTableRangeTextColor(p, c, 1, 1, 2, 2, 0x0000FF);
         SelectTableCell(p, c, 2, 2);
       }},
      {"table rows removed", [](int p, int c) { DeleteTableRows(p, c, 1, -1); }},
      {"graph plots, axes and cursors",
       [](int p, int c) {
         PlotY(p, c, ys, 4, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 0xFF0000);
         PlotText(p, c, 1.0, 2.0, "note", "", 0, VAL_TRANSPARENT);
         SetAxisRange(p, c, VAL_MANUAL, 0.0, 3.0, VAL_AUTOSCALE, 0.0, 0.0);
         SetGraphXOffset(p, c, 10.0);
         InsertAxisItem(p, c, 11.0, "label");
         SetXLabelMode(p, c, 1);
         SetCursorSnap(p, c, 1, 1);
         SetGraphCursor(p, c, 1, 2.0, 0.0);
         SetGraphCursor(p, c, 2, 3.0, 0.0);
         RefreshGraph(p, c);
         DeleteGraphPlot(p, c, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
       }},
      {"panel title and dimming",
       [](int p, int) {
         // The control number is not used, yet the entry still runs once per control, each time
         // with the focus prepared for a different one.
         SetPanelAttribute(p, ATTR_TITLE, "Title");
         SetPanelAttribute(p, ATTR_DIMMED, 1);
         // Undoes the dimming, so that the controls tested next can take the focus again.
         SetPanelAttribute(p, ATTR_DIMMED, 0);
       }},
  };
  return all;
}

TEST(UiSettersQuietTest, NoSetterFiresACallbackOnAnyControlOfAnyPanel) {
  std::vector<int> handles;
  for (int id = 1; id <= 11; ++id) handles.push_back(LoadPanel(0, "Velmo.uir", id));
  for (int h : handles) {
    ASSERT_GT(h, 0);
    uiimpl::Panel* p = uiimpl::findPanel(h);
    // Set directly, not registered by name, because a name in the form would reach only the
    // controls that carry one.
    p->callback = record;
    for (auto& [id, c] : p->controls) c.callback = record;
    DisplayPanel(h);
    // Without an active window setFocus would not give the control the keyboard focus, and events
    // caused by losing it could go unnoticed.
    QApplication::setActiveWindow(p->widget);
    for (auto& [id, c] : p->controls) {
      const int control = id;
      for (const Setter& s : setters()) {
        // Each change starts from a control that holds the focus, as while a user works in it.
        SetCtrlAttribute(h, control, ATTR_DIMMED, 0);
        // Qt gives no focus to a disabled or hidden widget, so both states are reset first,
        // whatever an earlier setter left.
        SetCtrlAttribute(h, control, ATTR_VISIBLE, 1);
        if (c.widget->focusPolicy() != Qt::NoFocus) c.widget->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        fired.clear();
        s.apply(h, control);
        QApplication::processEvents();
        // An expectation, not an assertion: the loops go on after a failure, and one run lists
        // every setter and control that fired.
        EXPECT_TRUE(fired.empty()) << s.name << " on panel resource " << p->resourceId << " control "
                                   << control << " fired" << describe(fired);
      }
    }
  }
  for (int h : handles) DiscardPanel(h);
  QApplication::processEvents();
}

}  // namespace
