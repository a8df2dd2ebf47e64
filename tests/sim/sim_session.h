// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A simulated logger driven on a virtual clock, as a test talks to it.

#include <cstdint>
#include <string>
#include <vector>

#include "logger_clock.h"
#include "logger_sim.h"
#include "model_table.h"

namespace loggersim {

inline uint32_t at(const char* text) { return parseClockText(text).value(); }

inline LoggerConfig smallLogger(const std::string& model = "53270") {
  LoggerConfig c;
  c.modelCode = model;
  c.records = 5;
  c.firstTime = at("2024-03-01 12:00:00");
  return c;
}

class Session {
 public:
  explicit Session(const LoggerConfig& config, uint32_t clockAtStart = at("2026-12-14 09:05:03"))
      : sim(config, RecordSource(modelOf(config.modelCode).index), clockAtStart) {}
  Session(const LoggerConfig& config, RecordSource records)
      : sim(config, std::move(records), at("2026-12-14 09:05:03")) {}

  // Sends a command line and collects what the logger sends within `windowMs`.
  std::string send(const std::string& line, int64_t windowMs = 5000) {
    sim.feed(line + "\r", now);
    return run(windowMs);
  }
  // Advances the virtual clock in small steps, as the program's poll loop does.
  std::string run(int64_t ms, int64_t stepMs = 7) {
    std::string out;
    const int64_t end = now + ms;
    while (now < end) {
      now = std::min(end, now + stepMs);
      out += sim.poll(now);
    }
    return out;
  }

  LoggerSim sim;
  int64_t now = 0;
};

// Lines of a reply, each without its CR.
inline std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  size_t pos = 0, next;
  while ((next = line.find(' ', pos)) != std::string::npos) {
    words.push_back(line.substr(pos, next - pos));
    pos = next + 1;
  }
  words.push_back(line.substr(pos));
  return words;
}

inline int countRecords(const std::string& bytes) {
  int n = 0;
  for (const std::string& line : linesOf(bytes))
    if (line.rfind("d ", 0) == 0) ++n;
  return n;
}

}  // namespace loggersim
