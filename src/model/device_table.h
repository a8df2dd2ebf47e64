// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connected logger's model index; what each model index means is in the model table.

#include "protocol/models.h"

// The model index of the connected logger or loaded file (1..24); 1 at start-up.
inline int currDeviceId = 1;
// The model index before the latest identification.
inline int prevDeviceId = 1;
