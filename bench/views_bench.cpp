// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for in the views: a full chart redraw, a cursor move with the table
// window open, and the statistics of both ranges.

#include <benchmark/benchmark.h>

#include "bench_monitor.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "views/cursors.h"
#include "views/data_table.h"
#include "views/main_chart.h"
#include "views/statistics.h"
#include "views/table_state.h"

namespace {

void closeWindows() {
  FirePanelEvent(idTable, EVENT_CLOSE);
  FirePanelEvent(idStatistic, EVENT_CLOSE);
  drainEvents();
}

// Model 1 holds 16000 records of one channel, model 10 5333 records of three.
void BM_ChartRedraw(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0));
  const int records = static_cast<int>(state.range(1));
  closeWindows();
  fillRecords(model, records);
  setChartWindow(0, 16000);
  for (auto _ : state) {
    updateTemperatureChart();
    drainEvents();
  }
  int plots = 0;
  GetGraphPlotCount(idMonitor, mainctl::kChart, plots);
  state.counters["plots"] = plots;
}
BENCHMARK(BM_ChartRedraw)->Args({1, 16000})->Args({10, 5333})->Unit(benchmark::kMillisecond);

// Cursor 1 jumps between two hundreds, so every move rewrites the whole table page.
void BM_CursorMoveWithTableOpen(benchmark::State& state) {
  closeWindows();
  fillRecords(1, 16000);
  setChartWindow(0, 16000);
  FireCtrlEvent(idMonitor, mainctl::kDataTable, EVENT_COMMIT);
  drainEvents();
  const double positions[] = {1234.0, 5678.0};
  int k = 0;
  for (auto _ : state) {
    SetGraphCursor(idMonitor, mainctl::kChart, 1, positions[k ^= 1], 0.0);
    FireCtrlEvent(idMonitor, mainctl::kChart, EVENT_COMMIT);
    drainEvents();
  }
  if (!flagOfDataTableOn || (cursor1X != 1234 && cursor1X != 5678))
    state.SkipWithError("the table did not follow");
  closeWindows();
}
BENCHMARK(BM_CursorMoveWithTableOpen)->Unit(benchmark::kMillisecond);

// Both ranges over (almost) all 16000 values, with their histograms.
void BM_StatisticsBothRanges(benchmark::State& state) {
  closeWindows();
  fillRecords(1, 16000);
  setChartWindow(0, 16000);
  SetGraphCursor(idMonitor, mainctl::kChart, 1, 0.0, 0.0);
  SetGraphCursor(idMonitor, mainctl::kChart, 2, 15999.0, 0.0);
  FireCtrlEvent(idMonitor, mainctl::kChart, EVENT_COMMIT);
  FireCtrlEvent(idMonitor, mainctl::kStatistics, EVENT_COMMIT);
  SetCtrlVal(idStatistic, 14, 100);
  SetCtrlVal(idStatistic, 17, 100);
  drainEvents();
  for (auto _ : state) {
    WholeChannelStatistic(0);
    CursorChannelStatistic(0);
    drainEvents();
  }
  int n = 0;
  GetCtrlVal(idStatistic, 12, n);
  state.counters["cursorValues"] = n;
  closeWindows();
}
BENCHMARK(BM_StatisticsBothRanges)->Unit(benchmark::kMillisecond);

}  // namespace
