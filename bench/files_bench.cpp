// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading a file of 16000 records, without the dialogs, and their CSV text. The load
// ends with the redraw of the chart that every load runs; BM_ChartRedraw/1/16000 is that part
// alone. The window's time of a load does not include the archive's check of the file, which
// runs on the archive's own thread.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "archive/archive_thread.h"
#include "bench_monitor.h"
#include "core/csv_export.h"
#include "files/data_files.h"
#include "model/records.h"
#include "platform/paths/paths.h"

namespace {

void BM_SaveFile(benchmark::State& state) {
  fillRecords(1, 16000);
  const std::string path = BenchMonitor::file("save.txt");
  for (auto _ : state) {
    if (!writeDataFile(path)) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

// The writing part of a save alone: the same bytes written whole (temporary file, flushed
// to the disk, renamed over the target). The rest of BM_SaveFile is the formatting.
void BM_SaveFileWriteOnly(benchmark::State& state) {
  fillRecords(1, 16000);
  const std::string path = BenchMonitor::file("save.txt");
  std::string content;
  if (!writeDataFile(path) || !ReadWholeFile(path, content)) state.SkipWithError("not written");
  for (auto _ : state) {
    if (!ReplaceFileWhole(path, content)) state.SkipWithError("not written");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.size()));
}
BENCHMARK(BM_SaveFileWriteOnly)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state) {
  fillRecords(1, 16000);
  setChartWindow(0, 16000);
  const std::string path = BenchMonitor::file("load.txt");
  if (!writeDataFile(path)) state.SkipWithError("not written");
  for (auto _ : state) {
    if (readDataFile(path) != 0) state.SkipWithError("not read");
    drainEvents();
    // The archive's check of the file and its event run beside the window, not in its time;
    // done between the loads, they do not take the processor from the next one.
    state.PauseTiming();
    finishArchiveWork();
    state.ResumeTiming();
  }
  if (loggedData.loggedLength != 16000) state.SkipWithError("records missing");
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

// The CSV text of 16000 records, each date and time with the PC's UTC offset.
void BM_CsvExport(benchmark::State& state) {
  fillRecords(1, 16000);
  std::size_t size = 0;
  for (auto _ : state) size = recordsAsCsv(storedRecords()).size();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

}  // namespace
