// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sensor calibration of the three models that take it: the logger's values are read and
// shown, the user's values written, and the read-back compared with what was written.

// The fields of the temperature window from tempCaliData (d1, d2, d3).
void SetTempCaliInput();
// The fields of the humidity window from rhCaliZstr and rhCaliSstr.
void SetRhCaliInput();
// The read-back after writing against the window's values: msg16 or the warning warn17.
void CheckTempCaliArray();
void CheckRhCali();
// A calibration reply has been stored: shown when it was asked for display, else checked.
void calibrationReplyArrived(bool forDisplay);

void registerCalibrationCallbacks();
