// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_help.h"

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
  if (line.size() >= column) {
    line += "\n";
    line.append(column, ' ');
  } else {
    line.append(column - line.size(), ' ');
  }
  return line + helpLines(text, column) + "\n";
}
