// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data text file: six header lines, then one line per record; lines end with CR LF.
//
//    #9
//   Date: 2024-01-31
//   ID= ROOM1
//   Sample_Rate= 00:01:30
//   Total_Records= 4
//   Unit: C
//       1  2024-01-31 12:00:00   23.5   21.0

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records_view.h"

// One value field: " %5.1f", or for an error record (above 10000) a blank, "E" and the code
// as two digits.
std::string BuildFileValStr(double value);

// "HH:MM:SS" of a sample rate in seconds (more digits of hours where the rate needs them).
std::string sampleRateText(int seconds);

// The six header lines as the program writes them.
std::string dataFileHeader(int model, std::string_view date, std::string_view id, int sampleRate,
                           std::int32_t totalRecords, char unit);

// The start of a record line as the program writes it: the record number, the date in the
// regional date order and the time. The value fields (BuildFileValStr) follow.
std::string recordLineHead(int number, std::uint32_t clock);

// A value field read back: "E" n gives 10000 + n; otherwise the finite decimal number the
// text begins with (0 for no number, for hexadecimal, infinities and NaN).
double GetFileVal(const char* text);

// The white-space-delimited words of a line.
std::vector<std::string> splitWords(std::string_view line);

// Line 1: the model index after "#". `known` is false when the word has "#" without a number.
struct ModelLine {
  bool hasHash = false;
  bool known = false;
  long long index = 1;
};
ModelLine parseModelLine(std::string_view line);

// Line 4: "Sample_Rate= HH:MM:SS" or the older "Sample_Rate= 60sec."; false when unreadable
// or negative.
bool parseSampleRate(std::string_view line, int& seconds);

// A record line holds its number, date and time and at least one value; a line with fewer
// words ends the records.
constexpr std::size_t kRecordLineMinWords = 4;

// Models 7 and 8 share their code with two-channel variants: a second value in the first
// record line (line 7) tells them apart.
long long refineModel(long long model, std::string_view firstRecordLine);

// The channel values of a record line's words for a channel layout (0 to 3), in the order
// the line gives them: temperature, then the second temperature or the humidity, then the
// humidity. A channel the layout lacks, or one the line does not carry, is absent
// (kAbsentChannel).
struct RecordValues {
  double tem;
  double tem2;
  double rh;
};
RecordValues recordValues(const std::vector<std::string>& words, int type);

// Lines are cut at 78 characters when they are read.
constexpr std::size_t kFileLineLimit = 78;

// A data file's text read into values, before anything of the program changes: what the
// loader then puts into the record store and the views. Reading depends on nothing but the
// text, the model taken for a "#" without a number and the regional date order.
struct DataFileRecord {
  int position = 0;         // the store index its record number names, below the channel capacity
  std::uint32_t clock = 0;  // 0 when its date or time cannot be read
  RecordValues values{};
};

enum class DataFileEnd {
  unknownModel,  // the model index is outside the model table: nothing else was read
  textEnd,       // every line was read
  shortLine,     // a line of fewer than kRecordLineMinWords words ended the records
  storeFull,     // a channel's capacity of records was read before the text ended
};

struct DataFileText {
  long long model = 1;  // the model index, told apart by the first record line (refineModel)
  // The header fields a file carries; absent where its line lacks the word.
  std::optional<std::string> id;
  std::optional<int> sampleRate;
  std::optional<std::int32_t> totalRecords;
  std::optional<char> unit;
  // In the order of the file; a later record of the same number is stored over the earlier.
  std::vector<DataFileRecord> records;
  std::size_t lineCount = 0;  // lines of the text, each cut at kFileLineLimit
  std::size_t endLine = 0;    // the line (from 1) where reading stopped; lineCount + 1 at the end
  DataFileEnd end = DataFileEnd::textEnd;
};

DataFileText parseDataFile(std::string_view text, int currentModel);

// Where a file's records land: each at the position its number names, so the records span up
// to the highest number read (`extent` positions); a number the file skips is a position
// without a record. `repeated` lists the record numbers that occur more than once, in the
// order they recur, each once.
struct DataFilePositions {
  int extent = 0;
  std::vector<int> repeated;
};
DataFilePositions dataFilePositions(const DataFileText& file);

// "3, 7" of the repeated numbers; "" when none repeats.
std::string repeatedNumbersText(const std::vector<int>& repeated);

// Files of this many records and more show their loading and saving on the progress bar, in
// steps of this many records.
constexpr int kLargeFileRecords = 2000;
constexpr int kFileProgressStep = 500;

// The whole text of a data file of `records`, with today's date. A large file reports its
// progress (records done, of all) every kFileProgressStep records and once at the end.
std::string dataFileText(const RecordsView& records, const std::function<void(int, int)>& progress = {});
