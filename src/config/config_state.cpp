// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/config_state.h"

// Makes temperature 1 (index 0) the shown limit channel again.
void resetConfigState() { currAlarmChannel = 0; }
