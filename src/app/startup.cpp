#include "app/startup.h"

#include "app/main_window.h"
#include "files/data_files.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "link/link.h"
#include "link/port.h"
#include "link/port_settings.h"
#include "model/datetime.h"
#include "model/device_table.h"
#include "model/panels.h"
#include "model/records.h"
#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "views/data_table.h"
#include "views/main_chart.h"
#include "views/statistics.h"
#include "views/table_state.h"

namespace {

constexpr const char* kMainTitle = "Temperature/Humidity Logger Monitor (Version 5.0)";
constexpr const char* kLogoFile = "Halvern logo.bmp";
constexpr int kTableRows = 1000;

// Port settings window controls.
constexpr int kPortNo = 3, kBaudRate = 4, kDataBits = 5, kParity = 6, kStopBits = 7;

void recallPortSettings() {
  LinkState& l = linkState;
  if (RecallPanelState(idSetting, velmoIniPath(), 1) >= 0) {
    GetCtrlVal(idSetting, kPortNo, l.portNo);
    GetCtrlVal(idSetting, kBaudRate, l.baudRate);
    GetCtrlVal(idSetting, kDataBits, l.dataBits);
    GetCtrlVal(idSetting, kParity, l.parity);
    GetCtrlVal(idSetting, kStopBits, l.stopBits);
  } else {
    l.portNo = 1;
    l.baudRate = 9600;
    l.parity = NO_PARITY;
    l.dataBits = 8;
    l.stopBits = 1;
  }
}

// Some adapters only settle after being opened and closed: open, close, open, close, open.
int openPortAtStartUp() {
  const LinkState& l = linkState;
  auto open = [&] {
    return OpenComConfig(l.portNo, "", l.baudRate, l.parity, l.dataBits, l.stopBits, 1024, 1024);
  };
  open();
  CloseCom(l.portNo);
  open();
  CloseCom(l.portNo);
  return open();
}

void setStartUpValues() {
  LoggerParams& p = loggerParams;
  p.lpStartMode = 0;
  p.lpSamplePoints = 3;
  p.lpSampleRate = 2;
  p.lpUnit = sLocal.defaultUnit == 1 ? 'F' : 'C';
  replyFields.eUnit = p.lpUnit;
  for (int i = 0; i < 3; ++i) {
    p.lpTmpHigh[i] = sLocal.defaultHigh;
    p.lpTmpLow[i] = sLocal.defaultLow;
  }
  currDeviceId = 1;
  linkState.keyEnd = 0;
  linkState.keyStart = 0;
  loggedData.loggedLength = 0;
}

void setTableDefaults() {
  flagOfDataTableOn = 0;
  tabHi = sLocal.defaultHigh;
  tabLo = sLocal.defaultLow;
  SetCtrlVal(idTable, tablectl::kHigh, tabHi);
  SetCtrlVal(idTable, tablectl::kLow, tabLo);
  tabColor = 0x990000;
  SetCtrlVal(idTable, tablectl::kColor, tabColor);
}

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

  loggedData.ldPtr = obtainRecordStore();
  ValPtrInit(currDeviceId);
  clearLoggedData();

  setTableDefaults();

  idSetting = LoadPanel(0, kPanelFile, kResSetting);
  if (idSetting > 0) {
    recallPortSettings();
    // COM1 is also what a first start assumes: look for the port the logger is on.
    if (linkState.portNo == 1) {
      // The main window is shown early, but the link starts with the event loop.
      SetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_ENABLED, 0);
      DisplayPanel(idMonitor);
      localCommSetWindow();
      DisplayPanel(idSetting);
      Get_ComPort();
    }
    // A user who quit during the search wants no port and no pop-up about one.
    if (QuitRequested())
      settleQuitChoice();
    else if (openPortAtStartUp() >= 0)
      prepareLinkPort();
    else
      MessagePopup(warn9, warn1);
    DiscardPanel(idSetting);
    idSetting = 0;
  }
}

void registerAllCallbacks() {
  registerMainWindowCallbacks();
  registerLinkCallbacks();
  registerPortSettingsCallbacks();
  registerMainChartCallbacks();
  registerDataTableCallbacks();
  registerStatisticsCallbacks();
  registerDataFileCallbacks();
}

int startMonitor() {
  registerAllCallbacks();
  clearQuitChoice();
  const struct {
    int* handle;
    int resourceId;
  } order[] = {{&idStatistic, kResStatistic}, {&idMonitor, kResMonitor},
               {&idTable, kResTable},         {&idMonitors, kResMonitors},
               {&idSetLogger, kResSetLogger}, {&idTempCali, kResTempCali},
               {&idRhCali, kResRhCali},       {&idMsg, kResMsg}};
  for (const auto& panel : order) {
    *panel.handle = LoadPanel(0, kPanelFile, panel.resourceId);
    if (*panel.handle < 0) return -1;
  }
  scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
  if (scalMenuHandle < 0) return -1;
  // The table is whole before the port search lets commands in.
  InsertTableRows(idTable, tablectl::kTable, -1, kTableRows);

  lpInit();

  DisplayImageFile(idMonitor, mainctl::kLogo, MakePathname(GetProjectDir(), kLogoFile));
  SetPanelAttribute(idMonitor, ATTR_TITLE, kMainTitle);

  SetLoggerDisable();
  SetCtrlVal(idMonitor, mainctl::kPcDate, dateStr());
  SetCtrlVal(idMonitor, mainctl::kPcTime, TimeStr());

  linkInit();

  return 0;
}

void runMonitor() {
  SetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_ENABLED, 1);
  DisplayPanel(idMonitor);
  RunUserInterface();
}

void shutDownMonitor() {
  CloseCom(linkState.portNo);
  settleQuitChoice();
  for (int* panel :
       {&idMonitor, &idMsg, &idRhCali, &idTempCali, &idSetLogger, &idMonitors, &idTable, &idStatistic}) {
    DiscardPanel(*panel);
    *panel = 0;
  }
  DiscardMenuBar(scalMenuHandle);
  scalMenuHandle = 0;
  CloseUserInterface();
}

int velmoMain(int argc, char** argv) {
  if (InitUserInterface(argc, argv) < 0) return -1;
  if (startMonitor() < 0) return -1;
  runMonitor();
  shutDownMonitor();
  return 0;
}
