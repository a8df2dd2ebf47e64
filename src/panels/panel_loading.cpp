// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/panel_loading.h"

#include "panels/panel_handles.h"
#include "platform/ui/ui.h"

namespace {

// Loads the windows by walking a table of handle addresses and resource ids, so each result lands
// directly in its global handle, and discards them from a separate list.
struct LoadedPanel {
  int* handle;
  int resourceId;
};
constexpr LoadedPanel kOrder[] = {{&idStatistic, kResStatistic}, {&idMonitor, kResMonitor},
                                  {&idTable, kResTable},         {&idMonitors, kResMonitors},
                                  {&idSetLogger, kResSetLogger}, {&idTempCali, kResTempCali},
                                  {&idRhCali, kResRhCali},       {&idMsg, kResMsg},
                                  {&idLimits, kResLimits},       {&idArchive, kResArchive}};

}  // namespace

int loadProgramPanels() {
  for (const LoadedPanel& panel : kOrder) {
    *panel.handle = LoadPanel(0, kPanelFile, panel.resourceId);
    // Stops at the first failure; later handles keep their earlier values.
    if (*panel.handle < 0) return -1;
  }
  scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
  return scalMenuHandle < 0 ? -1 : 0;
}

void discardProgramPanels() {
  // Reverse loading order, except that the main window goes before the message window. A panel
  // added to kOrder must be added here too.
  for (int* panel : {&idArchive, &idLimits, &idMonitor, &idMsg, &idRhCali, &idTempCali, &idSetLogger,
                     &idMonitors, &idTable, &idStatistic}) {
    DiscardPanel(*panel);
    *panel = 0;
  }
  DiscardMenuBar(scalMenuHandle);
  scalMenuHandle = 0;
}
