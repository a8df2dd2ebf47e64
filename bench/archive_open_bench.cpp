// SPDX-License-Identifier: GPL-3.0-or-later
// Opening an archived download from the archive window: its 16000 records read back from the
// SQLite archive, checked against their digest and shown in the chart, the table and the
// statistics as a loaded file is (goal: 50 ms). BM_LoadFile is the same for a data file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "archive_window/archive_window.h"
#include "bench_monitor.h"
#include "core/datetime.h"
#include "model/records.h"

namespace {

void BM_OpenArchivedDownload(benchmark::State& state) {
  std::string error;
  std::unique_ptr<ArchiveDb> db = ArchiveDb::openSqlite(BenchMonitor::file("open-bench.sqlite"), error);
  if (!db) {
    state.SkipWithError(error.c_str());
    return;
  }
  RecordSet records;
  records.model = 1;
  records.id = "ROOM7";
  records.sampleRate = 60;
  records.values = kMaxRecords;
  const std::uint32_t start = static_cast<std::uint32_t>((bRtc2Days(2024, 1, 31) - 1) * 86400 + 12 * 3600);
  for (int i = 0; i < kMaxRecords; ++i) {
    records.clocks.push_back(start + 60u * static_cast<std::uint32_t>(i));
    records.channels[0].push_back(std::round((21.0 + 3.0 * std::sin(i / 240.0)) * 10.0) / 10.0);
  }
  ArchivedDownload download =
      newArchivedDownload(records, "5341", "2.40", start, kMaxRecords, ArchiveOutcome::complete);
  if (!db->storeDownload(download, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!openArchivedDownload(*db, download.number, error)) state.SkipWithError(error.c_str());
    drainEvents();
  }
  if (loggedData.loggedLength != kMaxRecords) state.SkipWithError("the records were not shown");
  state.counters["records"] = loggedData.loggedLength;
}
BENCHMARK(BM_OpenArchivedDownload)->Unit(benchmark::kMillisecond);

}  // namespace
