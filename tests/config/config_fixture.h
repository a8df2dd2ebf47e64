// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings and calibration windows loaded the way start-up loads them, in a program
// folder of its own with a clock that stands still at 2026-12-14 09:05:03.

#include <gtest/gtest.h>

#include <string>

#include "config/config_state.h"
#include "config/logger_settings.h"
#include "core/datetime.h"
#include "i18n/i18n_state.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "model/device_table.h"
#include "model/model_state.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/panel_loading.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"
#include "support/ring_choice.h"

class ConfigPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    registerConfigCallbacks();
    ASSERT_GE(loadProgramPanels(), 0);
    localInit();
    localized();
    localMainWindow();
    setStartUpValues();
    folder.dialogs->records.clear();
  }

  void TearDown() override {
    discardProgramPanels();
    CloseUserInterface();
    resetProgramState();
  }

  // Opens the settings window for a model index, as the main window's command does.
  void open(int model) {
    currDeviceId = model;
    FireCtrlEvent(idMonitor, mainctl::kSetLogger, EVENT_COMMIT);
  }

  // The user picks the ring item holding `value`.
  static void choose(int control, int value) { chooseRingValue(idSetLogger, control, value); }

  static std::vector<int> ringValues(int control) {
    int count = 0;
    GetNumListItems(idSetLogger, control, count);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
      int v = 0;
      GetValueFromIndex(idSetLogger, control, i, v);
      out.push_back(v);
    }
    return out;
  }

  static void interval(int h, int m, int s) {
    SetCtrlVal(idSetLogger, setloggerctl::kHours, h);
    SetCtrlVal(idSetLogger, setloggerctl::kMinutes, m);
    SetCtrlVal(idSetLogger, setloggerctl::kSeconds, s);
  }

  static void limits(double high, double low) {
    SetCtrlVal(idSetLogger, setloggerctl::kHighAlarm, high);
    SetCtrlVal(idSetLogger, setloggerctl::kLowAlarm, low);
  }

  static int dimmed(int control) {
    int d = -1;
    GetCtrlAttribute(idSetLogger, control, ATTR_DIMMED, d);
    return d;
  }

  static std::string text(int panel, int control) {
    std::string t;
    GetCtrlVal(panel, control, t);
    return t;
  }

  ProgramFolder folder;
};
