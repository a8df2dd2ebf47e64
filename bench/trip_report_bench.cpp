// SPDX-License-Identifier: GPL-3.0-or-later
// The trip report of a full logger memory written to a PDF: 16000 records of one channel with
// 200 excursions, evaluated and painted (header, chart, excursion table over its pages).

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_monitor.h"
#include "core/datetime.h"
#include "report/trip_report.h"

namespace {

void BM_TripReportPdf(benchmark::State& state) {
  constexpr int kRecords = 16000;
  std::vector<std::uint32_t> clocks(kRecords);
  std::vector<double> values(kRecords);
  std::uint32_t start = 0;
  civil2CRtc(2026, 3, 1, 0, 0, 0, &start);
  for (int i = 0; i < kRecords; ++i) {
    clocks[static_cast<std::size_t>(i)] = start + 60u * static_cast<std::uint32_t>(i);
    // Every 80 records a stretch of 6 above 8.0; an error record now and then.
    const int phase = i % 80;
    values[static_cast<std::size_t>(i)] = phase >= 40 && phase < 46
                                              ? 8.5 + 0.1 * phase - 4.0
                                              : (i % 997 == 0 ? kAbsentChannel + 3 : 5.0 + (i % 7) * 0.1);
  }
  RecordsView view;
  view.model = 5;
  view.id = "ROOM7";
  view.values = kRecords;
  view.sampleRate = 60;
  view.count = kRecords;
  view.clocks = clocks.data();
  view.tem = values.data();
  LimitProfile profile;
  profile.channels[0].high = 8.0;
  profile.channels[0].low = 2.0;
  profile.channels[0].delayMinutes = 3;
  const std::string path = BenchMonitor::file("trip.pdf");
  std::size_t excursions = 0;
  for (auto _ : state) {
    TripReportInput input;
    input.records = view;
    input.dataName = "ROOM7.txt";
    input.modelName = "5341";
    input.madeAt = QDateTime::currentDateTime();
    input.evaluation = evaluateTrip(view, profile, input.mktActivation);
    excursions = input.evaluation.excursions.size();
    std::string error;
    if (!writeTripReportPdf(input, path, error)) state.SkipWithError(error.c_str());
  }
  state.counters["excursions"] = static_cast<double>(excursions);
}
BENCHMARK(BM_TripReportPdf)->Unit(benchmark::kMillisecond);

}  // namespace
