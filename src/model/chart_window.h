// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of records the main chart shows.

inline int chartOffset = 0;  // index of the first record shown
inline int chartGain = 0;    // number of records shown
