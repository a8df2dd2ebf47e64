// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator's command line, and the logger it describes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "logger_config.h"
#include "record_source.h"

namespace loggersim {

struct Options {
  std::string linkPath;
  LoggerConfig logger;
  std::optional<uint32_t> firstTime;
  std::optional<uint32_t> now;  // the PC's time the logger starts from; the system clock's without it
  std::optional<int> records;
  std::string valuesPath;
  int errorEvery = 0;
  bool quiet = false;
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is valid
};

// `args` without the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string helpText();

struct PreparedLogger {
  LoggerConfig config;
  RecordSource records;
};

// Reads the values file, keeps the record count within the model's memory and places the
// records before `clockNow` when no first-record time is given. Adds a note for every
// value it had to change; nothing on an error.
std::optional<PreparedLogger> prepareLogger(const Options& options, uint32_t clockNow,
                                            std::vector<std::string>& notes, std::string& error);

}  // namespace loggersim
