// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picking a ring item by its value as a user does: the index changes and the control reports
// the change.

#include <gtest/gtest.h>

#include "platform/ui/ui.h"

inline void chooseRingValue(int panel, int control, int value) {
  int count = 0;
  GetNumListItems(panel, control, count);
  for (int i = 0; i < count; ++i) {
    int v = 0;
    GetValueFromIndex(panel, control, i, v);
    if (v == value) {
      SetCtrlIndex(panel, control, i);
      FireCtrlEvent(panel, control, EVENT_VAL_CHANGED);
      return;
    }
  }
  ADD_FAILURE() << "no item " << value << " in control " << control;
}
