// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program's command line taken apart by Qt's parser: options with or without a value, given as
// "--name value" or "--name=value", repeatable, and the arguments that are no option.

#include <map>
#include <optional>
#include <string>
#include <vector>

struct CommandOptionSpec {
  std::string names;      // separated by "|": "h|help"
  std::string valueName;  // empty: a switch, which takes no value
};

struct CommandLine {
  std::string error;                    // the parser's text for a malformed command line; empty if none
  std::vector<std::string> positional;  // the arguments that are no option, in their order
  std::map<std::string, std::vector<std::string>> given;  // each option given, by each of its names

  // Whether the option named `name` (any of its names) was given.
  bool isSet(const std::string& name) const { return given.count(name) != 0; }
  // Every value the option was given, in the order given.
  std::vector<std::string> values(const std::string& name) const;
  // The value given last, if any.
  std::optional<std::string> value(const std::string& name) const;
};

// `args` without the program name. "--" ends the options.
CommandLine parseCommandLine(const std::vector<CommandOptionSpec>& options,
                             const std::vector<std::string>& args);
