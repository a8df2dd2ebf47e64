// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The group window: opening it from the main window, and loading a data file into a slot.

#include <memory>
#include <string>

#include "group/group_load.h"

int cGroupCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cFileCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Loads the file at `path` into `slot` as the slot button does once a file is chosen.
void loadGroupFile(int slot, const std::string& path);

// How the slot loader opens a file; null restores the real files (tests replace it).
using GroupFileOpener = std::unique_ptr<GroupLineReader> (*)(const std::string& path);
void SetGroupFileOpener(GroupFileOpener opener);

void registerGroupCallbacks();
