// SPDX-License-Identifier: GPL-3.0-or-later
// The verdict of a whole trip: excursions, gaps, the summary of each channel (with the mean
// kinetic temperatures) and the reasons, for a full logger of 16000 records. The goal is 5 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/local_settings.h"
#include "trip/excursions.h"

namespace {

void BM_TripEvaluation(benchmark::State& state) {
  constexpr int kRecords = 16000;
  constexpr double kPi = 3.14159265358979323846;
  // Temperature 1 swings through 2..8 °C a hundred times: a hundred stretches above and a
  // hundred below, each longer than the delay; an error record now and then.
  std::vector<std::uint32_t> clocks(kRecords);
  std::vector<double> t1(kRecords), t2(kRecords), rh(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    clocks[i] = 800000000u + static_cast<std::uint32_t>(i) * 300u;
    t1[i] = i % 997 == 500 ? kAbsentChannel + 3 : 5.0 + 3.6 * std::sin(2.0 * kPi * i / 160.0);
    t2[i] = -18.0 + 0.5 * std::sin(i / 50.0);
    rh[i] = 50.0 + 10.0 * std::sin(i / 70.0);
  }
  RecordsView records;
  records.model = 10;  // two temperatures and humidity
  records.id = "BENCH";
  records.values = kRecords * 3;
  records.sampleRate = 300;
  records.count = kRecords;
  records.clocks = clocks.data();
  records.tem = t1.data();
  records.tem2 = t2.data();
  records.rh = rh.data();
  LimitProfile profile;
  profile.channels[0] = {8.0, 2.0, 30, 600};
  profile.channels[1] = {-15.0, std::nullopt, 60, std::nullopt};
  profile.channels[2] = {75.0, 25.0, 0, 120};

  std::size_t excursions = 0;
  for (auto _ : state) {
    const TripEvaluation result = evaluateTrip(records, profile, kDefaultMktActivation);
    excursions = result.excursions.size();
    benchmark::DoNotOptimize(result.overall);
  }
  if (excursions < 180 || excursions > 220) state.SkipWithError("not about 200 excursions");
  state.counters["excursions"] = static_cast<double>(excursions);
}
BENCHMARK(BM_TripEvaluation)->Unit(benchmark::kMillisecond);

}  // namespace
