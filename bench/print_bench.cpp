// SPDX-License-Identifier: GPL-3.0-or-later
// The record report of 16000 records printed to a PDF file, from the answer to the range
// prompt to the closing message.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench_monitor.h"
#include "files/print_report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printing.h"

namespace {

void BM_PrintReport(benchmark::State& state) {
  if (state.range(0) == 1)
    fillRecords(1, 16000);
  else
    fillRecords(10, 5333);
  auto dialogs = std::make_shared<ScriptedDialogs>();
  auto printer = std::make_shared<PdfPrinter>();
  SetDialogProvider(dialogs);
  SetPrinterProvider(printer);
  const std::string path = BenchMonitor::file("report.pdf");
  for (auto _ : state) {
    dialogs->answerPrompt("1-16000");
    printer->answer(path);
    reportAll();
  }
  if (static_cast<std::int64_t>(dialogs->messageTitles().size()) != state.iterations())
    state.SkipWithError("not printed");
  SetPrinterProvider(nullptr);
  SetDialogProvider(std::make_shared<ScriptedDialogs>());
}
// 1: one channel, 16000 records; 3: three channels, 5333 records.
BENCHMARK(BM_PrintReport)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
