#pragma once
// One run of velmo-download: the monitor's link (encoder, parser, state machine and record
// decoding) driven by a timer without any window, and the file written at the end.

#include <iosfwd>
#include <string>

#include "download/download_options.h"
#include "download/exit_codes.h"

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

struct DownloadReport {
  DownloadExit exit = DownloadExit::ok;
  std::string message;  // the one-line message of a failure (or of success)
  DownloadFacts facts;
  int written = 0;      // records in the file
  std::string outPath;  // the file written ("" when none)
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

// Resets every shared record of the link and the model, as at a fresh start.
void resetDownloadState();
