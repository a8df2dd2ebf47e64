// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handles of the program's windows and their resource ids in the panel file.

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
constexpr int kResLimits = 10;
constexpr int kResArchive = 11;

inline int idMonitor = 0;       // main window
inline int idMonitors = 0;      // file group comparison
inline int idMsg = 0;           // message window
inline int idRhCali = 0;        // humidity calibration
inline int idSetLogger = 0;     // logger settings
inline int idSetting = 0;       // port settings; loaded only while needed
inline int idStatistic = 0;     // statistics
inline int idTable = 0;         // data table
inline int idTempCali = 0;      // temperature calibration
inline int idLimits = 0;        // limit profile, verdict and excursions
inline int idArchive = 0;       // the archive of downloads
inline int scalMenuHandle = 0;  // the chart's axis-scaling pop-up menu bar
