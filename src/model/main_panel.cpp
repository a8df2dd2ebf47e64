// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/main_panel.h"

#include "i18n/local_strings.h"
#include "model/chart_window.h"
#include "model/device_table.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/statistics_panel.h"
#include "platform/paths/paths.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"

namespace {

// Keeps the main window's commands, captions and chart limits in step with the logger. A status
// reply reaches SetLoggerDisable or SetLoggerEnable, and both pass through one helper that covers
// the main and the settings window. The model in currDeviceId decides which commands may be
// undimmed and how many records the chart window may span.
void dimLoggerCommands(int dimmed) {
  SetCtrlAttribute(idMonitor, mainctl::kSetLogger, ATTR_DIMMED, dimmed);
  for (int control : {setloggerctl::kLogOk, setloggerctl::kClockOk, setloggerctl::kIdOk})
    SetCtrlAttribute(idSetLogger, control, ATTR_DIMMED, dimmed);
  // The calibration start follows only while calibration is offered for the model.
  int caliDimmed = 1;
  // The caption's dimmed state serves as the flag for calibration being offered. A failed read
  // counts as not offered.
  if (GetCtrlAttribute(idSetLogger, setloggerctl::kCaliCaption, ATTR_DIMMED, caliDimmed) == 0 &&
      caliDimmed == 0)
    SetCtrlAttribute(idSetLogger, setloggerctl::kCaliStart, ATTR_DIMMED, dimmed);
}

}  // namespace

std::string velmoIniPath() { return UserFilePath("Velmo.ini"); }
std::string velmoIniWritePath() { return UserFileWritePath("Velmo.ini"); }

void SetLoggerDisable() { dimLoggerCommands(1); }

// The order matters: everything is undimmed first, then the settings command is dimmed again for a
// model without it, such as index 24.
void SetLoggerEnable() {
  dimLoggerCommands(0);
  if (!modelFacts(currDeviceId).settingsCommand)
    SetCtrlAttribute(idMonitor, mainctl::kSetLogger, ATTR_DIMMED, 1);
}

// Either letter case is accepted; any other unit gives the plain "Temp." title and a blank degree
// label.
void updateUnit(char unit) {
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  std::string axis = "Temp.";
  std::string degree = "  ";
  if (unit == 'F' || unit == 'f') {
    axis = wTempF;
    degree = wDegree[1];
  } else if (unit == 'C' || unit == 'c') {
    axis = wTempC;
    degree = wDegree[0];
  }
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, axis);
  SetCtrlAttribute(idStatistic, statctl::kPositionWhole, ATTR_LABEL_TEXT, degree);
  SetCtrlAttribute(idStatistic, statctl::kPositionCursor, ATTR_LABEL_TEXT, degree);
}

void getDisplayControlSetting() {
  const int limit = channelCapacity(currDeviceId);
  GetCtrlVal(idMonitor, mainctl::kChartOffset, chartOffset);
  GetCtrlVal(idMonitor, mainctl::kChartGain, chartGain);
  // Shortens the length and keeps the offset: with a capacity of 8000, offset 7500 and length 1000
  // leave 500.
  if (chartOffset + chartGain >= limit) chartGain = limit - chartOffset;
}
