// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/records_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "protocol/models.h"

// Turns stored channel doubles into whole tenths, error codes or nothing, and converts between
// records held in vectors and a view made of plain pointers. exactStoredValue() builds on
// exactValueOf() to bring a double back to its one-decimal form, and clockAtPosition() uses
// noRecordAt() to find a stored neighbour for a skipped position. A view owns nothing: its
// pointers hold only while the set's vectors and identifier stay unchanged.
ExactValue exactValueOf(double value) {
  if (value > kAbsentChannel) return {ExactValue::Kind::error, errorCodeOf(value)};
  // Written as a negated comparison so that NaN, like the absent marker itself, gives nothing.
  if (!(value < kAbsentChannel) || value == kEmptyValue) return {};
  const double scaled = value * 10.0;
  // A number read from a file may be far beyond any logger's range: it is held at the bound.
  constexpr double kLowest = std::numeric_limits<std::int32_t>::lowest();
  // Only the low side needs a bound: values here lie below 10000, so their tenths cannot exceed
  // 100000.
  if (scaled <= kLowest) return {ExactValue::Kind::tenths, std::numeric_limits<std::int32_t>::lowest()};
  const double whole = std::nearbyint(scaled);
  // The product is off by far less than this margin: only a value within it of a half needs
  // the data file's own rounding.
  if (std::abs(scaled - whole) < 0.5 - 1e-6)
    return {ExactValue::Kind::tenths, static_cast<std::int32_t>(whole)};
  // Close to a half: the data file's correctly rounded one decimal (halves to even) decides.
  char text[400];
  // For example 0.25 is written as "0.2", becomes "02" without its point and is read back as 2
  // tenths.
  const auto written = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 1);
  *written.ptr = '\0';
  // strlen(dot) counts the point but not the terminator, which is just the length of the decimals
  // with their terminator.
  char* dot = std::strchr(text, '.');
  if (dot != nullptr) std::memmove(dot, dot + 1, std::strlen(dot));
  long long tenths = 0;
  std::from_chars(text, text + std::strlen(text), tenths);
  return {ExactValue::Kind::tenths, static_cast<std::int32_t>(tenths)};
}

double exactStoredValue(double value) {
  const ExactValue v = exactValueOf(value);
  switch (v.kind) {
    case ExactValue::Kind::tenths: return tenthsValue(v.number);
    case ExactValue::Kind::error: return value;
    case ExactValue::Kind::none: break;
  }
  return value;
}

RecordsView RecordSet::view() const {
  RecordsView v;
  v.model = model;
  v.id = id.c_str();
  v.values = values;
  v.sampleRate = sampleRate;
  v.unit = unit;
  v.count = count();
  v.clocks = clocks.data();
  auto channel = [this](int c) {
    // Users of the view index a channel by record number, so one shorter than the clocks is shown
    // as absent.
    return channels[c].size() >= clocks.size() && !channels[c].empty() ? channels[c].data() : nullptr;
  };
  v.tem = channel(0);
  v.tem2 = channel(1);
  v.rh = channel(2);
  return v;
}

RecordSet RecordSet::copyOf(const RecordsView& records) {
  RecordSet set;
  set.model = records.model;
  set.id = records.id != nullptr ? records.id : "";
  set.values = records.values;
  set.sampleRate = records.sampleRate;
  set.unit = records.unit;
  // A count without clocks is taken as no records, so nothing is read through a null pointer.
  const int n = records.count > 0 && records.clocks != nullptr ? records.count : 0;
  set.clocks.assign(records.clocks, records.clocks + n);
  const double* channels[3] = {records.tem, records.tem2, records.rh};
  for (int c = 0; c < 3; ++c)
    if (channels[c] != nullptr) set.channels[c].assign(channels[c], channels[c] + n);
  return set;
}

bool noRecordAt(const RecordsView& records, int index) {
  bool any = false;
  const int type = loggerType(records.model);
  const double* channels[3] = {records.tem, type == 2 || type == 3 ? records.tem2 : nullptr,
                               type == 1 || type == 3 ? records.rh : nullptr};
  for (const double* values : channels) {
    if (values == nullptr) continue;
    if (values[index] != kEmptyValue) return false;
    any = true;
  }
  // With no channel to look at the answer is false, as if a record were there.
  return any;
}

std::uint32_t clockAtPosition(const RecordsView& records, int index) {
  if (records.clocks == nullptr || index < 0 || index >= records.count) return 0;
  if (!noRecordAt(records, index)) return records.clocks[index];
  const auto step = static_cast<std::uint32_t>(std::max(records.sampleRate, 0));
  // With an interval of 60, a last record at position 3 and clock 1000, position 5 gets 1000 + 2 *
  // 60 = 1120.
  for (int i = index - 1; i >= 0; --i)
    if (!noRecordAt(records, i)) return records.clocks[i] + static_cast<std::uint32_t>(index - i) * step;
  for (int i = index + 1; i < records.count; ++i)
    if (!noRecordAt(records, i)) return records.clocks[i] - static_cast<std::uint32_t>(i - index) * step;
  return 0;
}
