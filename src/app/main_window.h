#pragma once
// The main window's own callbacks: the ways to quit, help and the version.

int pMonitorCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cExitCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Resetini(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cHelpCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int mVersionCallback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

void registerMainWindowCallbacks();
