// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The group chart: every loaded slot overlaid in its own colour over one window of record
// numbers (record k of every slot at the same x), and a readout per slot of the record
// under the chart's cursor.

// First record drawn (0-based) and number of records drawn, read from the offset and range
// controls before each redraw; offset + range never exceeds 16000.
inline int vChartOffset = 0;
inline int vChartGain = 1000;
// Record index under the chart's cursor.
inline int vCursorX = 0;

// The readout of a slot whose cursor stands beyond its records.
constexpr const char* kGroupNoRecord = "- - - - - - - - - - - - - - - -";

// Start-up: the window from the controls' stored values, the highlight of the two window
// controls and the default slot colours.
void getDefaultMSetting();

// Redraws every slot that holds data and the slot `logNo` (all), or `logNo` alone; then
// refreshes the readouts.
void updateMTempChart(bool all);
// Draws one channel (0 temperature, 1 second temperature, 2 humidity) of one slot.
void updateMChannelChart(int channel, int slot);
// Rewrites the eight readouts for the record under the cursor.
void updateMCursorLocation();

// The values a channel is drawn with: error records (above 10000) take the last measurement
// before them, those before the first measurement take the first one. False when the channel
// holds no measurement at all (nothing to draw).
bool bridgeErrorRecords(const double* values, int count, double* out);

// The right axis is the humidity axis once a humidity file was loaded; the left axis stays active.
void showGroupRightAxis();

int pMonitorsCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int mMChartCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int sColorCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int sMChartOffsetCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int sMChartGainCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
