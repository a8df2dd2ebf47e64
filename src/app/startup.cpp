// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <vector>

#include <string>

#include <iostream>

#include <algorithm>

#include "app/main_window.h"
#include "app/window_places.h"
#include "archive_window/archive_window.h"
#include "config/logger_settings.h"
#include "core/command_help.h"
#include "core/datetime.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "files/data_files.h"
#include "files/print_report.h"
#include "files/trip_report_command.h"
#include "group/group_chart.h"
#include "group/group_window.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "link/link.h"
#include "link/port_settings.h"
#include "link/port_startup.h"
#include "model/main_panel.h"
#include "model/model_state.h"
#include "model/records.h"
#include "model/unsaved_records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/panel_loading.h"
#include "panels/table_panel.h"
#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"
#include "platform/ui/ui.h"
#include "platform/work/background_work.h"
#include "views/data_table.h"
#include "views/limits.h"
#include "views/main_chart.h"
#include "views/statistics.h"
#include "views/views_state.h"

namespace {

// The title of a language file without one.
constexpr const char* kMainTitle = "Temperature/Humidity Logger Monitor (Version 5.0)";
constexpr const char* kLogoFile = "Halvern logo.bmp";
constexpr int kTableRows = 1000;

}  // namespace

void lpInit() {
  localInit();
  localized();
  localMainWindow();

  // The records and their store are ready before the port search: the search shows the
  // main window and keeps handling events while it waits, so its commands may run.
  setStartUpValues();
  updateUnit(loggerParams.lpUnit);
  getDisplayControlSetting();

  startRecordStore();

  setTableDefaults();

  startLinkPort();
  // A user who quit during the search chose whether the port settings are kept.
  if (QuitRequested()) settleQuitChoice();
}

void registerAllCallbacks() {
  registerMainWindowCallbacks();
  registerLinkCallbacks();
  registerPortSettingsCallbacks();
  registerMainChartCallbacks();
  registerDataTableCallbacks();
  registerStatisticsCallbacks();
  registerLimitsCallbacks();
  registerTripReportCallbacks();
  registerArchiveWindowCallbacks();
  registerDataFileCallbacks();
  registerGroupCallbacks();
  registerPrintCallbacks();
  registerConfigCallbacks();
  setRecordSaver(saveRecords);
}

int startMonitor() {
  registerAllCallbacks();
  clearQuitChoice();
  if (loadProgramPanels() < 0) return -1;
  // The table is whole before the port search lets commands in.
  InsertTableRows(idTable, tablectl::kTable, -1, kTableRows);
  // Before the port search, which may show the main window.
  recallWindowPlaces();

  lpInit();

  DisplayImageFile(idMonitor, mainctl::kLogo, ResourcePath(kLogoFile));
  SetPanelAttribute(idMonitor, ATTR_TITLE, wMainTitle[0] != '\0' ? wMainTitle : kMainTitle);

  SetLoggerDisable();
  SetCtrlVal(idMonitor, mainctl::kPcDate, dateStr());
  SetCtrlVal(idMonitor, mainctl::kPcTime, TimeStr());

  linkInit();
  getDefaultMSetting();

  return 0;
}

void runMonitor() {
  SetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_ENABLED, 1);
  DisplayPanel(idMonitor);
  RunUserInterface();
}

void shutDownMonitor() {
  CloseCom(linkState.portNo);
  // What was asked of the archive (a download's records) is stored before the program ends.
  FinishBackgroundWork();
  settleQuitChoice();
  discardProgramPanels();
  CloseUserInterface();
}

int velmoMain(int argc, char** argv) {
  // Asked from a shell, answered there before any window opens.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (asksVersion(args)) {
    std::cout << programVersionText("velmo");
    return 0;
  }
  if (std::find(args.begin(), args.end(), "--help") != args.end() ||
      std::find(args.begin(), args.end(), "-h") != args.end()) {
    localInit();
    readLocalSettings();
    findLanguageFile();
    resetMoreTexts();
    std::cout << helpLines(
                     moreText("MonitorHelp",
                              "Usage: velmo [--help | --version]\n\nThe monitor of serial temperature and "
                              "humidity data loggers: it identifies a logger on\na serial port, downloads, "
                              "shows, saves and prints its records, and configures and\ncalibrates it. Its "
                              "settings and captions come from local.ini and the language file\nit names.\n\n"
                              "  --help, -h  show this text\n  --version   show the program's version"))
              << "\n";
    return 0;
  }
  if (InitUserInterface(argc, argv) < 0) return -1;
  if (startMonitor() < 0) return -1;
  runMonitor();
  shutDownMonitor();
  return 0;
}
