#pragma once
#include <string>
// The main window: logger commands, unit captions, the chart window limits and the ways
// to quit.

// Dims / undims the logger commands (main window and logger settings window).
void SetLoggerDisable();
void SetLoggerEnable();

// Captions that follow the unit letter: the chart's left axis and the statistics readouts.
void updateUnit(char unit);

// Reads the chart window (offset and length) and keeps it inside the channel capacity.
void getDisplayControlSetting();

// The file that keeps the port settings between runs ("Velmo.ini" in the program's folder).
std::string velmoIniPath();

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
