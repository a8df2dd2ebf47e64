// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records a simulated logger holds: a smooth deterministic sequence by model, or the
// values read from a file, with error codes mixed in on request.

#include <string>
#include <string_view>
#include <vector>

namespace loggersim {

using RecordValues = std::vector<std::string>;  // one record, values as the logger sends them

struct ValuesFile {
  std::vector<RecordValues> records;
  std::string error;  // empty when the text was read completely
};

// One record per line: integers or error codes "E" n, as many as the model sends per
// record. Blank lines and lines starting with '#' are skipped.
ValuesFile parseValuesText(std::string_view text, int valuesPerRecord);

class RecordSource {
 public:
  // The deterministic sequence of a model.
  explicit RecordSource(int modelIndex);
  // Values read from a file; records past the end of the file repeat it from the start.
  RecordSource(int modelIndex, std::vector<RecordValues> records);

  // Every n-th record (n, 2n, ...) carries an error code in place of one value; 0 = never.
  void setErrorEvery(int n) { errorEvery_ = n; }

  // Record `index` (from 0) for the unit letter the logger reports now.
  RecordValues record(int index, char unit) const;

 private:
  RecordValues generated(int index, char unit) const;

  int modelIndex_;
  std::vector<RecordValues> fileRecords_;
  int errorEvery_ = 0;
};

// "d v1 v2 ..." without the line end.
std::string recordLine(const RecordValues& values);

}  // namespace loggersim
