// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// Registers the options with Qt's parser, parses the arguments and copies the outcome into
// standard strings, which the lookups here read without Qt. An option that was not given has no
// map entry; a switch that was given has one with an empty list. Both yield no values, so only
// isSet tells them apart.
std::vector<std::string> CommandLine::values(const std::string& name) const {
  const auto it = given.find(name);
  return it == given.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> CommandLine::value(const std::string& name) const {
  const auto it = given.find(name);
  if (it == given.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

CommandLine parseCommandLine(const std::vector<CommandOptionSpec>& options,
                             const std::vector<std::string>& args) {
  QCommandLineParser parser;
  std::vector<QStringList> optionNames;
  for (const CommandOptionSpec& o : options) {
    optionNames.push_back(QString::fromStdString(o.names).split(u'|'));
    parser.addOption(QCommandLineOption(optionNames.back(), QString(), QString::fromStdString(o.valueName)));
  }
  // The parser takes the program's name first.
  QStringList line{QStringLiteral("velmo")};
  for (const std::string& arg : args) line << QString::fromStdString(arg);

  CommandLine result;
  // parse reports an error and returns, so the caller decides what to do.
  if (!parser.parse(line)) result.error = parser.errorText().toStdString();
  for (const QStringList& names : optionNames) {
    if (!parser.isSet(names.front())) continue;
    std::vector<std::string> values;
    for (const QString& value : parser.values(names.front())) values.push_back(value.toStdString());
    // Stored under every alias: "h|help" fills both "h" and "help".
    for (const QString& name : names) result.given[name.toStdString()] = values;
  }
  for (const QString& arg : parser.positionalArguments()) result.positional.push_back(arg.toStdString());
  return result;
}
