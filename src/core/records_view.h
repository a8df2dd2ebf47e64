// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a stored value means, and a view of downloaded records with what the logger said of
// them: what the data file and the CSV export are written from.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxRecords = 16000;
constexpr double kEmptyValue = 1e-07;  // marks a position nothing was stored in
constexpr double kAbsentChannel = 10000.0;

// The error number of an error record (a value above 10000), whatever the value holds.
constexpr int errorCodeOf(double value) {
  const double code = value - kAbsentChannel;
  return code >= 2147483647.0 ? 2147483647 : code <= 0.0 ? 0 : static_cast<int>(code);
}

// A record's channel value as the data file writes it and the table shows it: whole tenths of
// the unit, an error record with its code, or nothing (the absent marker, or a position no
// record was stored in). Judging, the digest and the archive take a record's values as these;
// only the chart draws the doubles, which keep the small offset decoding adds.
struct ExactValue {
  enum class Kind : std::uint8_t { tenths, error, none };
  Kind kind = Kind::none;
  std::int32_t number = 0;  // tenths of the unit, or the error code

  bool operator==(const ExactValue&) const = default;
};
ExactValue exactValueOf(double value);
// The one-decimal value of tenths as a double: 80 gives 8.0 exactly as "8.0" reads.
constexpr double tenthsValue(std::int32_t tenths) { return tenths / 10.0; }
// The double a record's exact value is stored as: the one-decimal value, the error record's
// 10000 + code, or the marker of nothing stored.
double exactStoredValue(double value);

struct RecordsView {
  int model = 1;                          // the model index; its channel layout says which channels count
  const char* id = "";                    // the logger's identifier
  std::int32_t values = 0;                // values the logger announced (all channels)
  std::int32_t sampleRate = 0;            // seconds between records
  char unit = 'C';                        // the unit letter of the temperatures
  int count = 0;                          // records
  const std::uint32_t* clocks = nullptr;  // clock value of each record
  const double* tem = nullptr;            // temperature 1
  const double* tem2 = nullptr;           // temperature 2, null when the model lacks it
  const double* rh = nullptr;             // humidity, null when the model lacks it
};

// True when position `index` holds no record: nothing was stored in any channel the model has
// (a record number the data file skipped).
bool noRecordAt(const RecordsView& records, int index);
// The clock of the record at `index`, or for a position without one, the clock it would have
// had: the nearest record before it (else after it) and the interval.
std::uint32_t clockAtPosition(const RecordsView& records, int index);

// Records held in their own storage (a download, an archived download): `view()` shows them
// as the data file and CSV writers take them.
struct RecordSet {
  int model = 1;            // the model index: its channel layout says which channels count
  std::string id;           // the logger's identifier
  std::int32_t values = 0;  // values the logger announced (all channels)
  std::int32_t sampleRate = 0;
  char unit = 'C';
  std::vector<std::uint32_t> clocks;
  std::vector<double> channels[3];  // temperature 1, temperature 2, humidity; empty when absent

  int count() const { return static_cast<int>(clocks.size()); }
  RecordsView view() const;
  // A copy of what `records` shows.
  static RecordSet copyOf(const RecordsView& records);
};
