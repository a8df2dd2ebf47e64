// Reading a download: "d" lines of a three-channel logger through the reply parser into
// the record store, with the progress bar the download shows. The logger announced a full
// memory, as one does before it sends its records; once the store is full the download
// starts again, so every line stores a record.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_monitor.h"
#include "link/download_progress.h"
#include "link/reply_parser.h"
#include "model/device_table.h"
#include "model/records.h"

namespace {

// range(0): 0 parses line after line; 1 also lets the event loop run after each line, as
// it does between two lines arriving on the port.
void BM_ReplyParserDownload(benchmark::State& state) {
  const bool eventLoop = state.range(0) != 0;
  fillRecords(10, 0);
  const int capacity = loggedData.capacity;
  replyFields.eLength = capacity * loggerDataNum(10);
  replyFields.eSampleTime = 0;
  linkState.fDownloadNow = 1;
  linkState.keyEnd = 0;
  linkState.sendCmdChar = 'D';
  static constexpr char kLine[] = "d 215 180 456";
  downloadProgressStart();
  downloadProgressAsked();
  for (auto _ : state) {
    std::memcpy(linkState.rxBuf, kLine, sizeof kLine);
    std::memset(linkState.rxBuf + sizeof kLine, 0, 3);
    linkState.rxLen = sizeof kLine - 1;
    eiPaser();
    if (loggedData.loggedLength >= capacity) {
      loggedData.loggedLength = 0;
      downloadProgressStart();
      downloadProgressAsked();
    }
    if (eventLoop) drainEvents();
  }
  state.SetItemsProcessed(state.iterations());
  if (linkState.keyEnd != 0) state.SkipWithError("the parser stopped the download");
  linkState.fDownloadNow = 0;
  linkState.sendCmdChar = 0;
  downloadProgressEnd();
}
BENCHMARK(BM_ReplyParserDownload)->Arg(0)->Arg(1);

}  // namespace
