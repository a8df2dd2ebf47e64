// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window's progress bar shows, what a screen reader gets from it, and how often
// the program changed it and it was painted.

#include <string>

#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/ui.h"

struct ProgressBarState {
  bool visible = false;
  int value = -1;
  int maximum = -1;
  std::string text;
  std::string readerName;
  std::string readerText;
  int changes = 0;  // of value, range or text, since the panel was loaded
  int paints = 0;
};

inline ProgressBarState progressBarState() {
  ProgressBarState b;
  int visible = 0;
  GetCtrlAttribute(idMonitor, mainctl::kProgress, ATTR_VISIBLE, visible);
  b.visible = visible != 0;
  GetCtrlVal(idMonitor, mainctl::kProgress, b.value);
  GetCtrlAttribute(idMonitor, mainctl::kProgress, ATTR_MAX_VALUE, b.maximum);
  GetCtrlAttribute(idMonitor, mainctl::kProgress, ATTR_PROGRESS_TEXT, b.text);
  GetCtrlAccessibleText(idMonitor, mainctl::kProgress, b.readerName, b.readerText);
  GetCtrlRedrawCounts(idMonitor, mainctl::kProgress, b.changes, b.paints);
  return b;
}
