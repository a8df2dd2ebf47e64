// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last confirmed logging settings per model, in "VelmoSetting.ini" in the user file
// folder: one section "#<model index>" of thirteen keys.

#include <string>

// "VelmoSetting.ini" as it is read: the user's copy, else one shipped with the resources.
std::string settingsFilePath();
// Stores the window's logging settings for the current model; the file is replaced whole.
void SaveLogSetting2File();
// Puts the settings stored for the current model back into the window and the alarm limits.
void RecallLogSetting();
