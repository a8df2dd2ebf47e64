// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_startup.h"

#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "link/port.h"
#include "link/port_settings.h"
#include "model/main_panel.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/port_settings_panel.h"
#include "platform/serial/rs232.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"

namespace {

void recallPortSettings() {
  LinkState& l = linkState;
  if (RecallPanelState(idSetting, velmoIniPath(), 1) >= 0) {
    GetCtrlVal(idSetting, settingctl::kPortNo, l.portNo);
    GetCtrlVal(idSetting, settingctl::kBaudRate, l.baudRate);
    GetCtrlVal(idSetting, settingctl::kDataBits, l.dataBits);
    GetCtrlVal(idSetting, settingctl::kParity, l.parity);
    GetCtrlVal(idSetting, settingctl::kStopBits, l.stopBits);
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

}  // namespace

void startLinkPort() {
  idSetting = LoadPanel(0, kPanelFile, kResSetting);
  if (idSetting > 0) {
    recallPortSettings();
    // COM1 is also what a first start assumes: look for the port the logger is on.
    if (linkState.portNo == 1) {
      // The main window is shown early, but the link starts with the event loop.
      SetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_ENABLED, 0);
      DisplayPanel(idMonitor);
      localCommSetWindow();
      // In front of the main window, whole on the screen: its buttons are needed at once.
      PlacePanelOver(idSetting, idMonitor);
      DisplayPanel(idSetting);
      Get_ComPort();
    }
    // A user who quit during the search wants no port and no pop-up about one.
    if (!QuitRequested()) {
      if (openPortAtStartUp() >= 0)
        prepareLinkPort();
      else
        MessagePopup(warn9, warn1);
    }
    DiscardPanel(idSetting);
    idSetting = 0;
  }
}
