// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Working arrays of the charts and the statistics, filled completely before each use.

#include "model/records.h"

inline double tmpValArray[kMaxRecords];       // the values actually plotted or summarised
inline unsigned char chartFlag[kMaxRecords];  // 1 where a plotted value stands in for an error record
