#pragma once

#include <string>
// The request/reply loop with the logger, driven by the main window's timer.

// Sends one command for an event character: 'n' "I", 's' "M", 't' "t", 'k' the first
// pending request. Records the letter in sendCmdChar.
void linkEventHandler(char event);
// The link part of a timer tick (everything but the clock displays).
void linkTick(int event);
// Ends a download: checks the count, redraws, marks the data unsaved.
void updateAllPoint();
// Tells the user that a download ended before every announced record arrived, and how many
// did; `why` names a cause (the port went away), empty for a logger that fell silent.
void reportEarlyEnd(const std::string& why);
// Ends a running download at once (quitting): the logger is told to stop, what arrived stays.
void stopDownloadNow();
// Reads the next line from the port into rxBuf and parses it; never waits for the rest of a
// line, whose first part is kept until its CR comes.
void readLinkLine(int port);
// Drops a kept part of a line: the port's input was flushed or the port opened afresh.
void forgetPartLine();

int cStartCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cEndCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
