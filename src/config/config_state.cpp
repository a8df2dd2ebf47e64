/*
 * Points the limit fields' channel back at temperature 1, number 0.
 */
#include "config/config_state.h"

void resetConfigState() { currAlarmChannel = 0; }
