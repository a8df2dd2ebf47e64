// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger settings window's controls.

namespace setloggerctl {
// Gives the controls of the logger settings window their numeric ids and lists its callback names.
// The ids follow the window's sections, with logging starting at 2, alarm at 12, clock at 18,
// sleep at 23, identifier at 26 and calibration at 30. No constant has the value 4, so an id
// cannot be worked out by counting along the list.
constexpr int kLoggingSection = 2;
constexpr int kPoints = 3;
constexpr int kHours = 5;
constexpr int kMinutes = 6;
constexpr int kSeconds = 7;
constexpr int kStartMode = 8;
constexpr int kStartDate = 9;
constexpr int kStartTime = 10;
constexpr int kUnit = 11;
constexpr int kAlarmSection = 12;
constexpr int kAlarmChannel = 13;
// There is one pair of limit fields beside a channel selector, while LoggerParams keeps limits for
// three channels in lpTmpHigh and lpTmpLow.
constexpr int kHighAlarm = 14;
constexpr int kLowAlarm = 15;
constexpr int kLogOk = 16;
constexpr int kLogCancel = 17;
constexpr int kClockSection = 18;
constexpr int kLoggerDate = 19;
constexpr int kLoggerTime = 20;
constexpr int kClockOk = 21;
constexpr int kClockCancel = 22;
constexpr int kSleepSection = 23;
constexpr int kSleep = 24;
constexpr int kSleepOk = 25;
constexpr int kIdSection = 26;
constexpr int kIdentifier = 27;
constexpr int kIdOk = 28;
constexpr int kIdCancel = 29;
constexpr int kCaliSection = 30;
constexpr int kCaliCaption = 31;
constexpr int kCaliStart = 32;
constexpr int kClose = 33;
constexpr int kMemoryLasts = 34;  // how long the memory lasts at the points and interval shown

// The callbacks are listed as text, so the compiler does not notice when a function is renamed and
// its entry here is not.
constexpr const char* kCallbacks[] = {
    "pSetLoggerCallBack",  "sSamplePointsCallBack", "sSampleRateCallBack",  "sStartModeCallBack",
    "sStartDateCallBack",  "sStartTimeCallBack",    "sUnitCallBack",        "sAlarmChannelCallBack",
    "sAlarmLimitCallBack", "cOkLogCallBack",        "cCancelLogCallBack",   "sRealDateCallBack",
    "sRealTimeCallBack",   "cOkClockCallBack",      "cCancelClockCallBack", "cSleepModeCallBack",
    "sIdCallBack",         "cOkIdCallBack",         "cCancelIdCallBack",    "cCaliStartCallBack",
    "cLogExitCallBack",
};
}  // namespace setloggerctl
