// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's controls and the callbacks its form binds.

namespace mainctl {
constexpr int kRetrieveFile = 2;
constexpr int kSaveFile = 3;
constexpr int kDataTable = 4;
constexpr int kSetLogger = 5;
constexpr int kStatistics = 6;
constexpr int kPortSetting = 7;
constexpr int kPrintGraph = 8;
constexpr int kGroup = 9;
constexpr int kExit = 10;
constexpr int kIdCaption = 11;
constexpr int kPcDate = 12;
constexpr int kPcTime = 13;
constexpr int kChartTitle = 14;
constexpr int kChart = 15;
constexpr int kCursorSection = 16;
constexpr int kDownloadSection = 17;
constexpr int kDisplaySection = 18;
constexpr int kXAxisSwitch = 19;
constexpr int kCursor1Caption = 20;
constexpr int kCursor2Caption = 21;
constexpr int kStart = 22;
constexpr int kEnd = 23;
constexpr int kChartOffset = 25;
constexpr int kChartGain = 26;
constexpr int kIdText = 31;
constexpr int kCursor1Readout = 35;
constexpr int kWindowFirst = 36;
constexpr int kCursor2Readout = 38;
constexpr int kStatusLine = 40;
constexpr int kWindowLast = 41;
constexpr int kMemoryStatus = 42;
constexpr int kLogo = 43;
constexpr int kHelp = 44;
constexpr int kProgress = 45;  // the bar beside the status line, hidden when idle
constexpr int kLimits = 46;    // opens the limits window
constexpr int kReport = 47;    // the trip report of the records shown
constexpr int kArchive = 48;   // opens the archive window
constexpr int kTimer = 50;

constexpr const char* kCallbacks[] = {
    "pMonitorCallBack",    "mVersionCallback",     "cRetrieveFileCallBack", "cSaveFileCallBack",
    "cDataTableCallBack",  "cSetLoggerCallBack",   "cStatisticsCallBack",   "cSettingCallBack",
    "cPrintGraphCallBack", "cGroupCallBack",       "cExitCallBack",         "cHelpCallBack",
    "tTitle1CallBack",     "mDataChartCallBack",   "cStartCallBack",        "cEndCallBack",
    "sXLabelCallBack",     "sChartOffsetCallBack", "sChartGainCallBack",    "Resetini",
    "timeTickCallBack",    "cLimitsCallBack",      "cReportCallBack",       "cArchiveCallBack",
};
}  // namespace mainctl
