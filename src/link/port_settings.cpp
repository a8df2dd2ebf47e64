// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_settings.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "link/port.h"
#include "model/link_core.h"
#include "model/main_panel.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"

namespace {

using namespace settingctl;

constexpr int kRed = 0xFF0000;
constexpr int kBlack = 0x000000;
constexpr int kSearchQueueBytes = 256;
constexpr int kLinkQueueBytes = 1024;
constexpr int kNoDeviceValue = -1;

// The list's first entry, and what the window shows for a number without a device.
const char* noDeviceText() { return moreText("NoDevice", "(no device)"); }

// The paths behind the device list's entries, by item value.
std::vector<std::string> listedPaths;

struct LineSettings {
  int portNo, baudRate, dataBits, parity, stopBits;
};

LineSettings readWindowSettings() {
  const LinkState& l = linkState;
  LineSettings s{l.portNo, l.baudRate, l.dataBits, l.parity, l.stopBits};
  GetCtrlVal(idSetting, kPortNo, s.portNo);
  GetCtrlVal(idSetting, kBaudRate, s.baudRate);
  GetCtrlVal(idSetting, kDataBits, s.dataBits);
  GetCtrlVal(idSetting, kParity, s.parity);
  GetCtrlVal(idSetting, kStopBits, s.stopBits);
  return s;
}

// A port (re)opened for the link: whatever was identified before may be another logger.
void restartLink() {
  LinkState& l = linkState;
  sendUserMessage(format("COM%d %s", l.portNo, msg15));
  monitorLink.forgetLogger();
  SetLoggerDisable();
  SetCtrlVal(idMonitor, mainctl::kIdText, "ID=");
}

void saveWindowState() { SavePanelState(idSetting, velmoIniWritePath(), 1); }

// The waits of a search keep the window alive: none of its buttons may start a second search
// or close the window under it.
void holdButtons(bool hold) {
  for (int control : {kAuto, kOk, kCancel, kUseDevice})
    SetCtrlAttribute(idSetting, control, ATTR_DIMMED, hold);
}

void discardWindow() {
  // The window's own button is running this: the platform deletes the window afterwards.
  DiscardPanel(idSetting);
  idSetting = 0;
}

}  // namespace

std::string devicePathText(int port) {
  const std::string path = ComPortDevicePath(port);
  if (path.empty()) return noDeviceText();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    return fillIn(moreText("DeviceNotFound", "{path} (not found)"), {{"path", path}});
  return path;
}

void showDevicePath() {
  int port = 0;
  if (GetCtrlVal(idSetting, kPortNo, port) < 0) return;
  SetCtrlVal(idSetting, kDevicePath, devicePathText(port));
  // The list points at the device the number uses, when it lists it.
  const std::string path = ComPortDevicePath(port);
  if (path.empty()) {
    SetCtrlVal(idSetting, kDevices, kNoDeviceValue);
    return;
  }
  for (std::size_t i = 0; i < listedPaths.size(); ++i)
    if (listedPaths[i] == path) SetCtrlVal(idSetting, kDevices, static_cast<int>(i));
}

void fillDeviceList(const std::vector<SerialDeviceInfo>& devices) {
  listedPaths.clear();
  DeleteListItem(idSetting, kDevices, 0, -1);
  InsertListItem(idSetting, kDevices, -1, noDeviceText(), kNoDeviceValue);
  for (const SerialDeviceInfo& d : devices) {
    const std::string text = d.description.empty() ? d.path : d.path + " \u2014 " + d.description;
    InsertListItem(idSetting, kDevices, -1, text, static_cast<int>(listedPaths.size()));
    listedPaths.push_back(d.path);
  }
}

int Get_ComPort() {
  LinkState& l = linkState;
  // The link's own port is tried like any other, which it cannot be while we hold it.
  const bool linkWasOpen = ComIsOpen(l.portNo);
  if (linkWasOpen) CloseCom(l.portNo);
  holdButtons(true);

  MessagePopup(warn28, warn29);
  for (int i = 0; i < 3; ++i) Delay(1.0);

  l.portNo = 1;
  SetCtrlAttribute(idSetting, kPortNo, ATTR_TEXT_COLOR, kRed);
  for (int port = 1; port <= kMaxComPort; ++port) {
    SetCtrlVal(idSetting, kPortNo, port);
    showDevicePath();
    const int r = OpenComConfig(port, "", l.baudRate, l.parity, l.dataBits, l.stopBits, kSearchQueueBytes,
                                kSearchQueueBytes);
    // 1 doubles as "nothing found yet", so any higher port that opens takes its place.
    if (r == 0 && l.portNo == 1) l.portNo = port;
    Delay(0.2);
    CloseCom(port);
  }
  SetCtrlAttribute(idSetting, kPortNo, ATTR_TEXT_COLOR, kBlack);
  SetCtrlVal(idSetting, kPortNo, l.portNo);
  showDevicePath();
  saveWindowState();

  holdButtons(false);
  // Searching from the open window must not leave the link without a port.
  if (linkWasOpen) {
    const int r = openLinkPort();
    if (r < 0)
      sendWarnMessage(format("COM%d: %s", l.portNo, GetRS232ErrorString(r).c_str()));
    else
      restartLink();
  }
  return l.portNo;
}

int cSettingCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // A window closed with its close box is only hidden: show the same one again, where it was.
  const bool opened = !PanelExists(idSetting);
  if (opened) {
    const int panel = LoadPanel(0, kPanelFile, kResSetting);
    if (panel <= 0) return 0;
    idSetting = panel;
    RecallPanelState(idSetting, velmoIniPath(), 1);
    localCommSetWindow();
  }
  fillDeviceList(ListSerialDevices());
  showDevicePath();
  if (opened) PlacePanelOver(idSetting, idMonitor);
  DisplayPanel(idSetting);
  return 0;
}

int pSettingCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_CLOSE) return 0;
  saveWindowState();
  HidePanel(idSetting);
  return 0;
}

int cAutoCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || !PanelExists(idSetting)) return 0;
  // No tick may talk to a port while the search holds it.
  SetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_ENABLED, 0);
  Get_ComPort();
  SetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_ENABLED, 1);
  return 0;
}

int cOkCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || !PanelExists(idSetting)) return 0;
  LinkState& l = linkState;
  const LineSettings chosen = readWindowSettings();
  CloseCom(l.portNo);
  const int r = OpenComConfig(chosen.portNo, "", chosen.baudRate, chosen.parity, chosen.dataBits,
                              chosen.stopBits, kLinkQueueBytes, kLinkQueueBytes);
  if (r < 0) {
    // The link keeps its settings; the user corrects them in the window that stays open.
    MessagePopup(warn1, GetRS232ErrorString(r));
    return 0;
  }
  l.portNo = chosen.portNo;
  l.baudRate = chosen.baudRate;
  l.dataBits = chosen.dataBits;
  l.parity = chosen.parity;
  l.stopBits = chosen.stopBits;
  prepareLinkPort();
  restartLink();
  saveWindowState();
  discardWindow();
  return 0;
}

int cCancelCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT && PanelExists(idSetting)) discardWindow();
  return 0;
}

// The line settings are read only on confirmation; the number only moves the device shown.
int sPortNoCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) showDevicePath();
  return 0;
}

int cUseDeviceCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || !PanelExists(idSetting)) return 0;
  int port = 0, item = kNoDeviceValue;
  GetCtrlVal(idSetting, kPortNo, port);
  GetCtrlVal(idSetting, kDevices, item);
  const std::string path =
      item >= 0 && static_cast<std::size_t>(item) < listedPaths.size() ? listedPaths[item] : std::string();
  const int r = SetComPortMapping(port, path);
  if (r < 0) MessagePopup(warn1, GetRS232ErrorString(r));
  showDevicePath();
  return 0;
}

// The line settings are read only when the user confirms: their own callbacks take no action.
int sLineSettingCallBack(int, int, int, void*, int, int) { return 0; }

void registerPortSettingsCallbacks() {
  for (const char* name : {"sBaudRateCallBack", "sDataBitsCallBack", "sParityCallBack", "sStopBitsCallBack"})
    RegisterCallback(name, sLineSettingCallBack);
  RegisterCallback("cSettingCallBack", cSettingCallBack);
  RegisterCallback("pSettingCallBack", pSettingCallBack);
  RegisterCallback("cAutoCallBack", cAutoCallBack);
  RegisterCallback("cOkCallBack", cOkCallBack);
  RegisterCallback("cCancelCallBack", cCancelCallBack);
  RegisterCallback("sPortNoCallBack", sPortNoCallBack);
  RegisterCallback("cUseDeviceCallBack", cUseDeviceCallBack);
}
