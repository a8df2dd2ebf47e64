// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Identifying the logger model from the code it reports.

#include "model/device_table.h"

// Left y-axis scaling of the main chart: 0 by temperature 1, 1 by temperature 2, 255 automatic.
inline int leftYScalMode = 255;
// 1 when the chart's scaling menu may be opened.
inline char fLeftYScalEnable = 0;

// The model index of a reported code (also stored in currDeviceId); cuts a version suffix
// "Vx.y" off the text in place and sets eVersion.
int chkDeviceMode(char* code);
// Identifies the model of eDeviceName and adapts the main window to it.
void updateDeviceName();
