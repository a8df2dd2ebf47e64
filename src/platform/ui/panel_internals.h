// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>
// What the user-interface services keep about loaded panels and menu bars.

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>
#include <string>

#include "platform/ui/ui.h"

class GraphControl;

namespace uiimpl {

struct Control {
  QPointer<QWidget> widget;
  QPointer<QLabel> caption;  // the field caption (a buddy label), if any
  // Captions a field shares with others (an interval's hours, minutes and seconds; a grid's row
  // and column): it is named by them in order, and a part of an entry by its hint as well.
  std::vector<QPointer<QWidget>> sharedCaptions;
  std::string callbackName;
  CtrlCallbackPtr callback = nullptr;
  QVariant defaultValue;
  int textColor = 0;
  int textBgColor = 0xFFFFFF;
  int activeYAxis = VAL_LEFT_YAXIS;  // graphs
};

struct Panel {
  int handle = 0;
  int resourceId = 0;
  QPointer<QWidget> widget;
  std::map<int, Control> controls;
  std::string callbackName;
  CtrlCallbackPtr callback = nullptr;
  bool placed = false;  // shown or given a place: its place is worth keeping
};

struct MenuBar {
  int handle = 0;
  QPointer<QMainWindow> holder;
  std::map<int, QPointer<QMenu>> menus;
  std::map<int, QPointer<QAction>> items;
  std::map<int, std::string> callbackNames;
  int popupPanel = 0;
};

Panel* findPanel(int handle);
Control* findControl(int panel, int control);
// The graph control (panel, control), or nullptr with `status` UIE_BAD_PANEL / UIE_BAD_CONTROL;
// `ctrl`, when given, receives its control entry.
GraphControl* graphOf(int panel, int control, int& status, Control** ctrl = nullptr);
MenuBar* findMenuBar(int handle);
std::map<int, Panel>& panels();
std::map<int, MenuBar>& menuBars();

CtrlCallbackPtr lookupCallback(const std::string& name);
MenuCallbackPtr lookupMenuCallback(const std::string& name);

// Turns the widget signals and mouse/focus/close events of a freshly loaded panel into
// control events.
void connectPanel(Panel& panel);
void connectMenuBar(MenuBar& bar);

// Builds the widget tree of a panel resource; nullptr when there is no such resource.
QWidget* buildPanel(int resourceId);
QMainWindow* buildMenuBar(int resourceId);

// Current value of a control as a variant (int, double or string), invalid when it has none.
QVariant controlValue(QWidget* w);
// Sets a control's value from a variant without firing events; false when it has no value.
bool setControlValue(QWidget* w, const QVariant& value);

// Keeps what a screen reader reads for a control equal to what the screen shows: its
// caption as its name, and the text of a text display.
void refreshAccessibleName(Control& c);
// A button's caption as Qt marks its shortcut: captions written "__A File" (a double underscore
// before the shortcut's letter) become "&A File", and an "&" of such a caption is shown as one.
QString withShortcutMark(const QString& caption);
// Makes screen readers read a ring by its caption and its chosen item as its value; once.
void installAccessibleFactories();
// Names anew the fields of the panel holding `w` that share a caption (one of them changed).
void refreshSharedNames(QWidget* w);

// Centres a top-level window, frame included, over `owner` (the primary screen when null or
// hidden) and keeps it whole on a screen; a window not shown yet first takes the size it will
// show with.
void centreWindowOver(QWidget* window, const QWidget* owner);

// Marks a change the program makes: events raised while one is under way (a value clamped
// to a new range, the focus leaving a control being dimmed) are not the user's and reach
// no callback.
class ProgramChange {
 public:
  ProgramChange() { ++depth(); }
  ~ProgramChange() { --depth(); }
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;
  static bool active() { return depth() > 0; }

 private:
  static int& depth() {
    static int d = 0;
    return d;
  }
};

}  // namespace uiimpl
