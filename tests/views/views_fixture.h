// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monitor started as the program starts it, in a program folder of its own, with a
// record set written straight into the record store: the views are then driven by the
// events a user's clicks fire and read back through the panels.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/datetime.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "model/chart_window.h"
#include "model/device_model.h"
#include "model/device_table.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "panels/statistics_panel.h"
#include "panels/table_panel.h"
#include "platform/ui/graph.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"
#include "support/views_layer.h"
#include "views/cursors.h"
#include "views/table_state.h"
#include "views/views_state.h"

class ViewsPanel : public ::testing::Test {
 protected:
  // A channel value of record i; channel 0, 1, 2 as temperature 1, temperature 2, humidity.
  using Values = std::function<double(int channel, int i)>;

  void SetUp() override {
    resetProgramState();
    ResetQuitRequest();
    ASSERT_EQ(startViewsLayer(), 0);
    // The port of the test folder leads nowhere; what start-up said about it is no concern here.
    folder.dialogs->records.clear();
  }

  void TearDown() override {
    stopViewsLayer();
    ProcessSystemEvents();
  }

  // Clock value of 2024-01-31 12:00:00; record i is i minutes later.
  static std::uint32_t firstClock() {
    return static_cast<std::uint32_t>((bRtc2Days(2024, 1, 31) - 1) * 86400 + 12 * 3600);
  }

  // `count` records of `model`, as a download or a file leaves them (the extremes included).
  void fill(int model, int count, const Values& value) {
    currDeviceId = model;
    ValPtrInit(model);
    clearLoggedData();
    LoggedData& d = loggedData;
    for (int c = 0; c < 3; ++c) {
      d.lpMaxVal[c] = -10000.0f;
      d.lpMinVal[c] = 10000.0f;
    }
    double* channels[3] = {d.vTemPtr, d.vTem2Ptr, d.vRhPtr};
    for (int i = 0; i < count; ++i) {
      d.rtcPtr[i] = firstClock() + 60u * static_cast<std::uint32_t>(i);
      for (int c = 0; c < 3; ++c) {
        if (channels[c] == nullptr) continue;
        const double v = value(c, i);
        channels[c][i] = v;
        if (v < kAbsentChannel) {
          if (v > d.lpMaxVal[c]) d.lpMaxVal[c] = static_cast<float>(v);
          if (v < d.lpMinVal[c]) d.lpMinVal[c] = static_cast<float>(v);
        }
      }
    }
    d.loggedLength = count;
  }

  // Sets the chart window the way a user does, and lets the redraw run.
  static void setWindow(int offset, int gain) {
    ASSERT_EQ(SetCtrlVal(idMonitor, mainctl::kChartGain, gain), 0) << gain;
    ASSERT_EQ(SetCtrlVal(idMonitor, mainctl::kChartOffset, offset), 0);
    FireCtrlEvent(idMonitor, mainctl::kChartOffset, EVENT_VAL_CHANGED);
  }

  // Moves a chart cursor to a window position as a completed drag does.
  static void moveCursor(int cursor, double x) {
    ASSERT_EQ(SetGraphCursor(idMonitor, mainctl::kChart, cursor, x, 0.0), 0);
    FireCtrlEvent(idMonitor, mainctl::kChart, EVENT_COMMIT);
  }

  static std::string text(int panel, int control) {
    std::string t;
    GetCtrlVal(panel, control, t);
    return t;
  }
  static double number(int panel, int control) {
    double v = -12345.0;
    GetCtrlVal(panel, control, v);
    return v;
  }
  static std::string label(int panel, int control) {
    std::string t;
    GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, t);
    return t;
  }
  static int plots(int panel, int control) {
    int n = -1;
    GetGraphPlotCount(panel, control, n);
    return n;
  }
  static int chartPlots() { return plots(idMonitor, mainctl::kChart); }
  static int checked(int item) {
    int on = -1;
    GetMenuBarAttribute(scalMenuHandle, item, ATTR_CHECKED, on);
    return on;
  }
  static std::string cell(int column, int row) {
    std::string t;
    GetTableCellText(idTable, tablectl::kTable, column, row, t);
    return t;
  }
  static int cellColor(int column, int row) {
    int c = -1;
    GetTableCellColor(idTable, tablectl::kTable, column, row, c);
    return c;
  }

  ProgramFolder folder;
};
