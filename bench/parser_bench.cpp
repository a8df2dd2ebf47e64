// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a download: "d" lines of a three-channel logger through the monitor's link into the
// record store, as they come from the port. The logger announces a full memory; the store is
// rewound with a new download before it fills, so every line stores a record.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_monitor.h"
#include "link/link_state.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/records.h"

namespace {

// A download whose handshake is over and whose records were asked for.
void startDownload() {
  monitorLink.startDownload();
  monitorLink.bytesReceived("i BENCH 5359\r>\rm 48000 60 C 0 0\r>\rt 0\r>\r");
  monitorLink.assumeHandshake({true, true, true, true});
  monitorLink.tick();  // "D"
  loggedData.loggedLength = 0;
}

// range(0): 0 reads line after line; 1 also lets the event loop run after each line, as it
// does between two lines arriving on the port.
void BM_ReplyParserDownload(benchmark::State& state) {
  const bool eventLoop = state.range(0) != 0;
  fillRecords(10, 0);
  replyFields.eSampleTime = 0;
  bindMonitorLink();
  startDownload();
  if (monitorLink.downloadPhase() != DownloadPhase::receiving)
    state.SkipWithError("the records were not asked for");
  static const std::string kLine = "d 215 180 456\r";
  const int capacity = loggedData.capacity;
  for (auto _ : state) {
    monitorLink.bytesReceived(kLine);
    if (loggedData.loggedLength >= capacity) startDownload();
    if (eventLoop) drainEvents();
  }
  state.SetItemsProcessed(state.iterations());
  if (monitorLink.stopping()) state.SkipWithError("the link stopped the download");
  monitorLink.reset();
}
BENCHMARK(BM_ReplyParserDownload)->Arg(0)->Arg(1);

}  // namespace
