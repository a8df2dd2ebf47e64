// SPDX-License-Identifier: GPL-3.0-or-later
// Any text picked as a data file, read as the loader reads it before anything of the program
// changes: reading must never go outside the text; what it gives must fit the record store (a
// model of the table, record positions below the channel capacity, finite values); and what
// the program's own writer makes of it must read back the same.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file_format.h"
#include "core/local_settings.h"
#include "core/records_view.h"
#include "protocol/models.h"

namespace {

// The value fields of a record line as the saver writes them for a channel layout.
void appendValueFields(std::string& line, const RecordValues& v, int type) {
  line += BuildFileValStr(v.tem);
  if (type == 2 || type == 3) line += BuildFileValStr(v.tem2);
  if (type == 1 || type == 3) line += BuildFileValStr(v.rh);
}

// A written value comes back as the saver meant it: an error record with its code, a
// measurement with its one decimal.
bool readsBackAsWritten(double back, double original) {
  if (original > kAbsentChannel) return back == kAbsentChannel + errorCodeOf(original);
  return BuildFileValStr(back) == BuildFileValStr(original);
}

bool finite(const RecordValues& v) {
  return std::isfinite(v.tem) && std::isfinite(v.tem2) && std::isfinite(v.rh);
}

// A property that does not hold is named before the fuzzer keeps the input.
#define check(holds) checkThat(holds, #holds)
void checkThat(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "does not hold: %s\n", what);
  std::abort();
}

// The fields a file carries come back from the file the writer makes of them.
template <class T>
void sameWhereGiven(const std::optional<T>& original, const std::optional<T>& back) {
  if (original) check(back == original);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The length picks the regional date order and the model a "#" without a number stands for.
  sLocal.dateFormat = static_cast<signed char>(size % 3);
  const int current = static_cast<int>(size / 3 % kModelCount);

  const DataFileText file = parseDataFile(text, current);
  check(file.endLine <= file.lineCount + 1);
  if (file.end == DataFileEnd::unknownModel) {
    check(file.records.empty());
    return 0;
  }
  check(validModelIndex(static_cast<int>(file.model)) && file.model == static_cast<int>(file.model));
  const int model = static_cast<int>(file.model);
  const int type = loggerType(model);
  const int capacity = channelCapacity(model);
  check(file.records.size() <= static_cast<std::size_t>(capacity));

  // The file the saver writes of these records, with the header fields the file gave (but no
  // identifier: a loaded file names no logger, so none is saved again).
  std::string written = dataFileHeader(model, "2026-12-14", "", file.sampleRate.value_or(0),
                                       file.totalRecords.value_or(0), file.unit.value_or('C'));
  std::vector<char> fits;  // a line longer than the reader takes loses what is cut off
  fits.reserve(file.records.size());
  written.reserve(written.size() + file.records.size() * 48);
  for (const DataFileRecord& r : file.records) {
    check(r.position >= 0 && r.position < capacity);
    check(finite(r.values));
    const std::size_t start = written.size();
    written += recordLineHead(r.position + 1, r.clock);
    appendValueFields(written, r.values, type);
    fits.push_back(written.size() - start <= kFileLineLimit);
    written += "\r\n";
  }

  const DataFileText back = parseDataFile(written, current);
  check(back.end == DataFileEnd::textEnd);
  check(back.model == file.model);
  sameWhereGiven(file.sampleRate, back.sampleRate);
  sameWhereGiven(file.totalRecords, back.totalRecords);
  sameWhereGiven(file.unit, back.unit);
  check(back.records.size() == file.records.size());
  for (std::size_t i = 0; i < back.records.size(); ++i) {
    const DataFileRecord& a = file.records[i];
    const DataFileRecord& b = back.records[i];
    check(b.position == a.position && b.clock == a.clock);
    if (!fits[i]) continue;
    check(readsBackAsWritten(b.values.tem, a.values.tem));
    if (type == 2 || type == 3) check(readsBackAsWritten(b.values.tem2, a.values.tem2));
    if (type == 1 || type == 3) check(readsBackAsWritten(b.values.rh, a.values.rh));
  }
  return 0;
}
