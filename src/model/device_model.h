#pragma once
// Identifying the logger model from the code it reports.

#include "model/device_table.h"

// Model codes, in the order they are compared.
constexpr const char* CONST_ID_53071 = "53071";
constexpr const char* CONST_ID_5302 = "5302";
constexpr const char* CONST_ID_5304 = "5304";
constexpr const char* CONST_ID_5305 = "5305";
constexpr const char* CONST_ID_5341 = "5341";
constexpr const char* CONST_ID_5342 = "5342";
constexpr const char* CONST_ID_5343 = "5343";
constexpr const char* CONST_ID_53120 = "53120";
constexpr const char* CONST_ID_53121 = "53121";
constexpr const char* CONST_ID_53122 = "53122";
constexpr const char* CONST_ID_5356 = "5356";
constexpr const char* CONST_ID_5357 = "5357";
constexpr const char* CONST_ID_5359 = "5359";
constexpr const char* CONST_ID_5364 = "5364";
constexpr const char* CONST_ID_5366 = "5366";
constexpr const char* CONST_ID_5367 = "5367";
constexpr const char* CONST_ID_53240 = "53240";
constexpr const char* CONST_ID_53245 = "53245";
constexpr const char* CONST_ID_53250 = "53250";
constexpr const char* CONST_ID_53270 = "53270";
constexpr const char* CONST_ID_5362 = "5362";
constexpr const char* CONST_ID_5390 = "5390";
constexpr const char* CONST_ID_53301 = "53301";
constexpr const char* CONST_ID_53302 = "53302";
constexpr const char* CONST_ID_53303 = "53303";
constexpr const char* CONST_ID_53304 = "53304";
constexpr const char* CONST_ID_53305 = "53305";
constexpr const char* CONST_ID_53306 = "53306";
constexpr const char* CONST_ID_5396 = "5396";
constexpr const char* CONST_ID_53410 = "53410";
constexpr const char* CONST_ID_53265 = "53265";
constexpr const char* CONST_ID_5376 = "5376";
constexpr const char* CONST_ID_5377 = "5377";

// Left y-axis scaling of the main chart: 0 by temperature 1, 1 by temperature 2, 255 automatic.
inline int leftYScalMode = 255;
// 1 when the chart's scaling menu may be opened.
inline char fLeftYScalEnable = 0;

// The model index of a reported code (also stored in currDeviceId); cuts a version suffix
// "Vx.y" off the text in place and sets eVersion.
int chkDeviceMode(char* code);
// Identifies the model of eDeviceName and adapts the main window to it.
void updateDeviceName();
