// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/file_name.h"

#include <string_view>

namespace {

// Lengths are counted in UTF-8 characters: a byte that continues a character (10xxxxxx)
// does not count.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += continues(c) ? 0 : 1;
  return n;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    if (!continues(text[end]) && seen++ == count) break;
  }
  return text.substr(0, end);
}

}  // namespace

std::string FileNamePrintOut(const std::string& path) {
  if (characters(path) < 37) return path;
  // The file name is what follows the last backslash or slash (searched down to the second character).
  const std::size_t separator = path.find_last_of("\\/");
  const std::size_t start = separator == std::string::npos || separator == 0 ? 0 : separator + 1;
  const std::string_view name = std::string_view(path).substr(start);
  const std::size_t n = characters(name);
  if (n >= 33) return std::string(firstCharacters(name, 29)) + "...";
  const char mark = start > 0 ? path[start - 1] : '/';
  return std::string(firstCharacters(path, 32 - n)) + "..." + mark + std::string(name);
}
