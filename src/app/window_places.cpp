#include "app/window_places.h"

#include "model/main_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/ui.h"

namespace {

struct KeptWindow {
  int* handle;
  int index;
};

constexpr KeptWindow kKeptWindows[] = {
    {&idMonitor, kResMonitor},   {&idTable, kResTable},         {&idStatistic, kResStatistic},
    {&idMonitors, kResMonitors}, {&idSetLogger, kResSetLogger}, {&idTempCali, kResTempCali},
    {&idRhCali, kResRhCali},
};

}  // namespace

void recallWindowPlaces() {
  for (const KeptWindow& w : kKeptWindows)
    if (PanelExists(*w.handle)) RecallPanelPlace(*w.handle, velmoIniPath(), w.index);
}

void saveWindowPlaces() {
  // A file that cannot be written only costs the places: quitting goes on.
  for (const KeptWindow& w : kKeptWindows)
    if (PanelExists(*w.handle)) SavePanelPlace(*w.handle, velmoIniWritePath(), w.index);
}
