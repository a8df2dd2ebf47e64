#pragma once
// Handles of the program's windows and the ids of the main window's controls.

// Panel resource ids in the panel file.
constexpr const char* kPanelFile = "Velmo.uir";
constexpr int kResStatistic = 7;
constexpr int kResMonitor = 1;
constexpr int kResTable = 8;
constexpr int kResMonitors = 2;
constexpr int kResSetLogger = 5;
constexpr int kResTempCali = 9;
constexpr int kResRhCali = 4;
constexpr int kResMsg = 3;
constexpr int kResSetting = 6;
constexpr int kResScaleMenuBar = 1;

inline int idMonitor = 0;       // main window
inline int idMonitors = 0;      // file group comparison
inline int idMsg = 0;           // message window
inline int idRhCali = 0;        // humidity calibration
inline int idSetLogger = 0;     // logger settings
inline int idSetting = 0;       // port settings; loaded only while needed
inline int idStatistic = 0;     // statistics
inline int idTable = 0;         // data table
inline int idTempCali = 0;      // temperature calibration
inline int scalMenuHandle = 0;  // the chart's axis-scaling pop-up menu bar

// Main window controls.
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
constexpr int kTimer = 50;
}  // namespace mainctl

// Scaling menu bar: menu 2 and its items.
namespace scalemenu {
constexpr int kMenu = 2;
constexpr int kTemp = 3;
constexpr int kTemp2 = 4;
constexpr int kAll = 5;
}  // namespace scalemenu
