// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
// The statistics window: figures and histograms of one channel over all records and over
// the records between the chart cursors.

// Most intervals a histogram holds (the interval-count controls stop there).
constexpr int kMaxIntervals = 100;

void WholeChannelStatistic(int channel);
void CursorChannelStatistic(int channel);
void updateChannelStatistic(int channel);
void updatePanelStatistic();
// Counts the time lines of the channel shown again, when the window is shown: the limit profile
// they count by changed.
void showStatisticsLimitTimes();
// "<Statistic>: ID= <identifier>", or the data file's name when no logger is named.
std::string whoAreYou();

int cStatisticsCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int pStatisticCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cStatisticExitCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int sStatisticChannelCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                              int eventData2);
int sStatisticRange1CallBack(int panel, int control, int event, void* callbackData, int eventData1,
                             int eventData2);
int sStatisticRange2CallBack(int panel, int control, int event, void* callbackData, int eventData1,
                             int eventData2);
int mHistogram1Callback(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int mHistogram2Callback(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);

void registerStatisticsCallbacks();
