// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/logger_settings.h"

#include <string>

#include "config/calibration.h"
#include "config/clock_and_id.h"
#include "config/config_state.h"
#include "config/config_texts.h"
#include "config/memory_span.h"
#include "config/settings_file.h"
#include "config/settings_rules.h"
#include "config/settings_window.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/logger_status.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/settings_facts.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/logger_settings_panel.h"
#include "panels/panel_handles.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"

namespace {

using namespace setloggerctl;

constexpr int kWhite = 0xFFFFFF;
// Indexed by the points code, in the same order as the table in pointsOfCode: code 3 is 8000 in
// both. A change to one needs the same change in the other.
constexpr const char* kPointsLabels[] = {"1000", "2000", "4000", "8000", "12000", "16000"};

// Codes 0 to 4 have words of their own; any other code, such as the 9 that readLoggingSettings
// turns into a schedule of 20, gets wStartMode20.
const char* startModeWord(int code) {
  switch (code) {
    case 0: return wStartMode0;
    case 1: return wStartMode1;
    case 2: return wStartMode2;
    case 3: return wStartMode3;
    case 4: return wStartMode4;
    default: return wStartMode20;
  }
}

const char* channelWord(int channel) {
  const bool probes = modelFacts(currDeviceId).probeWords;
  if (channel == 0) return probes ? wTemperature_53270 : wTemperature;
  if (channel == 1) return probes ? wTemperature2_53270 : wTemperature2;
  return wHumidity;
}

// The channels a channel layout offers for alarms.
std::span<const int> alarmChannels(int type) {
  // The arrays are static because the returned span only points at them; local ones would be gone
  // when the caller loops over it.
  static constexpr int kT1[] = {0};
  static constexpr int kT1Rh[] = {0, 2};
  static constexpr int kT1T2[] = {0, 1};
  static constexpr int kAll[] = {0, 1, 2};
  switch (type) {
    case 1: return kT1Rh;
    case 2: return kT1T2;
    case 3: return kAll;
    default: return kT1;
  }
}

int value(int control) {
  int v = 0;
  GetCtrlVal(idSetLogger, control, v);
  return v;
}

std::string text(int control) {
  std::string t;
  GetCtrlVal(idSetLogger, control, t);
  return t;
}

void refusal(const char* why) { MessagePopup(warn11, why); }

void fillPoints() {
  // The list is emptied first, since the ring is refilled at each opening and would otherwise
  // collect the entries of earlier fills.
  DeleteListItem(idSetLogger, kPoints, 0, -1);
  for (int code : pointsCodes(settingsFacts(currDeviceId).points))
    InsertListItem(idSetLogger, kPoints, -1, kPointsLabels[code], code);
}

void fillStartModes() {
  DeleteListItem(idSetLogger, kStartMode, 0, -1);
  for (int code : startModeCodes(settingsFacts(currDeviceId).startModes))
    InsertListItem(idSetLogger, kStartMode, -1, startModeWord(code), code);
}

void fillAlarmChannels() {
  DeleteListItem(idSetLogger, kAlarmChannel, 0, -1);
  for (int ch : alarmChannels(loggerType(currDeviceId)))
    InsertListItem(idSetLogger, kAlarmChannel, -1, channelWord(ch), ch);
  // The dimmed state is more than looks: ChangeLogSetAlarmRange reads it back to decide whether
  // the channel comes from this ring or from the unit.
  SetCtrlAttribute(idSetLogger, kAlarmChannel, ATTR_DIMMED, alarmChannelChoice(currDeviceId) ? 0 : 1);
}

// On these models the unit also names the alarm channel: upper case stands for temperature 1,
// lower case for humidity.
bool lowerCaseUnits() { return modelFacts(currDeviceId).alarm == AlarmForm::T1OrRh; }

void fillUnits() {
  DeleteListItem(idSetLogger, kUnit, 0, -1);
  InsertListItem(idSetLogger, kUnit, -1, wUnit1, 'C');
  InsertListItem(idSetLogger, kUnit, -1, wUnit2, 'F');
  if (lowerCaseUnits()) {
    InsertListItem(idSetLogger, kUnit, -1, wUnit3, 'c');
    InsertListItem(idSetLogger, kUnit, -1, wUnit4, 'f');
  }
  const char u = replyFields.eUnit;
  // A reported unit the ring does not offer falls back to the entry of the same scale: 'f' on a
  // ring with only 'C' and 'F' selects index 1.
  if (!selectRingValue(kUnit, u)) SetCtrlIndex(idSetLogger, kUnit, (u == 'F' || u == 'f') ? 1 : 0);
}

// Keeps the shown channel's limits; a low above the high becomes the high. True when it did.
bool keepShownLimits() {
  LoggerParams& p = loggerParams;
  double high = 0.0, low = 0.0;
  GetCtrlVal(idSetLogger, kHighAlarm, high);
  GetCtrlVal(idSetLogger, kLowAlarm, low);
  // The fields are stored under currAlarmChannel, so this must run before that variable moves to
  // another channel. High 30 with low 40 is kept as 30 and 30; the fields themselves are not
  // changed here.
  p.lpTmpHigh[currAlarmChannel] = high;
  p.lpTmpLow[currAlarmChannel] = low;
  if (low <= high) return false;
  p.lpTmpLow[currAlarmChannel] = high;
  return true;
}

// The interval the logger reported, while nothing is saved for its model: a window opening at
// one second would erase a logger at a pace nobody chose.
int reportedInterval() {
  const int rate = replyFields.eSampleRate;
  // A rate outside 1 to kMaxSampleRate, such as the 0 of a logger that has reported nothing,
  // becomes 1 second.
  return rate >= 1 && rate <= kMaxSampleRate ? rate : 1;
}

void showChannel(int channel) {
  currAlarmChannel = channel;
  selectRingValue(kAlarmChannel, channel);
  showLimitsOf(channel);
}

}  // namespace

// Searches by value because a ring's positions differ between models: with the channels 0 and 2
// listed, wanted 2 selects index 1. When the value is not listed the selection stays as it was,
// and the caller learns it from false.
bool selectRingValue(int control, int wanted) {
  int count = 0;
  GetNumListItems(idSetLogger, control, count);
  for (int i = 0; i < count; ++i) {
    int v = 0;
    if (GetValueFromIndex(idSetLogger, control, i, v) == 0 && v == wanted) {
      SetCtrlIndex(idSetLogger, control, i);
      return true;
    }
  }
  return false;
}

void showLimitsOf(int channel) {
  SetCtrlVal(idSetLogger, kHighAlarm, loggerParams.lpTmpHigh[channel]);
  SetCtrlVal(idSetLogger, kLowAlarm, loggerParams.lpTmpLow[channel]);
}

void followStartMode() {
  // Only start mode 0 uses the start date and time, so the two fields are dimmed for every other
  // mode.
  loggerParams.lpStartMode = static_cast<char>(value(kStartMode));
  const int dim = loggerParams.lpStartMode != 0 ? 1 : 0;
  SetCtrlAttribute(idSetLogger, kStartDate, ATTR_DIMMED, dim);
  SetCtrlAttribute(idSetLogger, kStartTime, ATTR_DIMMED, dim);
}

void showMemoryLasts() {
  const int points = pointsOfCode(value(kPoints));
  const int rate = sampleRateSeconds(value(kHours), value(kMinutes), value(kSeconds));
  std::string lasts;
  // An unknown points code or an interval that counts as 0 leaves the text empty, which clears the
  // line instead of showing the span of earlier settings.
  if (points > 0 && rate > 0) {
    SpanUnits units;
    units.day = moreText("DayUnit", "d");
    units.hour = moreText("HourUnit", "h");
    units.minute = moreText("MinuteUnit", "min");
    units.second = moreText("SecondUnit", "s");
    const long long span = memoryLastsSeconds(points, rate, loggerDataNum(currDeviceId));
    lasts = fillIn(moreText("MemoryLasts", "{points} points at {interval} fill in {span}"),
                   {{"points", std::to_string(points)},
                    {"interval", intervalText(rate)},
                    {"span", spanText(span, units)}});
  }
  SetCtrlVal(idSetLogger, kMemoryLasts, lasts);
}

void updatePanelLogSetting() {
  if (idSetLogger <= 0) return;
  // The lists are filled before anything is selected in them, because selectRingValue can only
  // find entries that are already there.
  fillPoints();
  fillStartModes();
  fillAlarmChannels();
  // All three channels get the defaults, even those the model does not offer, because
  // SaveLogSetting2File writes all three.
  for (int ch = 0; ch < 3; ++ch) {
    loggerParams.lpTmpHigh[ch] = sLocal.defaultHigh;
    loggerParams.lpTmpLow[ch] = sLocal.defaultLow;
  }
  fillUnits();
  const bool rhAlarm = lowerCaseUnits() && replyFields.eUnit >= 'a';
  // Runs after fillUnits and fillAlarmChannels, whose unit and dimmed state it reads, and before
  // showChannel, so that the limits go into fields that already have a range.
  ChangeLogSetAlarmRange();
  showChannel(rhAlarm ? 2 : 0);
  const int interval = reportedInterval();
  // The seconds are split over three fields: 5400 becomes 1 hour, 30 minutes and 0 seconds.
  SetCtrlVal(idSetLogger, kHours, interval / 3600);
  SetCtrlVal(idSetLogger, kMinutes, interval % 3600 / 60);
  SetCtrlVal(idSetLogger, kSeconds, interval % 60);
  SetCtrlVal(idSetLogger, kStartDate, dateStr());
  SetCtrlVal(idSetLogger, kStartTime, TimeStr());
  // The start mode list was rebuilt above, so the dimming of the start fields has to be brought in
  // line with its selection.
  followStartMode();
  const int noCalibration = modelFacts(currDeviceId).calibration == Calibration::none ? 1 : 0;
  SetCtrlAttribute(idSetLogger, kCaliCaption, ATTR_DIMMED, noCalibration);
  SetCtrlAttribute(idSetLogger, kCaliStart, ATTR_DIMMED, noCalibration);
  showMemoryLasts();
}

void ChangeLogSetAlarmRange() {
  int ch = 0, u = 1;
  int dimmed = 0;
  GetCtrlAttribute(idSetLogger, kAlarmChannel, ATTR_DIMMED, dimmed);
  const int unit = value(kUnit);
  // With the channel ring dimmed the unit decides both indexes: 'f' gives channel 2 and scale 1,
  // 'C' gives channel 0 and scale 0. Otherwise the ring names the channel, and a value outside 0
  // to 2 is taken as 0 to stay inside the limit tables.
  if (dimmed) {
    ch = (unit == 'c' || unit == 'f') ? 2 : 0;
    u = (unit == 'c' || unit == 'C') ? 0 : 1;
  } else {
    ch = value(kAlarmChannel);
    if (ch < 0 || ch > 2) ch = 0;
    u = unit == 'C' ? 0 : 1;
  }
  for (int field : {kHighAlarm, kLowAlarm}) {
    SetCtrlAttribute(idSetLogger, field, ATTR_MAX_VALUE, static_cast<double>(LimitMaxVal[ch][u]));
    SetCtrlAttribute(idSetLogger, field, ATTR_MIN_VALUE, static_cast<double>(LimitMinVal[ch][u]));
  }
}

namespace {

// Opened before the logger's memory status was read, the window shows the defaults until it
// arrives; opened after, it keeps what the user enters.
bool awaitingStatus = false;

// The window's fields from what the logger reported and what is saved for its model.
void fillFromLogger() {
  // Defaults go in first and the saved settings on top, so a key missing from the settings file
  // keeps its default. The lists must be filled by then, because a saved position is ignored when
  // it lies beyond the list's count.
  updatePanelLogSetting();
  RecallLogSetting();
  SetCtrlVal(idSetLogger, kLoggerDate, dateStr());
  SetCtrlVal(idSetLogger, kLoggerTime, TimeStr());
  SetCtrlVal(idSetLogger, kIdentifier, replyFields.eId);
  for (int field : {kLoggerDate, kLoggerTime, kIdentifier})
    SetCtrlAttribute(idSetLogger, field, ATTR_TEXT_BGCOLOR, kWhite);
  // Run again because the recalled settings may have changed the start mode, and showChannel may
  // have selected another channel after the range was first set.
  followStartMode();
  ChangeLogSetAlarmRange();
  showMemoryLasts();
}

}  // namespace

int cSetLoggerCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  localLoggerSetWindow();
  fillFromLogger();
  // Set after the first fill: when the memory status has not been read yet, loggerStatusArrived
  // fills the window once more.
  awaitingStatus = !monitorLink.handshake().memoryRead;
  DisplayPanel(idSetLogger);
  // From here the clock fields follow the PC clock until the user clicks or edits them, sends
  // logging settings or closes the window.
  linkState.gFlag |= kFlagSettingsClock;
  return 0;
}

void loggerStatusArrived() {
  if (idSetLogger <= 0 || !awaitingStatus) return;
  // Cleared before the visibility check, so the status fills the window at most once per opening
  // and a later one cannot overwrite entries. A window closed in the meantime is left alone, since
  // the next opening fills it anyway.
  awaitingStatus = false;
  int visible = 0;
  GetPanelAttribute(idSetLogger, ATTR_VISIBLE, visible);
  if (visible) fillFromLogger();
}

namespace {

// Reads and checks the logging settings into LoggerParams; the refusal's text, or nullptr.
// Fields read before a refusal stay stored.
const char* readLoggingSettings() {
  LoggerParams& p = loggerParams;
  p.lpSamplePoints = static_cast<char>(value(kPoints));
  const int rate = sampleRateSeconds(value(kHours), value(kMinutes), value(kSeconds));
  // Returns before lpSampleRate is written, so a refused interval leaves the previous rate in
  // place.
  if (rate == 0) return warn18;
  p.lpSampleRate = rate;
  p.lpStartMode = static_cast<char>(value(kStartMode));
  // Mode 0 turns the entered date and time into lpSchedule. The other modes put a small number
  // there instead: mode 2 gives 2, mode 9 gives 20.
  if (p.lpStartMode == 0) {
    copyTextCut(p.lpDate, sizeof p.lpDate, text(kStartDate));
    copyTextCut(p.lpTime, sizeof p.lpTime, text(kStartTime));
    const int r = loggerClockOf(p.lpDate, p.lpTime, &p.lpSchedule);
    if (r == -1) return warn12;
    if (r == -2) return warn13;
    if (r == -3) return clockTooLateText();
  } else {
    p.lpSchedule = p.lpStartMode == 9 ? 20u : static_cast<std::uint32_t>(p.lpStartMode);
  }
  // Other channels' limits were stored when the user switched away from them; the shown channel's
  // are stored here. A refusal leaves the stored low equal to the high, while the fields still
  // show what was typed.
  if (keepShownLimits()) return warn14;
  p.lpUnit = static_cast<char>(value(kUnit));
  return nullptr;
}

// The logger's own records go with new settings, saved or not: the user is told how many.
bool loggerRecordsMayGo() {
  const int held = recordsInValues(replyFields.loggerHolds);
  // With nothing held there is nothing to lose, so no question is asked.
  if (held <= 0) return true;
  const std::string question =
      fillIn(moreText("SettingsEraseLogger",
                      "The logger holds {records} records. New logging settings erase them. Send?"),
             {{"records", std::to_string(held)}});
  // Enter keeps the records: sending is a deliberate click.
  return GenericMessagePopup(warn9, question, {moreText("SendSettings", "Send"), cmdCancel}, 2) == 1;
}

int cOkLogCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || refusedWhileDownloading()) return 0;
  // All entries are checked before any question is asked or request made, so a refusal changes
  // nothing in the logger.
  if (const char* refused = readLoggingSettings()) {
    refusal(refused);
    return 0;
  }
  LoggerParams& p = loggerParams;
  const bool alarm =
      convertAlarmLimits(currDeviceId, p.lpUnit, p.lpTmpHigh, p.lpTmpLow, p.lpHighLimit, p.lpLowLimit);
  // New logging settings restart the logger's logging: its records are gone afterwards.
  if (!keepOrDiscardUnsavedRecords(unsavedBeforeSettingsText(), sendWithoutSavingText())) return 0;
  // A separate question from the one above: that one concerns records already downloaded but not
  // saved, this one those the logger still holds. Declining either ends the command before a
  // request is made.
  if (!loggerRecordsMayGo()) return 0;
  // The alarm is requested only when convertAlarmLimits returned true; the logging settings are
  // requested in either case.
  if (alarm) monitorLink.request(LinkRequest::setAlarm);
  monitorLink.request(LinkRequest::setSettings);
  // Saved only after both questions were passed, so settings the user backed out of do not come
  // back at the next opening.
  SaveLogSetting2File();
  linkState.gFlag &= static_cast<std::uint8_t>(~kFlagSettingsClock);
  return 0;
}

// Common end of Cancel, Exit and the window's close event. The panel is hidden, not discarded, so
// idSetLogger stays valid; the next opening resets the fields.
int closeWindow() {
  linkState.gFlag &= static_cast<std::uint8_t>(~kFlagSettingsClock);
  HidePanel(idSetLogger);
  return 0;
}

int cCancelLogCallBack(int, int, int event, void*, int, int) {
  return event == EVENT_COMMIT ? closeWindow() : 0;
}
int cLogExitCallBack(int, int, int event, void*, int, int) {
  return event == EVENT_COMMIT ? closeWindow() : 0;
}
int pSetLoggerCallBack(int, int, int event, void*, int, int) {
  return event == EVENT_CLOSE ? closeWindow() : 0;
}

int sLoggingSpanCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) showMemoryLasts();
  return 0;
}

int sStartModeCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) followStartMode();
  return 0;
}

int sAlarmChannelCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  // The ring already shows the new channel while currAlarmChannel still names the old one, whose
  // limits are kept here. When low is above high the ring goes back and the fields show the
  // corrected pair.
  if (keepShownLimits()) {
    selectRingValue(kAlarmChannel, currAlarmChannel);
    showLimitsOf(currAlarmChannel);
    refusal(warn14);
    return 0;
  }
  // The range of the new channel is set before its limits are shown, so they are not written into
  // fields that still have the old channel's range.
  ChangeLogSetAlarmRange();
  currAlarmChannel = value(kAlarmChannel);
  showLimitsOf(currAlarmChannel);
  return 0;
}

int sUnitCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  loggerParams.lpUnit = static_cast<char>(value(kUnit));
  if (!lowerCaseUnits()) return 0;
  // Stores the limits under the channel shown so far, so it must come before currAlarmChannel
  // changes below. A low above the high is lowered to it without a message.
  keepShownLimits();
  ChangeLogSetAlarmRange();
  // Lower-case letters sort after the upper-case ones, so 'c' and 'f' select humidity (2), 'C' and
  // 'F' temperature 1 (0).
  currAlarmChannel = loggerParams.lpUnit >= 'a' ? 2 : 0;
  showLimitsOf(currAlarmChannel);
  return 0;
}

// For fields that need no reaction while they are edited: their contents are read when the
// settings are sent or the channel changes.
int nothing(int, int, int, void*, int, int) { return 0; }

}  // namespace

void registerLoggerSettingsCallbacks() {
  RegisterCallback("cSetLoggerCallBack", cSetLoggerCallBack);
  RegisterCallback("pSetLoggerCallBack", pSetLoggerCallBack);
  RegisterCallback("sSamplePointsCallBack", sLoggingSpanCallBack);
  RegisterCallback("sSampleRateCallBack", sLoggingSpanCallBack);
  RegisterCallback("sStartModeCallBack", sStartModeCallBack);
  RegisterCallback("sStartDateCallBack", nothing);
  RegisterCallback("sStartTimeCallBack", nothing);
  RegisterCallback("sUnitCallBack", sUnitCallBack);
  RegisterCallback("sAlarmChannelCallBack", sAlarmChannelCallBack);
  RegisterCallback("sAlarmLimitCallBack", nothing);
  RegisterCallback("cOkLogCallBack", cOkLogCallBack);
  RegisterCallback("cCancelLogCallBack", cCancelLogCallBack);
  RegisterCallback("cLogExitCallBack", cLogExitCallBack);
  // The clock and identifier fields sit on the same panel, so this one call binds the whole
  // window.
  registerClockAndIdCallbacks();
}

void registerConfigCallbacks() {
  registerLoggerSettingsCallbacks();
  registerCalibrationCallbacks();
}
