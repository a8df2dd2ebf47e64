// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// Cuts, compares, parses and formats text byte by byte, independent of the desktop's locale.
// Copying into a fixed buffer relies on the prefix cut here, which steps back from the limit to
// the start of a character: "é" (C3 A9) cut to one byte gives an empty text. Whole-text parsing
// builds on the prefix parser, and formatting holds a locale guard while it prints.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) so that no character is split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::size_t copyTextCut(char* target, std::size_t capacity, std::string_view source) {
  if (target == nullptr || capacity == 0) return 0;
  // Only the text up to its first zero byte counts, as for any C string.
  const std::size_t zero = source.find('\0');
  if (zero != std::string_view::npos) source = source.substr(0, zero);
  // One byte is kept for the zero; the capacity check above stops this from wrapping around. With
  // capacity 5, "abcé" (5 bytes) is cut to "abc".
  const std::string_view kept = utf8Prefix(source, capacity - 1);
  std::memcpy(target, kept.data(), kept.size());
  target[kept.size()] = '\0';
  return kept.size();
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

namespace {

// Switches this thread to the "C" locale while it lives: the decimal sign of the desktop's
// language never reaches a number the program writes.
class CNumbers {
 public:
  CNumbers() {
    // Made once and shared by later calls. If it cannot be made, previous_ stays empty and the
    // destructor restores nothing.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c != locale_t{}) previous_ = ::uselocale(c);
  }
  ~CNumbers() {
    if (previous_ != locale_t{}) ::uselocale(previous_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  locale_t previous_{};
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An index at or past the end gives 0, so callers may pass i + 1 unchecked.
std::size_t digitsAt(std::string_view text, std::size_t i) {
  std::size_t n = 0;
  while (i + n < text.size() && isDigit(text[i + n])) ++n;
  return n;
}

}  // namespace

std::size_t leadingDecimal(std::string_view text, double& value) {
  value = 0.0;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t whole = digitsAt(text, i);
  i += whole;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    fraction = digitsAt(text, i + 1);
    // A point needs a digit on at least one side: "5." and ".5" count, "." does not.
    if (whole > 0 || fraction > 0) i += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t exponent = digitsAt(text, j);
    // An "e" without digits is left out of the number: "2em" gives 2 and a length of 1.
    if (exponent > 0) i = j + exponent;
  }
  // from_chars takes a minus sign but no plus sign; the form is already checked above.
  const std::size_t start = text[0] == '+' ? 1 : 0;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + i, parsed);
  // "1e999" is out of range and ends here, with value still 0.
  if (error != std::errc() || end != text.data() + i) return 0;
  value = parsed;
  return i;
}

bool parseDecimal(std::string_view text, double& value) {
  double parsed = 0.0;
  // The empty text is refused first, because its length would equal the 0 that means no number. On
  // failure value stays untouched.
  if (text.empty() || leadingDecimal(text, parsed) != text.size()) return false;
  value = parsed;
  return true;
}

std::string format(const char* fmt, ...) {
  const CNumbers cNumbers;
  va_list args;
  va_start(args, fmt);
  // Measuring uses up an argument list, so it gets the copy and args remains for the printing
  // pass.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  // Zero or a negative result (a formatting error) gives an empty string.
  if (n > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    out.assign(buffer.data(), static_cast<std::size_t>(n));
  }
  va_end(args);
  return out;
}
