// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port at start-up: the port settings recalled from "Velmo.ini" (or COM1 at 9600 8N1),
// the search for the logger's port while the port is COM1, and the port opened for the link.

void startLinkPort();
