// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the logger took of the monitor's configuration goes into the archive's chain of events:
// the logging settings, the clock, the identifier and the calibration, each once the logger has
// acknowledged the command that carried it (a command only asked for, refused or unanswered is
// no event). The payloads are the texts archive.h describes with the event kinds.

#include <cstdint>
#include <map>
#include <string>

#include "archive/archive.h"

// Stores `event` off the window's thread; a failure is said on the status line.
void noteArchiveEvent(ArchiveEvent event);

// What the logger reported of itself in its memory status, as the monitor read it.
struct LoggerMemoryReport {
  int records = 0;               // records held
  int sampleRate = 0;            // seconds between records, as reported
  char unit = 0;                 // the unit letter, 0 when missing
  std::uint32_t firstClock = 0;  // the first record's clock, the PC's way of counting
};

// Follows the monitor's link and notes what the logger acknowledged. The values sent are taken
// from the logger parameters when a command's bytes are made, so that what is noted is what went
// out, whatever the user changes while it is awaited.
class ConfigEvents {
 public:
  void identified(const std::string& loggerId);
  void memoryReported(const LoggerMemoryReport& report);
  // A configuration command's bytes are about to be made from the logger parameters (its clock
  // values not yet converted for the logger); `modelIndex` is the connected model's.
  void sending(char command, int modelIndex);
  // The bytes were empty: nothing went out, nothing can be acknowledged.
  void notSent(char command);
  // The reply window of `command` ended, acknowledged or not.
  void windowEnded(char command, bool acknowledged);

 private:
  static void note(ArchiveEventKind kind, const std::string& loggerId, const std::string& payload);
  // Alarm limits the logger took whose settings command did not follow: noted on their own.
  void noteAlarmAlone();

  // What a command carried: the logger it went to, the logger's values before it (if any) and
  // the values sent.
  struct Carried {
    std::string loggerId;
    std::string before;
    std::string sent;
    std::string newId;  // the identifier command's
  };

  std::string loggerId_;
  std::string reported_;             // "name=value; ..." of the last memory status
  std::map<char, Carried> pending_;  // per command in flight, what it carried
  Carried alarmTaken_;               // the limits of an acknowledged alarm command
};
