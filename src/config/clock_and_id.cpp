// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/clock_and_id.h"

#include <string>

#include "config/config_texts.h"
#include "config/settings_rules.h"
#include "core/datetime.h"
#include "i18n/local_strings.h"
#include "model/link_core.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/logger_settings_panel.h"
#include "panels/panel_handles.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

namespace {

using namespace setloggerctl;

constexpr int kWhite = 0xFFFFFF;
constexpr int kYellow = 0xFFFF00;

std::string text(int control) {
  std::string t;
  GetCtrlVal(idSetLogger, control, t);
  return t;
}

int value(int control) {
  int v = 0;
  GetCtrlVal(idSetLogger, control, v);
  return v;
}

void refusal(const char* why) { MessagePopup(warn11, why); }

// The clock fields: a click or typing stops them following the PC clock.
int sRealClockFieldCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK || event == EVENT_VAL_CHANGED)
    linkState.gFlag &= static_cast<std::uint8_t>(~kFlagSettingsClock);
  // Both fields turn yellow whichever was edited, because date and time are sent as one clock
  // value.
  if (event == EVENT_VAL_CHANGED) {
    SetCtrlAttribute(idSetLogger, kLoggerDate, ATTR_TEXT_BGCOLOR, kYellow);
    SetCtrlAttribute(idSetLogger, kLoggerTime, ATTR_TEXT_BGCOLOR, kYellow);
  }
  return 0;
}

int cOkClockCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || refusedWhileDownloading()) return 0;
  LoggerParams& p = loggerParams;
  copyTextCut(p.lpRDate, sizeof p.lpRDate, text(kLoggerDate));
  copyTextCut(p.lpRTime, sizeof p.lpRTime, text(kLoggerTime));
  // The conversion reads the cut copies, not the fields, so what is checked is what is stored. The
  // request below is reached only when it returns 0.
  const int r = loggerClockOf(p.lpRDate, p.lpRTime, &p.rtcValue);
  if (r != 0) {
    refusal(r == -1 ? warn12 : r == -2 ? warn13 : clockTooLateText());
    return 0;
  }
  // White returns only once the entry is accepted; a refused one stays yellow.
  SetCtrlAttribute(idSetLogger, kLoggerDate, ATTR_TEXT_BGCOLOR, kWhite);
  SetCtrlAttribute(idSetLogger, kLoggerTime, ATTR_TEXT_BGCOLOR, kWhite);
  monitorLink.request(LinkRequest::setClock);
  return 0;
}

// Sends nothing and restores no text itself: setting the flag again lets the fields follow the PC
// clock.
int cCancelClockCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  linkState.gFlag |= kFlagSettingsClock;
  SetCtrlAttribute(idSetLogger, kLoggerDate, ATTR_TEXT_BGCOLOR, kWhite);
  SetCtrlAttribute(idSetLogger, kLoggerTime, ATTR_TEXT_BGCOLOR, kWhite);
  return 0;
}

// The identifier and the sleep mode travel together; false when the identifier is refused.
bool requestIdentifier() {
  if (refusedWhileDownloading()) return false;
  const std::string id = text(kIdentifier);
  // The whole text is checked before copyTextCut, so an identifier that is too long is refused
  // rather than silently shortened.
  if (!identifierAcceptable(id)) {
    refusal(identifierRefusedText());
    return false;
  }
  // Stored only after the identifier has passed, so a refusal leaves the previous sleep mode in
  // loggerParams as well.
  loggerParams.lpSleep = static_cast<char>(value(kSleep) != 0 ? 1 : 0);
  copyTextCut(loggerParams.lpSetId, sizeof loggerParams.lpSetId, id);
  SetCtrlAttribute(idSetLogger, kIdentifier, ATTR_TEXT_BGCOLOR, kWhite);
  monitorLink.request(LinkRequest::setIdentifier);
  return true;
}

int cOkIdCallBack(int, int, int event, void*, int, int) {
  // The message depends on requestIdentifier's result, so it does not appear after a refusal or
  // during a download.
  if (event == EVENT_COMMIT && requestIdentifier()) sendUserMessage(msg11);
  return 0;
}

int cSleepModeCallBack(int, int, int event, void*, int, int) {
  // Changing the sleep mode also sends the identifier as it stands in the field; an unacceptable
  // one stops the sleep change too.
  if (event == EVENT_COMMIT) requestIdentifier();
  return 0;
}

int sIdCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) SetCtrlAttribute(idSetLogger, kIdentifier, ATTR_TEXT_BGCOLOR, kYellow);
  return 0;
}

int cCancelIdCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Only the field changes; lpSetId keeps the identifier accepted last.
  SetCtrlVal(idSetLogger, kIdentifier, "--------");
  SetCtrlAttribute(idSetLogger, kIdentifier, ATTR_TEXT_BGCOLOR, kWhite);
  return 0;
}

}  // namespace

void registerClockAndIdCallbacks() {
  // Date and time share one handler, since an edit of either must stop both from following the PC
  // clock.
  RegisterCallback("sRealDateCallBack", sRealClockFieldCallBack);
  RegisterCallback("sRealTimeCallBack", sRealClockFieldCallBack);
  RegisterCallback("cOkClockCallBack", cOkClockCallBack);
  RegisterCallback("cCancelClockCallBack", cCancelClockCallBack);
  RegisterCallback("cSleepModeCallBack", cSleepModeCallBack);
  RegisterCallback("sIdCallBack", sIdCallBack);
  RegisterCallback("cOkIdCallBack", cOkIdCallBack);
  RegisterCallback("cCancelIdCallBack", cCancelIdCallBack);
}
