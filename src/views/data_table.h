// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data table window: one page of 1000 records around cursor 1.

// Refreshes the page around cursor 1 while the window is open.
void updateTable();

// Headings, columns, channel ring, checks and colours for the current model.
void updatePanelTable();
// Colours the matching cells of the page and counts matches over all records.
void UpdateTableProcess();
// Counts the matching records of `channel` and their stretches and shows both.
void ChannelUsage(int channel);

int cDataTableCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int pTableCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cTableExitCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cTableProcessCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int sTableHiEnableCallback(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int sTableLowEnableCallback(int panel, int control, int event, void* callbackData, int eventData1,
                            int eventData2);
int sTableErrorEnableCallback(int panel, int control, int event, void* callbackData, int eventData1,
                              int eventData2);

void registerDataTableCallbacks();
