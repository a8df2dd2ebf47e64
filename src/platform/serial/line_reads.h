// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading CR-ended lines from a port's input queue without ever waiting for the rest of a line.

#include <string>

// One line for one CR notice: the read stops after a CR, or takes what is queued as the first
// part of a line whose CR has not come yet. `kept` bytes of the line are held by the caller
// already, and a line holds at most `maxLine` bytes. The bytes end in a CR when the read ended
// the line: at its CR, or because the line is full. Empty when nothing is queued.
std::string readNoticedLine(int port, int kept, int maxLine);

// Everything queued, line by line as the CR notices read it: a line read here is gone when its
// notice comes.
std::string readQueuedLines(int port, int maxLine);
