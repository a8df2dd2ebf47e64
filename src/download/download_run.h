// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of velmo-download: a logger link of its own on the serial port, paced by a steady
// clock without any window; the records it reports are decoded and kept, and written to a file
// at the end.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/records_view.h"
#include "download/download_options.h"
#include "download/exit_codes.h"
#include "trip/excursions.h"

// What the link saw during a download; the exit status follows from it.
struct DownloadFacts {
  bool identified = false;      // an identification reply came
  bool recordsAsked = false;    // the handshake ended and "D" went out
  bool portLost = false;        // the port closed under the link
  bool stoppedOnLimit = false;  // --stop-after ended the download
  int expected = 0;             // records the logger announced
  int received = 0;             // records stored
};

// The exit status of a download before its file is written.
DownloadExit classifyDownload(const DownloadFacts& facts);

// The records of a download with what the logger said of them.
// The records of a download and what the identification said of the logger.
struct DownloadedRecords : RecordSet {
  std::string modelCode;  // the model code without its version suffix
  std::string firmware;   // the version suffix's number ("2.1"), "" when the code has none
};

struct DownloadReport {
  DownloadExit exit = DownloadExit::ok;
  std::string message;  // the one-line message of a failure (or of success)
  DownloadFacts facts;
  int written = 0;                    // records in the file
  std::string outPath;                // the file written ("" when none)
  std::string reportPath;             // the trip report written ("" when none)
  Verdict verdict = Verdict::noData;  // the report's verdict, when one is written
  long long archiveNumber = 0;        // the download's number in the archive (0: not archived)
  bool archiveUnsent = false;         // archived locally, the server not reached
  std::string archiveError;           // why it is not archived ("" when it is, or was not asked)
  DownloadedRecords records;
};

struct DownloadPacing {
  int tickMs = 100;  // the monitor's timer interval
  // A terminal shows one progress line rewritten in place; a log gets a line per tenth.
  bool progressInPlace = false;
};

// Runs the command line's action. Progress and facts go to `err` (unless quiet), the memory
// line of --identify to `out`; the failure's message is in the report and printed by the caller.
DownloadReport runDownload(const DownloadOptions& options, std::ostream& err, std::ostream& out,
                           const DownloadPacing& pacing = {});
