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
#include <string>
#include <string_view>
#include <vector>

// One value field: " %5.1f", or for an error record (above 10000) a blank, "E" and the code
// as two digits.
std::string BuildFileValStr(double value);

// "HH:MM:SS" of a sample rate in seconds.
std::string sampleRateText(int seconds);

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

// Line 4: "Sample_Rate= HH:MM:SS" or the older "Sample_Rate= 60sec."; false when unreadable.
bool parseSampleRate(std::string_view line, int& seconds);

// Lines are cut at 78 characters when they are read.
constexpr std::size_t kFileLineLimit = 78;
