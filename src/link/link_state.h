// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monitor's side of the link: the logger link of the program bound to the serial port and
// to the windows, driven by the main window's timer.

#include <string>

#include "protocol/logger_link.h"

// Binds the program's link to the monitor's port and windows (once, at start-up).
void bindMonitorLink();
// The link part of a timer tick (everything but the clock displays).
void linkTick(int event);
// Ends a download: redraws, marks the data unsaved, says how it ended.
void updateAllPoint(DownloadOutcome outcome);
// Every end of a download passes here, whatever ended it (the logger fell silent, Stop,
// quitting, a port that went away): the records are judged by their logger's limits, archived
// before anything else can lose them, drawn and kept as unsaved. The caller says how it ended.
void finishDownload(DownloadOutcome outcome);
// How the running download ends when it is cut off now: stopped when a stop was under way,
// ended early when announced records are missing, else complete.
DownloadOutcome outcomeIfCutOff();
// Tells the user that a download ended before every announced record arrived, and how many
// did; `why` names a cause (the port went away), empty for a logger that fell silent.
void reportEarlyEnd(const std::string& why);
// Ends a running download at once (quitting): the logger is told to stop, what arrived stays.
void stopDownloadNow();
// Reads the next line from the port and hands it to the link; never waits for the rest of a
// line, whose first part the link keeps until its CR comes.
void readLinkLine(int port);
// Drops a kept part of a line: the port's input was flushed or the port opened afresh.
void forgetPartLine();

int cStartCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cEndCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
