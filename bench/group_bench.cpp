// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for in the group window: eight slots of 16000 records overlaid over the
// whole window of record numbers, redrawn after a slot's colour changes (that slot is drawn
// again) and after the offset changes (every slot is drawn again), to the chart replotted.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_monitor.h"
#include "files/data_files.h"
#include "group/group_slots.h"
#include "group/group_window.h"
#include "model/records.h"
#include "panels/group_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/console/console.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kRecords = 16000;

// Opens the group window once and loads a file of 16000 one-channel records into every slot
// through the loader the slot buttons run; each slot's curve lies a little above the last.
bool loadEightSlots() {
  static bool loaded = false;
  if (loaded) return true;
  FireCtrlEvent(idMonitor, mainctl::kGroup, EVENT_COMMIT);
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    fillRecords(1, kRecords);
    // Readings that flicker by up to half a degree around the slow wave, as a logger by a door
    // or an air vent records them.
    for (int i = 0; i < kRecords; ++i)
      loggedData.vTemPtr[i] += 0.5 * slot + ((i * 7919 + slot * 31) % 11 - 5) * 0.1;
    const std::string path = BenchMonitor::file("slot" + std::string(1, slotLetter(slot)) + ".txt");
    if (!writeDataFile(path)) return false;
    loadGroupFile(slot, path);
    if (groupSlots[slot].length != kRecords) return false;
  }
  // A window as large as a desktop gives it; the chart takes what the slot rows leave.
  SetPanelAttribute(idMonitors, ATTR_WIDTH, 1600);
  SetPanelAttribute(idMonitors, ATTR_HEIGHT, 900);
  SetCtrlVal(idMonitors, groupctl::kRange, kRecords);
  SetCtrlVal(idMonitors, groupctl::kOffset, 0);
  FireCtrlEvent(idMonitors, groupctl::kOffset, EVENT_COMMIT);
  drainEvents();
  loaded = true;
  return true;
}

void finish(benchmark::State& state) {
  int plots = 0;
  GetGraphPlotCount(idMonitors, groupctl::kChart, plots);
  state.counters["plots"] = plots;
  state.counters["residentMB"] = static_cast<double>(ResidentMemoryKb()) / 1024.0;
  if (plots != 2 * kGroupSlots) state.SkipWithError("not every slot is drawn");
}

// Step k of a run: a slot's colour changes (the slots in turn, each to a blue and back), or the
// offset moves between 0 and 1; then the event loop draws. A function of its own so that an
// instruction count (valgrind --tool=callgrind --toggle-collect='*changeAndRedraw*') takes in
// the redraws alone.
[[gnu::noinline]] void changeAndRedraw(bool offset, int k) {
  if (offset) {
    SetCtrlVal(idMonitors, groupctl::kOffset, k & 1);
    FireCtrlEvent(idMonitors, groupctl::kOffset, EVENT_COMMIT);
  } else {
    const int slot = k % kGroupSlots;
    const int color = (k & 1) != 0 ? 0x2040C0 : kGroupDefaultColors[slot];
    SetCtrlVal(idMonitors, groupctl::colorOf(slot), color);
    FireCtrlEvent(idMonitors, groupctl::colorOf(slot), EVENT_COMMIT);
  }
  drainEvents();
}

// range(0): 0 changes the colour of one slot after another; 1 moves the offset, so that every
// slot is drawn again over 16000 and 15999 records in turn.
void BM_GroupRedraw(benchmark::State& state) {
  if (!loadEightSlots()) {
    state.SkipWithError("slots not loaded");
    return;
  }
  const bool offset = state.range(0) != 0;
  int k = 0;
  for (auto _ : state) changeAndRedraw(offset, ++k);
  finish(state);
}
BENCHMARK(BM_GroupRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
