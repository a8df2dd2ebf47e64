// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/device_model.h"

#include <cstring>

#include "core/decoding.h"
#include "model/logger_status.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "platform/ui/ui.h"

int chkDeviceMode(char* code) {
  replyFields.eVersion = code != nullptr ? takeVersionSuffix(code) : kVersionWithoutSuffix;
  prevDeviceId = currDeviceId;

  // An unlisted logger is taken for the one-channel thermistor logger.
  const int listed = code != nullptr ? modelOfCode(code) : -1;
  currDeviceId = listed >= 0 ? listed : 1;
  fLeftYScalEnable = kModels[currDeviceId].leftAxisChoice ? 1 : 0;

  // A new logger starts with the automatic scaling of all channels, and the menu shows it.
  leftYScalMode = 255;
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kTemp, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kTemp2, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kAll, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kAll, ATTR_CHECKED, 1);
  return currDeviceId;
}

void updateDeviceName() {
  // The parser's token is at most 10 characters, but the field must end in a zero for strcmp.
  replyFields.eDeviceName[sizeof replyFields.eDeviceName - 1] = '\0';
  chkDeviceMode(replyFields.eDeviceName);
  updatePanelMonitor();
}
