// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The views' part of the program's state (cursors, table processing) and its start-up values.

#include "model/program_state.h"

void resetViewsState();
inline const bool viewsStateOwned = ownState(resetViewsState);

// The table processing's start-up limits (from the regional settings) and colour, shown in
// the table window.
void setTableDefaults();
