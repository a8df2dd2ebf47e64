// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The top-level windows open where the user left them: their places are kept in the panel
// state file ("Velmo.ini") beside the port settings, one index per window's resource id.

// Puts every window at its kept place (brought onto a screen that is there); a window
// without one keeps the place of its form, but the main window goes to the middle of the
// screen.
void recallWindowPlaces();
// Keeps the place of every window the user has seen; called when a quit keeps the panel state.
void saveWindowPlaces();
