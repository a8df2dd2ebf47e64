// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a command-line program describes its options, arguments and exit statuses: one table
// serves both the parser and the --help text.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/console/command_line.h"

// One entry of a program's --help: an option, an argument or an exit status.
struct CommandEntry {
  const char* head;     // as --help shows it: "--out FILE", "DATAFILE", "7"
  const char* key;      // the language file's key of its text
  const char* english;  // the text when the language file lacks it; "\n" ends a line
  // The option's names for the parser, separated by "|" ("h|help"); empty for an argument or an
  // exit status, which the parser does not take as an option.
  const char* names = "";
  const char* valueName = "";  // the option's value as the parser names it; empty: a switch
};

// The text of `key` in the language file, `english` when it has none.
using CommandText = std::string (*)(const char* key, const char* english);
// A text of the language file's [MoreTexts].
std::string moreCommandText(const char* key, const char* english);

// The entries as --help lists them: each head in a column `column` characters wide, then its
// text from the language file.
std::string commandEntriesHelp(std::span<const CommandEntry> entries, std::size_t column,
                               CommandText text = moreCommandText);

// `args` without the program name, parsed against the options of the tables (the entries with
// names).
CommandLine parseCommandEntries(std::initializer_list<std::span<const CommandEntry>> tables,
                                const std::vector<std::string>& args);
