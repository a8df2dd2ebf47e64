#pragma once
// The request/reply loop with the logger, driven by the main window's timer.

// Sends one command for an event character: 'n' "I", 's' "M", 't' "t", 'k' the first
// pending request. Records the letter in sendCmdChar.
void linkEventHandler(char event);
// The link part of a timer tick (everything but the clock displays).
void linkTick(int event);
// Ends a download: checks the count, redraws, marks the data unsaved.
void updateAllPoint();
// Reads one line from the port into rxBuf and parses it.
void readLinkLine(int port);

int cStartCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cEndCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
