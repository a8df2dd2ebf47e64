// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The regional settings of "local.ini" (core/local_settings.h), read by the monitor, which
// shows what cannot be read.

#include "core/local_settings.h"

// Reads "local.ini" into sLocal and langFileName. Failures are shown in a pop-up titled with
// localIniPath and leave the defaults.
void localized();
