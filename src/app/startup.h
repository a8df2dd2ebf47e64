// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up, the run, and shutdown of the monitor.

// Start-up initialisation: language, port settings, serial port, shared records.
void lpInit();

// Loads every window, runs lpInit and prepares the main window, without showing it.
// 0 on success, -1 when a window cannot be loaded.
int startMonitor();

// Shows the main window and handles events until a quit command.
void runMonitor();

// Closes the port and discards the windows.
void shutDownMonitor();

// The whole program: 0 after a normal run, -1 when start-up fails.
int velmoMain(int argc, char** argv);

// Binds every callback of the program by name.
void registerAllCallbacks();
