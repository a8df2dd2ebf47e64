// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a simulated logger is set up: what it reports, what it holds and which faults it shows.

#include <cstdint>
#include <optional>
#include <string>

namespace loggersim {

struct Faults {
  bool noAnswer = false;            // reads every command, answers none
  bool garbled = false;             // a line of noise bytes before every line sent
  bool crlf = false;                // lines end with CR LF instead of CR
  bool partial = false;             // every line goes out in two parts with a pause between them
  bool unsolicited = false;         // records start after the first status query, without a download
  bool promptOnly = false;          // answers every command with the prompt alone
  bool memoryJunk = false;          // answers the memory status request with a line that is none
  int extraRecords = 0;             // records streamed beyond the count announced
  int stopEarly = -1;               // the stream stops after this many records; -1: all of them
  int unplugAfter = -1;             // the line goes away after this many records; -1: never
  int lateStop = 0;                 // records still sent after a stop
  bool caliMismatch = false;        // stores other calibration values than those written
  bool settingsUnanswered = false;  // takes no settings command and answers none
};

// Pause between the two parts of a line under the partial-line fault: longer than the
// monitor's 100 ms tick, so the two parts arrive in different ticks.
constexpr int64_t kPartialPauseMs = 300;

struct LoggerConfig {
  std::string modelCode = "53270";
  std::string version;  // "2.1" makes the model code read 53270V2.1; empty: no suffix
  std::string id = "SIM00001";
  int records = 300;             // per channel
  std::optional<int> rate = 60;  // seconds between records; none is reported as "--"
  char unit = 'C';
  uint32_t firstTime = 0;  // clock value of the first record (absolute)
  int baud = 9600;
  bool disabled = false;  // the status query reports the logger disabled
  Faults faults;
};

}  // namespace loggersim
