// SPDX-License-Identifier: GPL-3.0-or-later
#include "group/group_load.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "group/group_slots.h"
#include "model/device_table.h"

namespace {

constexpr int kHeaderLines = 6;

class FileLineReader : public GroupLineReader {
 public:
  explicit FileLineReader(std::FILE* file) : file_(file) {}
  ~FileLineReader() override { std::fclose(file_); }
  FileLineReader(const FileLineReader&) = delete;
  FileLineReader& operator=(const FileLineReader&) = delete;

  bool next(std::string& line) override {
    line.clear();
    int c = std::fgetc(file_);
    if (c == EOF) return false;
    // Only the part of a line the format allows is kept; the rest is read and dropped.
    for (; c != EOF && c != '\n'; c = std::fgetc(file_))
      if (line.size() < kFileLineLimit + 1) line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kFileLineLimit) line.resize(kFileLineLimit);
    // A line cut short by a read error is not a line of the file.
    return !failed();
  }
  bool failed() const override { return std::ferror(file_) != 0; }

 private:
  std::FILE* file_;
};

class TextLineReader : public GroupLineReader {
 public:
  TextLineReader(std::string text, int failAfter) : text_(std::move(text)), failAfter_(failAfter) {}
  bool next(std::string& line) override {
    if (failAfter_ >= 0 && served_ >= failAfter_) {
      failed_ = true;
      return false;
    }
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    std::string_view v(text_.data() + pos_, end - pos_);
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    line.assign(v.substr(0, kFileLineLimit));
    pos_ = end + 1;
    ++served_;
    return true;
  }
  bool failed() const override { return failed_; }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  int failAfter_;
  int served_ = 0;
  bool failed_ = false;
};

// A decimal record number filling its whole word; 0 (no position) otherwise.
long recordNumber(const std::string& word) {
  long value = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
}

}  // namespace

std::unique_ptr<GroupLineReader> openGroupFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  return std::make_unique<FileLineReader>(file);
}

std::unique_ptr<GroupLineReader> groupTextReader(std::string text, int failAfter) {
  return std::make_unique<TextLineReader>(std::move(text), failAfter);
}

GroupLoadResult fillGroupSlot(int slotIndex, GroupLineReader& reader) {
  GroupLoadResult result;
  GroupSlot& slot = groupSlots[slotIndex];

  // The header and the first record line decide the model before anything changes.
  std::vector<std::string> head;
  std::string line;
  while (head.size() < kHeaderLines + 1 && reader.next(line)) head.push_back(line);
  auto headLine = [&head](std::size_t number) {
    return number <= head.size() ? std::string_view(head[number - 1]) : std::string_view();
  };

  const ModelLine first = parseModelLine(headLine(1));
  long long model = !first.hasHash ? 1 : first.known ? first.index : slot.deviceId;
  if (model < 0 || model >= kModelCount) {
    result.status = GroupLoadResult::unknownModel;
    return result;
  }
  model = refineModel(model, headLine(kHeaderLines + 1));

  const std::vector<std::string> unitWords = splitWords(headLine(kHeaderLines));
  if (unitWords.size() >= 2) slot.unit = unitWords[1][0];

  groupSlotLayout(slot, static_cast<int>(model));
  slot.length = 0;
  // Every position starts without a record: a number the file skips stays one, whatever an
  // earlier file of the slot held there.
  std::fill_n(slot.rtcPtr, slot.capacity, 0u);
  for (double* values : {slot.temPtr, slot.tem2Ptr, slot.rhPtr})
    if (values != nullptr) std::fill_n(values, slot.capacity, kEmptyValue);
  logNo = slotLetter(slotIndex);
  const int type = loggerType(slot.deviceId);
  if (type == 1 || type == 3) fRhLogger = true;

  bool more = head.size() > kHeaderLines;
  if (more) line = head[kHeaderLines];
  int lines = 0;
  std::vector<bool> seen(static_cast<std::size_t>(slot.capacity) + 1, false);
  while (more && lines < slot.capacity) {
    const std::vector<std::string> w = splitWords(line);
    // As the main window reads a file: only a line without a value ends the records, and a
    // channel the line does not carry is absent (a promoted model's file has one value less).
    if (w.size() < kRecordLineMinWords) break;
    const long number = recordNumber(w[0]);
    if (number >= 1 && number <= slot.capacity) {
      const int p = static_cast<int>(number - 1);
      std::uint32_t clock = 0;
      if (rtc2CRtc(w[1].c_str(), w[2].c_str(), &clock) != 0) clock = 0;
      slot.rtcPtr[p] = clock;
      const RecordValues v = recordValues(w, type);
      slot.temPtr[p] = v.tem;
      if (slot.tem2Ptr != nullptr) slot.tem2Ptr[p] = v.tem2;
      if (slot.rhPtr != nullptr) slot.rhPtr[p] = v.rh;
      ++lines;
      // Records stand where their numbers say: the slot spans up to the highest number.
      slot.length = std::max(slot.length, p + 1);
      if (seen[static_cast<std::size_t>(number)] &&
          std::find(result.repeated.begin(), result.repeated.end(), number) == result.repeated.end())
        result.repeated.push_back(static_cast<int>(number));
      seen[static_cast<std::size_t>(number)] = true;
      result.lastRecord = static_cast<int>(number);
    }
    more = reader.next(line);
  }
  // Lines left in the header buffer were not reached: the reader's state is what counts.
  result.readError = reader.failed();
  return result;
}
