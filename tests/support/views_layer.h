// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Brings up the windows, the language and the records the way start-up does, with the
// callbacks of the views and nothing above them: what the tests of the views need.

#include "i18n/local_settings.h"
#include "i18n/local_windows.h"
#include "model/main_panel.h"
#include "model/model_state.h"
#include "model/records.h"
#include "panels/panel_handles.h"
#include "panels/panel_loading.h"
#include "panels/table_panel.h"
#include "platform/ui/ui.h"
#include "views/data_table.h"
#include "views/limits.h"
#include "views/main_chart.h"
#include "views/statistics.h"
#include "views/views_state.h"

inline void registerViewsCallbacks() {
  registerMainChartCallbacks();
  registerDataTableCallbacks();
  registerStatisticsCallbacks();
  registerLimitsCallbacks();
}

// The windows loaded and captioned, the records at their start-up values. `portStep` runs
// where start-up opens the port. 0, or -1 when a window cannot be loaded.
template <typename PortStep>
int startViewsLayer(PortStep portStep) {
  registerViewsCallbacks();
  if (loadProgramPanels() < 0) return -1;
  localInit();
  localized();
  localMainWindow();
  portStep();
  setStartUpValues();
  updateUnit(loggerParams.lpUnit);
  getDisplayControlSetting();
  startRecordStore();
  setTableDefaults();
  SetLoggerDisable();
  InsertTableRows(idTable, tablectl::kTable, -1, 1000);
  return 0;
}
inline int startViewsLayer() {
  return startViewsLayer([] {});
}

inline void stopViewsLayer() {
  discardProgramPanels();
  CloseUserInterface();
}
