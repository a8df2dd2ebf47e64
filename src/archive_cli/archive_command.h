// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velmo-archive: lists, exports, verifies and sends the archive of downloads, signs downloads off
// and sets up a server's archive, without a window.

#include <iosfwd>
#include <string>
#include <vector>

// What velmo-archive's exit status tells a script.
enum class ArchiveExit : int {
  ok = 0,
  usage = 1,           // the command line is wrong
  cannotOpen = 2,      // the archive cannot be opened (or read)
  brokenChain = 3,     // verify: a row does not match its hash or its signature, a witness is not held;
                       // export: the records do not match their digest
  unreached = 4,       // the server cannot be reached or refused: sync sent not everything, verify
                       // checked the local archive only
  notWritten = 5,      // export: the file could not be written
  noSuchDownload = 6,  // export, sign: the archive holds no download of that number
  signRefused = 7,     // sign: the password was refused, or the account's signing is stopped for now
  signNotAllowed = 8,  // sign: not allowed as asked (a comment missing, a clock before the download), or
                       // the password cannot be checked
  missing = 9,         // there is no archive at the path (no file, or an empty one)
  setupRefused = 10,   // init: the server's archive cannot be set up as asked
};

struct ArchiveOptions {
  enum class Command { none, list, exportDownload, verify, sync, sign, init, keys };
  Command command = Command::none;
  std::string archivePath;  // --archive: this SQLite file instead of the configured archive
  std::string loggerId;     // list --logger
  std::string since;        // list --since
  bool latest = false;      // list --latest
  int limit = 0;            // list --limit: at most this many (0: all)
  long long before = 0;     // list --before: only downloads numbered below it (0: all)
  long long number = 0;     // export N, sign N
  std::string outPath;      // export --out
  bool csv = false;
  bool report = false;
  std::string meaning;              // sign --meaning: "reviewed" or "approved"
  std::string comment;              // sign --comment
  int passwordFd = -1;              // sign --password-fd: the password's first line is read from it
  std::string writer;               // init --writer: the PCs' role
  std::string service;              // init --service: the libpq service of the server ("" for local.ini's)
  std::string witness;              // verify --witness: a chain head a report or export carries
  bool checkpoint = false;          // verify --checkpoint: store a checkpoint when all holds
  bool sinceCheckpoint = false;     // verify --since-checkpoint: walk only what the last one did not
  bool records = false;             // verify --records: read every download's records too
  bool progressOnTerminal = false;  // standard error is a terminal: verify shows its progress
  bool help = false;
};

struct ParsedArchiveOptions {
  ArchiveOptions options;
  std::string error;  // empty when the command line is valid
};

// `args` without the program name.
ParsedArchiveOptions parseArchiveOptions(const std::vector<std::string>& args);

// Reads local.ini and the language file it names (for the texts below).
void loadArchiveLanguage();
// The text of --help: every command, option and exit status.
std::string archiveHelpText();

// Runs the command: its output to `out`, messages to `err`. An export with --report needs
// InitReportApplication() first; every other command a core application.
ArchiveExit runArchiveCommand(const ArchiveOptions& options, std::ostream& out, std::ostream& err);
