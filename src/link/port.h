// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the configured serial port for the link.

// Opens portNo with the link's line settings and, when that works, sets the 1-second
// time-out, flushes both queues and installs the receive callback for CR. 0 or negative.
int openLinkPort();
// Sets up an already open port the way the link needs it (time-out, flushes, callback).
void prepareLinkPort();
