// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger settings window's clock and identifier: the logger's clock, its identifier and
// its sleep mode, each sent on its own OK.

void registerClockAndIdCallbacks();
