// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading and discarding the program's windows (not the port settings window, which is
// loaded only while needed) and the chart's axis-scaling menu bar.

// Loads the windows in the program's order into their handles. 0, or -1 when one fails.
int loadProgramPanels();
// Discards them and clears their handles.
void discardProgramPanels();
