#include "core/data_file_format.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/datetime.h"
#include "platform/text/text.h"
#include "protocol/models.h"

std::string BuildFileValStr(double value) {
  if (value > kAbsentChannel) return format(" E%02d", errorCodeOf(value));
  return format(" %5.1f", value);
}

std::string sampleRateText(int seconds) {
  return format("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

double GetFileVal(const char* text) {
  const std::string_view t(text);
  double value = 0.0;
  if (!t.empty() && t[0] == 'E') {
    leadingDecimal(t.substr(1), value);
    return 10000.0 + value;
  }
  leadingDecimal(t, value);
  return value;
}

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

ModelLine parseModelLine(std::string_view line) {
  ModelLine m;
  const std::vector<std::string> words = splitWords(line);
  if (words.empty() || words[0][0] != '#') return m;
  m.hasHash = true;
  const char* digits = words[0].c_str() + 1;
  char* end = nullptr;
  const long long v = std::strtoll(digits, &end, 10);
  if (end != digits) {
    m.known = true;
    m.index = v;
  }
  return m;
}

bool parseSampleRate(std::string_view line, int& seconds) {
  const std::vector<std::string> words = splitWords(line);
  if (words.size() < 2) return false;
  const std::string& w = words[1];
  if (w.size() >= 3 && w[2] == ':') {
    // Each part is bounded before the sum, so that no header can overflow it.
    auto part = [](const char* p, char** end) {
      const long v = std::strtol(p, end, 10);
      return v < 0 || v > 1000000 ? -1L : v;
    };
    char* end = nullptr;
    const long h = part(w.c_str(), &end);
    if (*end != ':') return false;
    const long m = part(end + 1, &end);
    if (*end != ':') return false;
    const long s = part(end + 1, &end);
    if (h < 0 || m < 0 || s < 0) return false;
    const long long total = h * 3600LL + m * 60LL + s;
    if (total > 0x7FFFFFFF) return false;
    seconds = static_cast<int>(total);
    return true;
  }
  char* end = nullptr;
  const long v = std::strtol(w.c_str(), &end, 10);
  if (end == w.c_str() || v < INT_MIN || v > INT_MAX) return false;
  seconds = static_cast<int>(v);
  return true;
}

long long refineModel(long long model, std::string_view firstRecordLine) {
  if (model != 7 && model != 8) return model;
  return splitWords(firstRecordLine).size() >= kRecordLineMinWords + 1 ? model + 2 : model;
}

RecordValues recordValues(const std::vector<std::string>& words, int type) {
  auto value = [&words](std::size_t i) {
    return i < words.size() ? GetFileVal(words[i].c_str()) : kAbsentChannel;
  };
  RecordValues v{value(3), kAbsentChannel, kAbsentChannel};
  if (type == 1) v.rh = value(4);
  if (type == 2 || type == 3) v.tem2 = value(4);
  if (type == 3) v.rh = value(5);
  return v;
}

std::string dataFileText(const RecordsView& v, const std::function<void(int, int)>& progress) {
  std::string out;
  out.reserve(64 + static_cast<std::size_t>(v.count) * 48);
  out += format("   #%d\r\n", v.model);
  out += format("Date: %s\r\n", dateStr());
  out += format("ID= %s\r\n", v.id);
  out += "Sample_Rate= " + sampleRateText(v.sampleRate) + "\r\n";
  out += format("Total_Records= %d\r\n", static_cast<int>(v.values));
  out += format("Unit: %c\r\n", v.unit);
  const int type = loggerType(v.model);
  const bool large = v.count >= kLargeFileRecords && progress;
  char date[11];
  char time[9];
  for (int i = 0; i < v.count; ++i) {
    if (large && i % kFileProgressStep == 0) progress(i, v.count);
    cRtc2Rtc(v.clocks[i], date, time);
    out += format("%5d  %10s %8s", i + 1, date, time);
    if (v.tem != nullptr) out += BuildFileValStr(v.tem[i]);
    if ((type == 2 || type == 3) && v.tem2 != nullptr) out += BuildFileValStr(v.tem2[i]);
    if ((type == 1 || type == 3) && v.rh != nullptr) out += BuildFileValStr(v.rh[i]);
    out += "\r\n";
  }
  if (large) progress(v.count, v.count);  // the file is written next
  return out;
}
