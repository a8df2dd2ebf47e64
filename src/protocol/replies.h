// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reply line of the logger read into typed values. A line holds words separated by blanks,
// tabs, CR or LF; a word that is one of the reply keywords starts a reply and the words after
// it are its fields, words that are none are passed over. The reader never looks past the line
// it was given: a field the line lacks reads as missing (0, an empty text).
//
// Keywords and what follows them:
//   i <identifier> <model code>                           identification
//   m <values> <rate> <unit> <clock high> <clock low>     memory status (clock words in hex)
//   d <value> [<value> [<value>]]                         one record, as many values as the model has
//   r <five numbers> | r <zero> <span>                    calibration, by the model's kind
//   t <0|1>                                               status: 1 = logging disabled
//   >                                                     the prompt
// A word is at most ten characters: of a longer run the eleventh is lost and the rest is a
// word of its own. A number is its leading decimal digits with an optional sign; "E<n>" is an
// error code and reads as 100000 + 10 n.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/link_timing.h"

struct Identification {
  std::string id;
  std::string modelCode;  // as sent, with a firmware suffix such as "V2.1"
};

struct MemoryStatus {
  std::int32_t values = 0;       // values stored, all channels together
  std::int32_t sampleRate = 0;   // seconds; 32768 for "--", 32767 - n for "E<n>", 65536 when missing
  char unit = 0;                 // the unit letter as sent, 0 when missing
  std::uint32_t firstClock = 0;  // the logger's clock value of the first record
};

struct RecordReply {
  int count = 0;  // values read: 0 when the record was not to be taken
  std::array<std::int32_t, 3> values{};
};

struct CalibrationReply {
  std::array<std::int32_t, 5> temperature{};  // a temperature calibration's five numbers
  std::string zero;                           // a humidity calibration's zero and span, as sent
  std::string span;
};

struct StatusReply {
  bool disabled = false;
};

struct PromptReply {};

using Reply =
    std::variant<Identification, MemoryStatus, RecordReply, CalibrationReply, StatusReply, PromptReply>;

// What the reader needs to know of the logger to read the fields of a reply.
struct ReplyContext {
  int valuesPerRecord = 1;  // fields of a record
  bool takeRecord = true;   // a record's fields are read; otherwise only its keyword counts
  // Which calibration a calibration reply carries: 0 none, 1 five temperature numbers,
  // 2 a humidity zero and span.
  int calibrationKind = 0;
};

class ReplyReader {
 public:
  // The line without its CR; bytes from a zero byte on are no part of it.
  explicit ReplyReader(std::string_view line);

  // A lone character other than the prompt is line noise: nothing in it is read.
  bool noise() const { return noise_; }
  // The line's first byte (after the LF of a CR LF line end) acknowledges a command: the prompt
  // or a small letter other than the calibration and status keywords.
  bool acknowledges() const;
  // The next reply of the line; none at its end. The context may change between replies (an
  // identification names the model whose records follow).
  std::optional<Reply> next(const ReplyContext& context);

 private:
  // The next word; none for an empty one (two delimiters in a row) or at the end.
  std::optional<std::string_view> word();
  std::int32_t number();
  std::string text();
  char character();
  std::int32_t hexNumber();

  std::array<char, kMaxReplyLineBytes> line_{};
  std::size_t length_ = 0;
  std::size_t at_ = 0;
  bool ended_ = false;
  bool noise_ = false;
};

// The decimal value of the leading digits of `text` with an optional sign; 0 without digits.
// Only the digits 0 to 9 count, whatever the C library's locale.
long long leadingNumber(std::string_view text);
