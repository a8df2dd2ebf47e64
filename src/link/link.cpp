// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link.h"

#include "link/link_state.h"

#include <cstring>

#include "link/config_events.h"
#include "link/download_progress.h"

#include "archive/stored_limits.h"
#include "core/datetime.h"
#include "model/link_core.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/clock/clock.h"
#include "platform/serial/rs232.h"
#include "platform/text/text.h"
#include "platform/ui/ui.h"
#include "views/limits.h"
#include "views/main_chart.h"

namespace {
// An adapter pulled out: the serial layer has closed the port. A download ends with what
// arrived, which is drawn and kept as unsaved; the logger is searched for again.
void portLost(int port, int error) {
  if (port != linkState.portNo) return;
  // Read before the link forgets the download it ran.
  const DownloadOutcome outcome = outcomeIfCutOff();
  const bool downloading = monitorLink.portLost();
  const std::string why = format("COM%d: %s", port, GetRS232ErrorString(error).c_str());
  if (!downloading) {
    downloadProgressEnd();
    sendWarnMessage(why);
    return;
  }
  // What arrived is kept and archived as any download's end is.
  finishDownload(outcome);
  reportEarlyEnd(why);
}
}  // namespace

void linkInit() {
  // The link starts from the start-up values of the shared records.
  bindMonitorLink();
  SetComLostHandler(portLost);
  setDownloadStopper(stopDownloadNow);
}

void comPortCharDetCallBack(int port, int, void*) { readLinkLine(port); }

int timeTickCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_TIMER_TICK) {
    const std::string date = dateStr();
    const std::string time = TimeStr();
    SetCtrlVal(idMonitor, mainctl::kPcDate, date);
    SetCtrlVal(idMonitor, mainctl::kPcTime, time);
    // The logger settings window follows the PC clock while it is open.
    if (idSetLogger > 0 && (linkState.gFlag & kFlagSettingsClock)) {
      SetCtrlVal(idSetLogger, setloggerctl::kLoggerDate, date);
      SetCtrlVal(idSetLogger, setloggerctl::kLoggerTime, time);
    }
  }
  linkTick(event);
  return 0;
}

void registerLinkCallbacks() {
  // A profile saved in the limits window is an event of the archive's chain, as what the logger
  // took of its settings is.
  setLimitsAppliedObserver(
      [](const std::string& loggerId, const LimitProfile& before, const LimitProfile& after) {
        noteArchiveEvent(
            newArchiveEvent(ArchiveEventKind::limitsChanged, loggerId,
                            "old: " + storedLimitsText(before) + " | new: " + storedLimitsText(after)));
      });
  RegisterCallback("timeTickCallBack", timeTickCallBack);
  RegisterCallback("cStartCallBack", cStartCallBack);
  RegisterCallback("cEndCallBack", cEndCallBack);
}
