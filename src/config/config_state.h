#pragma once
// What the logger settings window keeps between its callbacks.

// The channel whose limits the two limit fields show: 0 temperature 1, 1 temperature 2,
// 2 humidity.
inline int currAlarmChannel = 0;

// Back to the state of a fresh start.
void resetConfigState();
