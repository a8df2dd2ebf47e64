// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port settings window: finding the ports that open, choosing the port and its line
// settings, mapping port numbers to devices, and keeping the choice in "Velmo.ini".

#include <string>
#include <vector>

#include "panels/port_settings_panel.h"
#include "platform/serial/rs232.h"

// Tries ports 1 to 16 and takes the lowest one above COM1 that opens, else COM1. Stores it
// in portNo, shows it in the window and saves the window's state. Needs the window loaded.
// (The program's established name for the search, spelling included.)
int Get_ComPort();

// What the window shows beside the port number: the device path the number maps to,
// "(no device)", or the path followed by "(not found)" when nothing is there.
std::string devicePathText(int port);
// Refreshes that text for the number the window shows.
void showDevicePath();
// Fills the device list: mapping nothing first, then one entry per device.
void fillDeviceList(const std::vector<SerialDeviceInfo>& devices);

int cSettingCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int pSettingCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cAutoCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cOkCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cCancelCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int sPortNoCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int sLineSettingCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int cUseDeviceCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

void registerPortSettingsCallbacks();
