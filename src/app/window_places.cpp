// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_places.h"

#include "model/main_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"

namespace {

struct KeptWindow {
  int* handle;
  int index;
};

constexpr KeptWindow kKeptWindows[] = {
    {&idMonitor, kResMonitor},   {&idTable, kResTable},         {&idStatistic, kResStatistic},
    {&idMonitors, kResMonitors}, {&idSetLogger, kResSetLogger}, {&idTempCali, kResTempCali},
    {&idRhCali, kResRhCali},     {&idLimits, kResLimits},       {&idArchive, kResArchive},
};

}  // namespace

void recallWindowPlaces() {
  for (const KeptWindow& w : kKeptWindows)
    if (PanelExists(*w.handle) && RecallPanelPlace(*w.handle, velmoIniPath(), w.index) < 0 &&
        w.handle == &idMonitor)
      // A first start: the main window goes to the middle of the screen now, not wherever the
      // window manager puts it later, so that the port search's window opens in front of it.
      PlacePanelOver(idMonitor, 0);
}

void saveWindowPlaces() {
  // A file that cannot be written only costs the places: quitting goes on.
  for (const KeptWindow& w : kKeptWindows)
    if (PanelExists(*w.handle)) SavePanelPlace(*w.handle, velmoIniWritePath(), w.index);
}
