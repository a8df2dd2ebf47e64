// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link with the logger: receiving lines and the timer tick.

// Called once by start-up before the event loop.
void linkInit();

// Serial callback: runs once for every CR that arrives; reads one line into rxBuf.
void comPortCharDetCallBack(int port, int eventMask, void* callbackData);

// The main window's timer (every 100 ms): the PC clock displays and the link.
int timeTickCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Binds the link's callbacks by name.
void registerLinkCallbacks();
