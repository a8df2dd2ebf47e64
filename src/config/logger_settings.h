// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger settings window: the choices of the connected model, the checks of the user's
// entries and the requests that make the link send them.

// Rebuilds the model's choices and resets the window's fields.
void updatePanelLogSetting();
// The allowed range of the two limit fields.
void ChangeLogSetAlarmRange();
// Opens the window (main window's logger settings command).
int cSetLoggerCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The logger's memory status has arrived: an open window is filled from it.
void loggerStatusArrived();

// Binds the callbacks of the settings window and the command that opens it.
void registerLoggerSettingsCallbacks();

// Binds those and the calibration windows' callbacks.
void registerConfigCallbacks();
