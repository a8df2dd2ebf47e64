// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/command_line.h"

#include "core/command_help.h"
#include "core/more_texts.h"

// Turns tables of entries into help text and into the parser's option list, so that an option is
// described in one place. commandEntriesHelp lists every entry, while parseCommandEntries passes
// on just the named ones.
std::string moreCommandText(const char* key, const char* english) { return moreText(key, english); }

std::string commandEntriesHelp(std::span<const CommandEntry> entries, std::size_t column, CommandText text) {
  std::string help;
  for (const CommandEntry& e : entries) help += helpEntryLines(e.head, text(e.key, e.english), column);
  return help;
}

CommandLine parseCommandEntries(std::initializer_list<std::span<const CommandEntry>> tables,
                                const std::vector<std::string>& args) {
  std::vector<CommandOptionSpec> options;
  // Options keep the order of the tables and of their entries.
  for (const std::span<const CommandEntry> entries : tables)
    for (const CommandEntry& e : entries)
      if (*e.names != '\0') options.push_back({e.names, e.valueName});
  return parseCommandLine(options, args);
}
