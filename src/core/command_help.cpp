// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_help.h"

#include <algorithm>
#include <cstdint>

// Lays out the help, version and table text of command-line programs as strings; nothing is
// printed here. helpEntryLines places a head and lets helpLines break and indent its text to the
// same column. terminalCell pads by terminalColumns, which decodes UTF-8 and asks wide about each
// character, since bytes and columns differ outside ASCII.
std::string helpLines(const std::string& text, std::size_t indent) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool mark = text.compare(i, 2, "\\n") == 0;
    if (mark || text[i] == '\n') {
      out += '\n';
      out.append(indent, ' ');
      if (mark) ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string helpEntryLines(const std::string& head, const std::string& text, std::size_t column) {
  std::string line = "  " + head;
  // Equality counts as too long, as no blank would be left before the text: with column 12, "--out
  // FILE" and its two leading blanks fill all 12.
  if (line.size() >= column) {
    line += "\n";
    line.append(column, ' ');
  } else {
    line.append(column - line.size(), ' ');
  }
  return line + helpLines(text, column) + "\n";
}

namespace {

bool wide(std::uint32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::size_t terminalColumns(const std::string& utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // A byte that starts no character (or a character cut short) takes one column, as a
    // terminal shows its replacement.
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // Keeps the loop below from reading past the end of the string.
    if (i + length > utf8.size()) length = 1;
    // The mask strips the length bits of the lead byte: E4 B8 AD starts as 4 and ends as 0x4E2D,
    // which is wide.
    std::uint32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    columns += wide(c) ? 2 : 1;
    i += length;
  }
  return columns;
}

std::string terminalCell(const std::string& text, std::size_t width) {
  const std::size_t columns = terminalColumns(text);
  // Text wider than the cell is kept whole; the comparison keeps the unsigned subtraction from
  // wrapping.
  return text + std::string(columns < width ? width - columns : 0, ' ') + " ";
}

std::string programVersionText(const std::string& program) {
  return program + " " + VELMO_VERSION +
         "\nLicence GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>: free software, with no "
         "warranty to the extent permitted by law.\n";
}

bool asksVersion(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--version") != args.end();
}
