// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/program_state.h"
// What the logger settings window keeps between its callbacks.

// The channel whose limits the two limit fields show: 0 temperature 1, 1 temperature 2,
// 2 humidity.
inline int currAlarmChannel = 0;

// Back to the state of a fresh start; part of the program's state.
void resetConfigState();
inline const bool configStateOwned = ownState(resetConfigState);
