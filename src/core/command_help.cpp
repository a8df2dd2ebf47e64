// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_help.h"

#include <algorithm>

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

std::string programVersionText(const std::string& program) {
  return program + " " + VELMO_VERSION +
         "\nLicence GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>: free software, with no "
         "warranty to the extent permitted by law.\n";
}

bool asksVersion(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--version") != args.end();
}
