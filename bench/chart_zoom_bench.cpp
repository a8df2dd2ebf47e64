// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for while zooming the main chart: one wheel notch over a window of
// 16000 records, from the wheel event to the chart drawn again with its labels.

#include <benchmark/benchmark.h>

#include "bench_monitor.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"

namespace {

// Notches in and out in turn, so every other step draws all 16000 points again.
void BM_ChartZoomStep(benchmark::State& state) {
  fillRecords(1, 16000);
  setChartWindow(0, 16000);
  drainEvents();
  double notches = 1.0;
  for (auto _ : state) {
    SendGraphWheel(idMonitor, mainctl::kChart, 8000.0, notches);
    drainEvents();
    notches = -notches;
  }
  double from = 0, to = 0;
  int zoomed = 0;
  GetGraphXView(idMonitor, mainctl::kChart, from, to, zoomed);
  const bool lastStepIn = notches < 0;
  if ((zoomed != 0) != lastStepIn || (!zoomed && to - from < 15999.0))
    state.SkipWithError("the wheel did not zoom in and out");
}
BENCHMARK(BM_ChartZoomStep)->Unit(benchmark::kMillisecond);

}  // namespace
