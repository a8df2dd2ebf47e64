// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// State of the data table window that start-up initialises.

#include "views/views_state.h"  // the views' part of the program's state

inline char flagOfDataTableOn = 0;  // 1 while the table window is open
inline double tabHi = 0.0;          // high limit of the processing box
inline double tabLo = 0.0;          // low limit of the processing box
inline int tabColor = 0x990000;     // text colour of matching cells
inline int tabChannel = 0;          // 0 temperature 1, 1 temperature 2, 2 humidity
inline int tabCondition = 0;        // 0 every checked limit, 1 any checked limit
inline int tabHiEnable = 1;
inline int tabLowEnable = 1;
inline int tabErrEnable = 1;

#include "panels/table_panel.h"
