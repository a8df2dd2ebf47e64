// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What velmo-download's exit status tells a script, one class of failure each.

enum class DownloadExit : int {
  ok = 0,             // every record announced was downloaded and written (or the clock was set)
  usage = 1,          // the command line is wrong
  noPort = 2,         // the port cannot be opened
  noLogger = 3,       // no logger answered, or it never completed its identification
  endedEarly = 4,     // the download ended early; the records received are written
  writeFailed = 5,    // the file (or the trip report) could not be written
  clockRefused = 6,   // the clock is not set: not acknowledged, or the PC's clock is out of range
  verdictFail = 7,    // downloaded completely, records and trip report written, its verdict FAIL
  verdictNoData = 8,  // downloaded completely, records and trip report written, its verdict NO DATA
  noProfile = 9,      // records written; no trip report: its limit profile or MKT cannot be read
};

constexpr int exitStatus(DownloadExit e) { return static_cast<int>(e); }
