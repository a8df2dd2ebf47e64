// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/data_file_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/datetime.h"
#include "platform/text/text.h"
#include "protocol/models.h"

// The fields are composed with to_chars rather than printf: the numbers are written with a
// decimal point whatever the locale, and a large file is written without a formatted
// string for each field. The widths and roundings are those of the printf formats named.
namespace {

// `text` right-aligned in `width` characters ("%<width>s", "%<width>d").
void appendRight(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

template <class Number, class... Format>
std::string_view numberText(char (&buffer)[330], Number value, Format... format) {
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format...).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

void appendInt(std::string& out, long long value, std::size_t width = 0) {
  char buffer[330];
  appendRight(out, numberText(buffer, value), width);
}

// "%02d": a sign counts towards the width, and zeros only fill a single digit.
void appendTwoDigits(std::string& out, int value) {
  if (value >= 0 && value < 10) out += '0';
  appendInt(out, value);
}

}  // namespace

std::string BuildFileValStr(double value) {
  std::string out(1, ' ');
  if (value > kAbsentChannel) {
    out += 'E';
    appendTwoDigits(out, errorCodeOf(value));
  } else {
    // Correctly rounded to one decimal, halves to even, as printf's "%5.1f" rounds.
    char buffer[330];
    appendRight(out, numberText(buffer, value, std::chars_format::fixed, 1), 5);
  }
  return out;
}

std::string sampleRateText(int seconds) {
  std::string out;
  appendTwoDigits(out, seconds / 3600);
  out += ':';
  appendTwoDigits(out, (seconds % 3600) / 60);
  out += ':';
  appendTwoDigits(out, seconds % 60);
  return out;
}

std::string dataFileHeader(int model, std::string_view date, std::string_view id, int sampleRate,
                           std::int32_t totalRecords, char unit) {
  std::string out = "   #";
  appendInt(out, model);
  out += "\r\nDate: ";
  out += date;
  out += "\r\nID= ";
  out += id;
  out += "\r\nSample_Rate= ";
  out += sampleRateText(sampleRate);
  out += "\r\nTotal_Records= ";
  appendInt(out, totalRecords);
  out += "\r\nUnit: ";
  out += unit;
  out += "\r\n";
  return out;
}

std::string recordLineHead(int number, std::uint32_t clock) {
  char date[11];
  char time[9];
  cRtc2Rtc(clock, date, time);
  std::string out;
  out.reserve(26);
  appendInt(out, number, 5);
  out += "  ";
  appendRight(out, date, 10);
  out += ' ';
  appendRight(out, time, 8);
  return out;
}

namespace {

// The bytes that separate words: one look-up a byte rather than six comparisons, as every
// byte of a large file passes here.
constexpr std::array<bool, 256> kWordBreaks = [] {
  std::array<bool, 256> breaks{};
  for (const unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'}) breaks[c] = true;
  return breaks;
}();

bool isWordBreak(char c) { return kWordBreaks[static_cast<unsigned char>(c)]; }

// The first words of a line as views into it, and how many words it has: a file's thousands
// of record lines are read without an allocation each.
struct LineWords {
  static constexpr std::size_t kKept = 6;  // number, date, time and up to three values
  std::array<std::string_view, kKept> word{};
  std::size_t count = 0;
};

LineWords lineWords(std::string_view line) {
  LineWords words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isWordBreak(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isWordBreak(line[i])) ++i;
    if (i == start) break;
    if (words.count < LineWords::kKept) words.word[words.count] = line.substr(start, i - start);
    ++words.count;
  }
  return words;
}

// A word as a C string for the C library's number readers, which stop at its end.
class WordText {
 public:
  explicit WordText(std::string_view word) {
    if (word.size() < sizeof short_) {
      word.copy(short_, word.size());
      short_[word.size()] = '\0';
    } else {
      long_.assign(word);
    }
  }
  WordText(const WordText&) = delete;
  WordText& operator=(const WordText&) = delete;
  const char* c_str() const { return long_.empty() ? short_ : long_.c_str(); }

 private:
  char short_[kFileLineLimit + 1];  // a word of a line as the loader cuts it
  std::string long_;
};

// A value field: as GetFileVal, for a word that may hold a zero byte, which ends the text.
double fileValue(std::string_view word) {
  word = word.substr(0, word.find('\0'));
  double value = 0.0;
  if (!word.empty() && word[0] == 'E') {
    leadingDecimal(word.substr(1), value);
    return 10000.0 + value;
  }
  leadingDecimal(word, value);
  return value;
}

// The channel values of a record line's words (recordValues), `count` words in all.
template <class Words>
RecordValues valuesOfWords(const Words& words, std::size_t count, int type) {
  auto value = [&words, count](std::size_t i) {
    return i < count ? fileValue(std::string_view(words[i])) : kAbsentChannel;
  };
  RecordValues v{value(3), kAbsentChannel, kAbsentChannel};
  if (type == 1) v.rh = value(4);
  if (type == 2 || type == 3) v.tem2 = value(4);
  if (type == 3) v.rh = value(5);
  return v;
}

}  // namespace

double GetFileVal(const char* text) { return fileValue(text); }

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isWordBreak(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isWordBreak(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

ModelLine parseModelLine(std::string_view line) {
  ModelLine m;
  const LineWords words = lineWords(line);
  if (words.count == 0 || words.word[0][0] != '#') return m;
  m.hasHash = true;
  const WordText word(words.word[0]);
  const char* digits = word.c_str() + 1;
  char* end = nullptr;
  const long long v = std::strtoll(digits, &end, 10);
  if (end != digits) {
    m.known = true;
    m.index = v;
  }
  return m;
}

bool parseSampleRate(std::string_view line, int& seconds) {
  const LineWords words = lineWords(line);
  if (words.count < 2) return false;
  const WordText word(words.word[1]);
  const char* w = word.c_str();
  char* end = nullptr;
  const long first = std::strtol(w, &end, 10);
  if (end == w) return false;
  if (*end == ':') {
    // Each part is bounded before the sum, so that no header can overflow it. Rates of a
    // hundred hours and more are written with more digits of hours, and read back so.
    auto part = [](const char* p, char** end) {
      const long v = std::strtol(p, end, 10);
      return v < 0 || v > 1000000 ? -1L : v;
    };
    const long h = first < 0 || first > 1000000 ? -1L : first;
    const long m = part(end + 1, &end);
    if (*end != ':') return false;
    const long s = part(end + 1, &end);
    if (h < 0 || m < 0 || s < 0) return false;
    const long long total = h * 3600LL + m * 60LL + s;
    if (total > 0x7FFFFFFF) return false;
    seconds = static_cast<int>(total);
    return true;
  }
  // A negative rate names no interval.
  if (first < 0 || first > INT_MAX) return false;
  seconds = static_cast<int>(first);
  return true;
}

long long refineModel(long long model, std::string_view firstRecordLine) {
  if (model != 7 && model != 8) return model;
  return lineWords(firstRecordLine).count >= kRecordLineMinWords + 1 ? model + 2 : model;
}

RecordValues recordValues(const std::vector<std::string>& words, int type) {
  // As the C string of each word reads it: up to a zero byte.
  return valuesOfWords(words, words.size(), type);
}

namespace {

// The lines of a text, without their line ends (LF or CR LF), each cut at kFileLineLimit.
std::vector<std::string_view> fileLines(std::string_view content) {
  std::vector<std::string_view> lines;
  lines.reserve(content.size() / 32 + 8);  // about a record line's length each: few regrowths
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line.substr(0, kFileLineLimit));
    start = end + 1;
  }
  return lines;
}

std::string_view lineAt(const std::vector<std::string_view>& lines, std::size_t number) {
  return number >= 1 && number <= lines.size() ? lines[number - 1] : std::string_view();
}

// The second word of a header line, the value its name announces.
std::optional<std::string_view> headerWord(const std::vector<std::string_view>& lines, std::size_t number) {
  const LineWords words = lineWords(lineAt(lines, number));
  if (words.count < 2) return std::nullopt;
  return words.word[1];
}

}  // namespace

DataFileText parseDataFile(std::string_view text, int currentModel) {
  DataFileText file;
  const std::vector<std::string_view> lines = fileLines(text);
  file.lineCount = lines.size();

  const ModelLine first = parseModelLine(lineAt(lines, 1));
  const long long model = !first.hasHash ? 1 : first.known ? first.index : currentModel;
  if (model < 0 || model >= kModelCount) {
    file.model = model;
    file.end = DataFileEnd::unknownModel;
    file.endLine = 1;
    return file;
  }
  file.model = refineModel(model, lineAt(lines, 7));

  if (const auto id = headerWord(lines, 3)) file.id = std::string(*id);
  int rate = 0;
  if (parseSampleRate(lineAt(lines, 4), rate)) file.sampleRate = rate;
  if (const auto total = headerWord(lines, 5))
    file.totalRecords = static_cast<std::int32_t>(std::strtol(WordText(*total).c_str(), nullptr, 10));
  if (const auto unit = headerWord(lines, 6)) file.unit = (*unit)[0];

  const int type = loggerType(static_cast<int>(file.model));
  const int capacity = channelCapacity(static_cast<int>(file.model));
  file.records.reserve(std::min<std::size_t>(lines.size() > 6 ? lines.size() - 6 : 0, capacity));
  for (std::size_t n = 7; n <= lines.size(); ++n) {
    if (file.records.size() >= static_cast<std::size_t>(capacity)) {
      file.end = DataFileEnd::storeFull;
      file.endLine = n;
      return file;
    }
    const LineWords w = lineWords(lines[n - 1]);
    if (w.count < kRecordLineMinWords) {
      file.end = DataFileEnd::shortLine;
      file.endLine = n;
      return file;
    }
    // A record number outside the store names no position: the line is passed over.
    const long number = std::strtol(WordText(w.word[0]).c_str(), nullptr, 10);
    if (number < 1 || number > capacity) continue;
    DataFileRecord& r = file.records.emplace_back();
    r.position = static_cast<int>(number - 1);
    if (rtc2CRtc(WordText(w.word[1]).c_str(), WordText(w.word[2]).c_str(), &r.clock) != 0) r.clock = 0;
    r.values = valuesOfWords(w.word, w.count, type);
  }
  file.end = DataFileEnd::textEnd;
  file.endLine = lines.size() + 1;
  return file;
}

DataFilePositions dataFilePositions(const DataFileText& file) {
  DataFilePositions p;
  std::vector<unsigned char> seen;
  for (const DataFileRecord& r : file.records) {
    if (r.position < 0) continue;
    const auto at = static_cast<std::size_t>(r.position);
    if (at >= seen.size()) seen.resize(at + 1, 0);
    if (seen[at] == 1) p.repeated.push_back(r.position + 1);
    if (seen[at] < 2) ++seen[at];
    p.extent = std::max(p.extent, r.position + 1);
  }
  return p;
}

std::string repeatedNumbersText(const std::vector<int>& repeated) {
  std::string text;
  for (int n : repeated) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

std::string dataFileText(const RecordsView& v, const std::function<void(int, int)>& progress) {
  std::string out;
  out.reserve(64 + static_cast<std::size_t>(std::max(v.count, 0)) * 48);
  out += dataFileHeader(v.model, dateStr(), v.id, v.sampleRate, v.values, v.unit);
  const int type = loggerType(v.model);
  const bool large = v.count >= kLargeFileRecords && progress;
  for (int i = 0; i < v.count; ++i) {
    if (large && i % kFileProgressStep == 0) progress(i, v.count);
    // A position without a record (a number the loaded file skipped) is written as no line:
    // the file read back puts each record where it was.
    if (noRecordAt(v, i)) continue;
    out += recordLineHead(i + 1, v.clocks[i]);
    if (v.tem != nullptr) out += BuildFileValStr(v.tem[i]);
    if ((type == 2 || type == 3) && v.tem2 != nullptr) out += BuildFileValStr(v.tem2[i]);
    if ((type == 1 || type == 3) && v.rh != nullptr) out += BuildFileValStr(v.rh[i]);
    out += "\r\n";
  }
  if (large) progress(v.count, v.count);  // the file is written next
  return out;
}
