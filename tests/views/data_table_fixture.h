// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data table window on real panels: opening it and running the processing box.

#include "views/views_fixture.h"

constexpr int kMatchColor = 0x00AA00;

class DataTable : public ViewsPanel {
 protected:
  static void openTable() { FireCtrlEvent(idMonitor, mainctl::kDataTable, EVENT_COMMIT); }

  // Tests fill this by position, so the order of the fields matters. Condition 0 asks for all
  // checked limits to hold, 1 for any.
  struct Processing {
    int channel = 0;
    int condition = 0;
    double high = 30.0;
    double low = 10.0;
    int highOn = 1;
    int lowOn = 1;
    int errorOn = 1;
  };
  // Fills the processing box as a user does and starts the processing.
  static void process(const Processing& p) {
    SetCtrlVal(idTable, tablectl::kChannel, p.channel);
    SetCtrlVal(idTable, tablectl::kCondition, p.condition);
    SetCtrlVal(idTable, tablectl::kHigh, p.high);
    SetCtrlVal(idTable, tablectl::kLow, p.low);
    SetCtrlVal(idTable, tablectl::kColor, kMatchColor);
    const struct {
      int control;
      int on;
    } checks[] = {
        {tablectl::kHighCheck, p.highOn}, {tablectl::kLowCheck, p.lowOn}, {tablectl::kErrCheck, p.errorOn}};
    // Setting a value does not replace the user's click, so each check box also gets its commit
    // event before Go.
    for (const auto& c : checks) {
      SetCtrlVal(idTable, c.control, c.on);
      FireCtrlEvent(idTable, c.control, EVENT_COMMIT);
    }
    FireCtrlEvent(idTable, tablectl::kGo, EVENT_COMMIT);
  }
  static int counter(int control) {
    // Stays -1 if nothing is read, which no count equals.
    int v = -1;
    GetCtrlVal(idTable, control, v);
    return v;
  }
  static int dimmed(int control) {
    int v = -1;
    GetCtrlAttribute(idTable, control, ATTR_DIMMED, v);
    return v;
  }
};
