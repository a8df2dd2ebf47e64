// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-download: reads a logger's records on a serial port without a window.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "core/command_help.h"
#include "download/download_options.h"
#include "download/download_run.h"
#include "download/download_texts.h"
#include "platform/console/console.h"
#include "report/report_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (asksVersion(args)) {
    std::cout << programVersionText("velmo-download");
    return exitStatus(DownloadExit::ok);
  }
  const ParsedDownloadOptions parsed = parseDownloadOptions(args);
  if (parsed.options.help) {
    loadDownloadLanguage();
    std::cout << downloadHelpText();
    return exitStatus(DownloadExit::ok);
  }
  if (!parsed.error.empty()) {
    std::cerr << "velmo-download: " << parsed.error << "\n";
    return exitStatus(DownloadExit::usage);
  }
  // A trip report is painted with Qt Gui (on the offscreen platform: no display is needed);
  // a download alone needs no more than the core application.
  if (!parsed.options.reportPath.empty()) InitReportApplication(argc, argv);
  InitConsoleApplication(argc, argv);
  DownloadPacing pacing;
  pacing.progressInPlace = isatty(STDERR_FILENO) == 1;
  const DownloadReport report = runDownload(parsed.options, std::cerr, std::cout, pacing);
  if (report.exit != DownloadExit::ok)
    std::cerr << "velmo-download: " << report.message << "\n";
  else if (!parsed.options.quiet && !report.message.empty())
    std::cerr << report.message << "\n";
  return exitStatus(report.exit);
}
