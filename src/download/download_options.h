// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of velmo-download.

#include <string>
#include <vector>

struct DownloadOptions {
  int portNo = 1;          // the port number the link uses
  std::string devicePath;  // a device named by its path, mapped to portNo for this run
  std::string portText;    // the port as given, for messages
  int baud = 9600;
  std::string outPath;  // empty: a name from the identifier and the PC's clock
  bool csv = false;
  int stopAfter = 0;  // 0: every record
  bool quiet = false;
  bool noArchive = false;  // --no-archive: the download is not stored in the archive
  bool identify = false;
  bool setClock = false;
  bool help = false;
  std::string reportPath;               // --report: the trip report's PDF ("" for none)
  std::vector<std::string> limits;      // --limit, in the order given
  std::vector<std::string> allowances;  // --allowance, in the order given
};

struct ParsedDownloadOptions {
  DownloadOptions options;
  std::string error;  // empty when the command line is valid
};

// `args` without the program name.
ParsedDownloadOptions parseDownloadOptions(const std::vector<std::string>& args);

// The text of --help: every option and exit status.
std::string downloadHelpText();
