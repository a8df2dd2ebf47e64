// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program as far as the link reaches: the views' windows and records, the port opened
// as start-up opens it, and the link's callbacks.

#include "config/logger_settings.h"
#include "link/link.h"
#include "link/port_settings.h"
#include "link/port_startup.h"
#include "model/records.h"
#include "platform/serial/rs232.h"
#include "support/views_layer.h"

inline int startLinkLayer() {
  registerLinkCallbacks();
  registerConfigCallbacks();
  registerPortSettingsCallbacks();
  if (startViewsLayer([] { startLinkPort(); }) < 0) return -1;
  linkInit();
  return 0;
}

inline void stopLinkLayer() {
  CloseCom(linkState.portNo);
  stopViewsLayer();
}
