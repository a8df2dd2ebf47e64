// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-archive: the archive of downloads from a shell, without a window.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "archive_cli/archive_command.h"
#include "core/command_help.h"
#include "platform/console/console.h"
#include "report/report_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (asksVersion(args)) {
    std::cout << programVersionText("velmo-archive");
    return static_cast<int>(ArchiveExit::ok);
  }
  ParsedArchiveOptions parsed = parseArchiveOptions(args);
  parsed.options.progressOnTerminal = isatty(STDERR_FILENO) == 1;
  if (parsed.options.help) {
    loadArchiveLanguage();
    std::cout << archiveHelpText();
    return static_cast<int>(ArchiveExit::ok);
  }
  if (!parsed.error.empty()) {
    std::cerr << "velmo-archive: " << parsed.error << "\n";
    return static_cast<int>(ArchiveExit::usage);
  }
  // A trip report is painted with Qt Gui on the offscreen platform; the rest needs only the
  // core application (Qt SQL loads its drivers through it).
  if (parsed.options.report) InitReportApplication(argc, argv);
  InitConsoleApplication(argc, argv);
  return static_cast<int>(runArchiveCommand(parsed.options, std::cout, std::cerr));
}
