// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_source.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "model_table.h"
#include "words.h"

namespace loggersim {
namespace {

// Supplies the records of a simulated logger as text values ready to send. parseValuesText turns
// the text of a values file into records and stops at the first bad line; a RecordSource serves
// those records or generates its own, and recordLine joins one record into a line. A record
// depends only on its index, the unit and the settings, so asking again gives the same values.
// Error codes are laid over both kinds of record. A value token is digits after at most one
// leading '-' or 'E'.
bool isValueToken(std::string_view token) {
  size_t start = 0;
  if (!token.empty() && (token[0] == '-' || token[0] == 'E')) start = 1;
  if (start == token.size()) return false;
  for (size_t i = start; i < token.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  return true;
}

// The period is counted in records: with period 96, phase 0 and amplitude 45, index 24 is a
// quarter turn and gives 45.
long wave(int index, double period, double phase, double amplitude) {
  return std::lround(amplitude * std::sin(2.0 * std::numbers::pi * index / period + phase));
}

}  // namespace

ValuesFile parseValuesText(std::string_view text, int valuesPerRecord) {
  ValuesFile file;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A last line without a newline ends at text.size(), so this step moves past the end and stops
    // the loop.
    pos = end + 1;
    // Skipped lines are counted too, so that the number in an error message matches the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    RecordValues words = splitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (static_cast<int>(words.size()) != valuesPerRecord) {
      file.error = where + std::to_string(words.size()) + " values where the model sends " +
                   std::to_string(valuesPerRecord);
      // Records read so far stay in the result, so the caller must check error before using them.
      return file;
    }
    for (const std::string& word : words) {
      if (!isValueToken(word)) {
        file.error = where + "\"" + word + "\" is neither a whole number nor an error code E<n>";
        return file;
      }
    }
    file.records.push_back(std::move(words));
  }
  return file;
}

RecordSource::RecordSource(int modelIndex) : modelIndex_(modelIndex) {}

RecordSource::RecordSource(int modelIndex, std::vector<RecordValues> records)
    : modelIndex_(modelIndex), fileRecords_(std::move(records)) {}

RecordValues RecordSource::record(int index, char unit) const {
  // An empty file list selects the generated sequence, so the modulo never divides by zero. The
  // index must not be negative.
  RecordValues values = fileRecords_.empty() ? generated(index, unit)
                                             : fileRecords_[static_cast<size_t>(index) % fileRecords_.size()];
  if (errorEvery_ > 0 && (index + 1) % errorEvery_ == 0 && !values.empty()) {
    // The code and the channel that carries it change from one error record to the next.
    const int n = (index + 1) / errorEvery_ - 1;
    values[static_cast<size_t>(n) % values.size()] = "E" + std::to_string(n % 9 + 1);
  }
  return values;
}

RecordValues RecordSource::generated(int index, char unit) const {
  if (recordsThermistorCounts(modelIndex_)) {
    // Converter counts around 700, about 25 degrees Celsius; well inside 75..5109.
    return {std::to_string(700 + wave(index, 96, 0.0, 150))};
  }
  const bool fahrenheit = (unit == 'F' || unit == 'f') && !recordsCelsiusOnly(modelIndex_);
  auto temperature = [fahrenheit](long tenthsCelsius) {
    // Tenths in, tenths out: 215 (21.5 °C) becomes 215 * 1.8 + 320 = 707 (70.7 °F).
    return std::to_string(fahrenheit ? std::lround(tenthsCelsius * 1.8 + 320.0) : tenthsCelsius);
  };
  // The waves span 170 to 260 for t1, 150 to 210 for t2 and 430 to 670 for rh.
  const std::string t1 = temperature(215 + wave(index, 96, 0.0, 45));
  const std::string t2 = temperature(180 + wave(index, 144, 1.0, 30));
  const std::string rh = std::to_string(550 + wave(index, 200, 2.0, 120));
  switch (channelLayout(modelIndex_)) {
    case ChannelLayout::temperature: return {t1};
    case ChannelLayout::temperatureHumidity: return {t1, rh};
    case ChannelLayout::twoTemperatures: return {t1, t2};
    case ChannelLayout::twoTemperaturesHumidity: return {t1, t2, rh};
  }
  return {t1};
}

// Two values 215 and E3 give "d 215 E3"; an empty record gives "d" alone.
std::string recordLine(const RecordValues& values) {
  std::string line = "d";
  for (const std::string& v : values) line += " " + v;
  return line;
}

}  // namespace loggersim
