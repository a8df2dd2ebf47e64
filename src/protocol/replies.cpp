// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/replies.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

namespace {

// Cuts one received line into words and turns them into typed replies. A ReplyReader keeps its own
// copy of the line, and next scans on from at_ until a one-letter word names a reply, then takes
// that reply's fields through text, number, character and hexNumber, which all draw on word. Since
// each read moves at_ forward, the order of the reads must match the order of the fields on the
// line. Repeated calls of next yield the further replies of the same line.
constexpr std::size_t kMaxWordLength = 10;

bool delimits(char c) { return c == '\0' || c == '\r' || c == '\t' || c == ' ' || c == '\n'; }

std::int32_t clampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(v);
}

int hexDigit(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;  // '0' and anything that is no hex digit
}

}  // namespace

long long leadingNumber(std::string_view text) {
  if (text.empty()) return 0;
  const bool negative = text[0] == '-';
  const std::string_view digits = text.substr(text[0] == '-' || text[0] == '+' ? 1 : 0);
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (end == digits.data()) return 0;
  // On overflow from_chars leaves value untouched, so without this an overlong number would read
  // as 0. The negated limit still fits a long long.
  if (error == std::errc::result_out_of_range) value = LLONG_MAX;
  return negative ? -value : value;
}

ReplyReader::ReplyReader(std::string_view line) {
  length_ = std::min(line.size(), line_.size());
  const void* zero = std::memchr(line.data(), '\0', length_);
  if (zero != nullptr) length_ = static_cast<std::size_t>(static_cast<const char*>(zero) - line.data());
  std::copy_n(line.data(), length_, line_.data());
  // Judged on the uncut line. A lone byte yields no reply, yet acknowledges ignores this flag, so
  // a lone "m" still acknowledges.
  noise_ = line.size() == 1 && line[0] != '>';
}

bool ReplyReader::acknowledges() const {
  // A logger that ends its lines with CR LF starts the next line with the LF: the line's first
  // byte is the one after it.
  const std::size_t at = length_ > 0 && line_[0] == '\n' ? 1 : 0;
  const unsigned char first = at < length_ ? static_cast<unsigned char>(line_[at]) : 0;
  return first == '>' || (first >= 'a' && first <= 'z' && first != 'r' && first != 't');
}

// An empty result does not mean the line is over: two delimiters in a row give one too. Only
// ended_ tells, and it is set as soon as a word touches the line's end.
std::optional<std::string_view> ReplyReader::word() {
  if (at_ >= length_) {
    ended_ = true;
    return std::nullopt;
  }
  const std::size_t start = at_;
  while (at_ - start < kMaxWordLength && at_ < length_ && !delimits(line_[at_])) ++at_;
  if (at_ == start) {
    ++at_;  // a delimiter: an empty word
    return std::nullopt;
  }
  const std::string_view w(line_.data() + start, at_ - start);
  // The character after the word ends it; of a longer run the eleventh character is lost.
  if (at_ >= length_)
    ended_ = true;
  else
    ++at_;
  return w;
}

std::int32_t ReplyReader::number() {
  const auto w = word();
  if (!w) return 0;
  // An "E" word counts tens above 100000: "E123" gives 100000 + 1230 = 101230.
  if ((*w)[0] == 'E') return clampToInt(100000 + 10 * leadingNumber(w->substr(1)));
  return clampToInt(leadingNumber(*w));
}

std::string ReplyReader::text() {
  const auto w = word();
  return w ? std::string(*w) : std::string();
}

char ReplyReader::character() {
  const auto w = word();
  return w ? (*w)[0] : '\0';
}

std::int32_t ReplyReader::hexNumber() {
  const auto w = word();
  if (!w) return 0;
  std::int32_t value = 0;
  // Four digits at most keep the value within 0 to 65535; "1A" gives 1 * 16 + 10 = 26.
  for (std::size_t i = 0; i < 4 && i < w->size(); ++i) value = value * 16 + hexDigit((*w)[i]);
  return value;
}

std::optional<Reply> ReplyReader::next(const ReplyContext& context) {
  if (noise_) return std::nullopt;
  while (!ended_) {
    const auto w = word();
    if (!w || w->size() != 1) continue;
    switch ((*w)[0]) {
      case 'i': {
        Identification r;
        r.id = text();
        r.modelCode = text();
        return r;
      }
      case 'm': {
        MemoryStatus r;
        r.values = number();
        const auto rate = word();
        if (!rate) {
          r.sampleRate = 65536;  // a missing rate reads as 0
        } else if (rate->size() >= 2 && (*rate)[0] == '-' && (*rate)[1] == '-') {
          r.sampleRate = 32768;
        } else if ((*rate)[0] == 0x0B) {
          r.sampleRate = 32767;
        } else if ((*rate)[0] == 'E') {
          // Counts down from 32767: "E10" gives 32757.
          r.sampleRate = clampToInt(32767 - leadingNumber(rate->substr(1)));
        } else {
          // A 16-bit rate sent as a negative number, and 0, wrap around.
          const long long n = leadingNumber(*rate);
          // "-25536" gives 40000, and "0" gives 65536 like a missing rate.
          r.sampleRate = clampToInt(n > 0 ? n : n + 65536);
        }
        r.unit = character();
        const auto high = static_cast<std::uint32_t>(hexNumber());
        const auto low = static_cast<std::uint32_t>(hexNumber());
        r.firstClock = high * 65536u + low;
        return r;
      }
      case 'd': {
        RecordReply r;
        // Otherwise the values stay unread, and the next call passes over them as ordinary words.
        if (context.takeRecord) {
          r.count = std::clamp(context.valuesPerRecord, 0, 3);
          for (int i = 0; i < r.count; ++i) r.values[static_cast<std::size_t>(i)] = number();
        }
        return r;
      }
      case 'r': {
        CalibrationReply r;
        if (context.calibrationKind == 1) {
          for (std::int32_t& d : r.temperature) d = number();
        } else if (context.calibrationKind == 2) {
          r.zero = text();
          r.span = text();
        }
        return r;
      }
      // A missing or unreadable number reads as 0, hence as false.
      case 't': return StatusReply{number() == 1};
      case '>': return PromptReply{};
      default: break;  // numbers and other words
    }
  }
  return std::nullopt;
}
