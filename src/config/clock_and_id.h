#pragma once
// The logger settings window's clock and identifier: the logger's clock, its identifier and
// its sleep mode, each sent on its own OK.

void registerClockAndIdCallbacks();
