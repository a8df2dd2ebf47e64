// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main chart: the record window of every channel, error records bridged and marked.

// Redraws the whole chart from the records and the chart window; ends with the cursors.
void updateTemperatureChart();
// Deletes every plot and redraws at once.
void ClearTemperatureChart();

int mDataChartCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int sChartOffsetCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int sChartGainCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int tTitle1CallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int sXLabelCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void mXAxisScalTempCallback(int menuBar, int menuItem, void* callbackData, int panel);
void mXAxisScalTemp2Callback(int menuBar, int menuItem, void* callbackData, int panel);
void mXAxisScalAllCallback(int menuBar, int menuItem, void* callbackData, int panel);

void registerMainChartCallbacks();
