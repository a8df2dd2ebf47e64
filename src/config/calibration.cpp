// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/calibration.h"

#include <string>

#include "config/calibration_rules.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/calibration_panels.h"
#include "panels/panel_handles.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"

namespace {

// Runs the calibration windows for temperature and humidity, with kind() picking between them from
// the current device. A button press does not talk to the logger itself: it puts any entries in
// loggerParams and posts a request to monitorLink. The answer comes back later through
// calibrationReplyArrived, which either fills and shows the window or compares its entries with
// loggerParams. Both directions share loggerParams, so its values must be in place before a
// request or a reply is handled.
Calibration kind() { return modelFacts(currDeviceId).calibration; }

int intField(int control) {
  int v = 0;
  GetCtrlVal(idTempCali, control, v);
  return v;
}

std::string rhField(int control) {
  std::string t;
  GetCtrlVal(idRhCali, control, t);
  return t;
}

// The five values the window's three entries make.
void enteredTempValues(std::int32_t d[5]) {
  // The window has no entries for the first and last elements. They are zeroed because
  // CheckTempCaliArray passes an uninitialised array.
  d[0] = d[4] = 0;
  d[1] = intField(tempcalictl::kD1);
  d[2] = intField(tempcalictl::kD2);
  d[3] = intField(tempcalictl::kD3);
  CalcTempCaliArray(d);
}

void reportCheck(bool equal) {
  if (equal)
    sendUserMessage(msg16);
  else
    sendWarnMessage(warn17);
}

int cCaliStartCallBack(int, int, int event, void*, int, int) {
  // The event is tested first, so refusedWhileDownloading is called only on a commit and not for
  // other events of the control.
  if (event != EVENT_COMMIT || refusedWhileDownloading()) return 0;
  if (kind() == Calibration::temperature)
    localTempCaliWindow();
  else if (kind() == Calibration::humidity)
    localRhCaliWindow();
  else
    return 0;
  monitorLink.request(LinkRequest::readCalibration);  // read for display; the window opens with the reply
  return 0;
}

int recallValues(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT && !refusedWhileDownloading()) monitorLink.request(LinkRequest::readCalibration);
  return 0;
}

int cOkTempCaliCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || refusedWhileDownloading()) return 0;
  // The request carries no values, only its kind, so loggerParams has to be filled before it is
  // posted.
  enteredTempValues(loggerParams.tempCaliData);
  monitorLink.request(LinkRequest::writeCalibration);
  return 0;
}

int cOkRhCaliCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || refusedWhileDownloading()) return 0;
  const std::string zero = rhField(rhcalictl::kZero);
  const std::string span = rhField(rhcalictl::kSpan);
  // Texts longer than the logger keeps are refused, never cut.
  if (!humidityEntryAcceptable(zero, span)) {
    // Returns before loggerParams is touched, so a refused entry leaves both stored texts as they
    // were.
    MessagePopup(warn11, warn19);
    return 0;
  }
  copyTextCut(loggerParams.rhCaliZstr, sizeof loggerParams.rhCaliZstr, zero);
  copyTextCut(loggerParams.rhCaliSstr, sizeof loggerParams.rhCaliSstr, span);
  monitorLink.request(LinkRequest::writeCalibration);
  return 0;
}

int hideTemp(int, int, int event, void*, int, int) {
  // Serves the exit button (commit) and the panel's own close event. The panel is hidden, not
  // discarded, so its fields can still be read when a reply arrives after closing.
  if (event == EVENT_COMMIT || event == EVENT_CLOSE) HidePanel(idTempCali);
  return 0;
}

int hideRh(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT || event == EVENT_CLOSE) HidePanel(idRhCali);
  return 0;
}

}  // namespace

void SetTempCaliInput() {
  SetCtrlVal(idTempCali, tempcalictl::kD1, static_cast<int>(loggerParams.tempCaliData[1]));
  SetCtrlVal(idTempCali, tempcalictl::kD2, static_cast<int>(loggerParams.tempCaliData[2]));
  SetCtrlVal(idTempCali, tempcalictl::kD3, static_cast<int>(loggerParams.tempCaliData[3]));
}

void SetRhCaliInput() {
  SetCtrlVal(idRhCali, rhcalictl::kZero, loggerParams.rhCaliZstr);
  SetCtrlVal(idRhCali, rhcalictl::kSpan, loggerParams.rhCaliSstr);
}

void CheckTempCaliArray() {
  std::int32_t d[5];
  // Recomputes the array from the entries as they stand now, so an edit made after the write was
  // requested counts as a difference. All five elements must match, including the two without a
  // field.
  enteredTempValues(d);
  bool equal = true;
  for (int i = 0; i < 5; ++i) equal = equal && d[i] == loggerParams.tempCaliData[i];
  reportCheck(equal);
}

void CheckRhCali() {
  reportCheck(humidityValuesMatch(rhField(rhcalictl::kZero), loggerParams.rhCaliZstr) &&
              humidityValuesMatch(rhField(rhcalictl::kSpan), loggerParams.rhCaliSstr));
}

// The kind is asked again here, so the reply is handled for the device current on arrival. A
// device with neither kind of calibration is ignored.
void calibrationReplyArrived(bool forDisplay) {
  if (kind() == Calibration::temperature) {
    if (forDisplay) {
      SetTempCaliInput();
      DisplayPanel(idTempCali);
    } else {
      CheckTempCaliArray();
    }
  } else if (kind() == Calibration::humidity) {
    if (forDisplay) {
      SetRhCaliInput();
      DisplayPanel(idRhCali);
    } else {
      CheckRhCali();
    }
  }
}

void registerCalibrationCallbacks() {
  RegisterCallback("cCaliStartCallBack", cCaliStartCallBack);
  RegisterCallback("cOkTempCaliCallBack", cOkTempCaliCallBack);
  // recallValues serves both windows, since the read request is the same for either kind.
  RegisterCallback("cRefreshTempCaliCallBack", recallValues);
  RegisterCallback("cTempCaliExitCallBack", hideTemp);
  RegisterCallback("pTempCaliCallBack", hideTemp);
  RegisterCallback("cOkRhCaliCallBack", cOkRhCaliCallBack);
  RegisterCallback("cRefreshRhCaliCallBack", recallValues);
  RegisterCallback("cRhCaliExitCallBack", hideRh);
  RegisterCallback("pRhCaliCallBack", hideRh);
}
