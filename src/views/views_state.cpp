// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/views_state.h"

#include "i18n/local_settings.h"
#include "model/model_state.h"
#include "panels/panel_handles.h"
#include "platform/ui/ui.h"
#include "views/cursors.h"
#include "views/table_state.h"

// Sets the state of the cursors and the table processing back to fixed values, and separately
// loads the table's limits from the settings; the first touches variables only, the second also
// writes to controls.
void resetViewsState() {
  cursor1X = 0;
  cursor2X = 0;
  flagOfDataTableOn = 0;
  tabHi = 0.0;
  tabLo = 0.0;
  tabColor = 0x990000;
  tabChannel = 0;
  tabCondition = 0;
  tabHiEnable = 1;
  tabLowEnable = 1;
  tabErrEnable = 1;
}

void setTableDefaults() {
  flagOfDataTableOn = 0;
  tabHi = sLocal.defaultHigh;
  tabLo = sLocal.defaultLow;
  // The table panel must exist and the settings be read by now, since the same values go to the
  // variables and the controls.
  SetCtrlVal(idTable, tablectl::kHigh, tabHi);
  SetCtrlVal(idTable, tablectl::kLow, tabLo);
  tabColor = 0x990000;
  SetCtrlVal(idTable, tablectl::kColor, tabColor);
}
