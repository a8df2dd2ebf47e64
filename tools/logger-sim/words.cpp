// SPDX-License-Identifier: GPL-3.0-or-later
#include "words.h"

#include <cerrno>
#include <cstdlib>

namespace loggersim {

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    // Trailing blanks leave end equal to pos, so no empty word is added.
    if (end > pos) words.emplace_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

std::optional<long> wholeNumber(const std::string& text, long min, long max) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtol never clears errno, so a stale error would reject a valid number.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // "12x" leaves end at 'x' and is refused; overflow shows only in errno.
  if (errno != 0 || *end != '\0' || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace loggersim
