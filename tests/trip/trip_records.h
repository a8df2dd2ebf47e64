// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records of a trip for the trip tests: a model, a unit, an interval and the values of each
// channel, with a clock that starts at a fixed time and steps by the interval.

#include <cstdint>
#include <vector>

#include "core/datetime.h"
#include "core/records_view.h"

// An error record of code `code`, as the store holds it.
constexpr double errorRecord(int code) { return kAbsentChannel + code; }

inline std::uint32_t clockAt(int year, int month, int day, int hour, int minute, int second = 0) {
  std::uint32_t value = 0;
  civil2CRtc(year, month, day, hour, minute, second, &value);
  return value;
}

struct TripRecords {
  int model = 5;  // temperature only
  char unit = 'C';
  int sampleRate = 600;
  std::vector<double> t1, t2, rh;
  std::vector<std::uint32_t> clocks;

  // The view of the records; channels left empty are null. The clock starts on 2026-03-01.
  RecordsView view() {
    clocks.resize(t1.size());
    for (std::size_t i = 0; i < clocks.size(); ++i)
      clocks[i] = clockAt(2026, 3, 1, 8, 0) + static_cast<std::uint32_t>(i * sampleRate);
    RecordsView v;
    v.model = model;
    v.id = "TRIP7";
    v.values = static_cast<std::int32_t>(t1.size());
    v.sampleRate = sampleRate;
    v.unit = unit;
    v.count = static_cast<int>(t1.size());
    v.clocks = clocks.data();
    v.tem = t1.data();
    v.tem2 = t2.empty() ? nullptr : t2.data();
    v.rh = rh.empty() ? nullptr : rh.data();
    return v;
  }
};
