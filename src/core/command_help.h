// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of a command-line program's --help text.

#include <cstddef>
#include <string>
#include <vector>

// `text` with its "\n" marks (as a language file writes them) or line ends as line ends, the
// lines after the first indented by `indent` spaces.
std::string helpLines(const std::string& text, std::size_t indent = 0);

// "  HEAD    text" and a line end: the head in a column `column` characters wide (a head too long
// for it gets a line of its own), the text's later lines indented to the column.
std::string helpEntryLines(const std::string& head, const std::string& text, std::size_t column);

// The columns `utf8` takes on a terminal: one a character, two for the wide characters of East
// Asian scripts (Chinese, Japanese, Korean and their full-width forms).
std::size_t terminalColumns(const std::string& utf8);
// `text` and blanks to `width` columns, then one blank: a column of a table on a terminal.
std::string terminalCell(const std::string& text, std::size_t width);

// What `--version` prints, as programs do: "velmo-download 5.0", then the licence in a line.
std::string programVersionText(const std::string& program);
// True when `args` (without the program name) ask for the version: "--version" among them.
bool asksVersion(const std::vector<std::string>& args);
