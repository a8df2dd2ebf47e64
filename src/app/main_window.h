// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's own callbacks: the ways to quit, help and the version.

// A quit may forget the port settings; clearQuitChoice starts a run without that choice,
// settleQuitChoice makes it hold after everything that still writes them.
void clearQuitChoice();
void settleQuitChoice();

int pMonitorCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cExitCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Resetini(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cHelpCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int mVersionCallback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

void registerMainWindowCallbacks();
