#include "app/main_window.h"

#include "i18n/local_strings.h"
#include "model/chart_window.h"
#include "model/device_table.h"
#include "model/panels.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

namespace {

// Logger settings window controls that follow the logger commands.
constexpr int kSetLoggerOk = 16;
constexpr int kSetClockOk = 21;
constexpr int kSetIdOk = 28;
constexpr int kCaliCaption = 31;
constexpr int kCaliStart = 32;

// Statistics window: the unit captions of the two histogram position readouts.
constexpr int kStatPosition1 = 18;
constexpr int kStatPosition2 = 21;

void dimLoggerCommands(int dimmed) {
  SetCtrlAttribute(idMonitor, mainctl::kSetLogger, ATTR_DIMMED, dimmed);
  for (int control : {kSetLoggerOk, kSetClockOk, kSetIdOk})
    SetCtrlAttribute(idSetLogger, control, ATTR_DIMMED, dimmed);
  // The calibration start follows only while calibration is offered for the model.
  int caliDimmed = 1;
  if (GetCtrlAttribute(idSetLogger, kCaliCaption, ATTR_DIMMED, caliDimmed) == 0 && caliDimmed == 0)
    SetCtrlAttribute(idSetLogger, kCaliStart, ATTR_DIMMED, dimmed);
}

bool portSettingsForgotten = false;

// Quitting with the question whether to forget the port settings.
void quitAsking(const std::string& title, const std::string& question) {
  if (ConfirmPopup(title, question) == 1) {
    portSettingsForgotten = true;
    DeleteFile(velmoIniPath());
  } else if (PanelExists(idSetting))
    SavePanelState(idSetting, velmoIniPath(), 1);
  QuitUserInterface(0);
}

}  // namespace

std::string velmoIniPath() { return MakePathname(GetProjectDir(), "Velmo.ini"); }

void clearQuitChoice() { portSettingsForgotten = false; }

void settleQuitChoice() {
  // The port search at start-up may still save its result after the user chose to forget.
  if (portSettingsForgotten) DeleteFile(velmoIniPath());
}

void SetLoggerDisable() { dimLoggerCommands(1); }

void SetLoggerEnable() {
  dimLoggerCommands(0);
  if (currDeviceId == 24) SetCtrlAttribute(idMonitor, mainctl::kSetLogger, ATTR_DIMMED, 1);
}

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
  SetCtrlAttribute(idStatistic, kStatPosition1, ATTR_LABEL_TEXT, degree);
  SetCtrlAttribute(idStatistic, kStatPosition2, ATTR_LABEL_TEXT, degree);
}

void getDisplayControlSetting() {
  const int dataNum = loggerDataNum(currDeviceId);
  const int limit = dataNum == 3 ? 5333 : dataNum == 2 ? 8000 : 16000;
  GetCtrlVal(idMonitor, mainctl::kChartOffset, chartOffset);
  GetCtrlVal(idMonitor, mainctl::kChartGain, chartGain);
  if (chartOffset + chartGain >= limit) chartGain = limit - chartOffset;
}

int pMonitorCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) quitAsking(warn30, warn31);
  return 0;
}

int cExitCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Only while the port settings window is loaded; otherwise its state is already saved.
  if (PanelExists(idSetting)) SavePanelState(idSetting, velmoIniPath(), 1);
  QuitUserInterface(0);
  return 0;
}

int Resetini(int, int, int event, void*, int, int) {
  if (event == EVENT_RIGHT_DOUBLE_CLICK) quitAsking("Reset", "Software reset ? ");
  return 0;
}

int cHelpCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) OpenDocument(MakePathname(GetProjectDir(), "DataLogger.html"));
  return 0;
}

int mVersionCallback(int, int, int event, void*, int, int) {
  if (event == EVENT_RIGHT_DOUBLE_CLICK) MessagePopup("MiniVersion", "Version 3.5.28");
  return 0;
}

void registerMainWindowCallbacks() {
  RegisterCallback("pMonitorCallBack", pMonitorCallBack);
  RegisterCallback("cExitCallBack", cExitCallBack);
  RegisterCallback("Resetini", Resetini);
  RegisterCallback("cHelpCallBack", cHelpCallBack);
  RegisterCallback("mVersionCallback", mVersionCallback);
}
