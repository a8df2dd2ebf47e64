// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-report: writes the trip report of a data file as a PDF, without a window.

#include <iostream>
#include <string>
#include <vector>

#include "core/command_help.h"
#include "core/local_settings.h"
#include "report/report_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (asksVersion(args)) {
    std::cout << programVersionText("velmo-report");
    return static_cast<int>(ReportExit::written);
  }
  const ParsedReportOptions parsed = parseReportOptions(args);
  if (parsed.options.help) {
    localInit();
    readLocalSettings();
    findLanguageFile();
    std::cout << reportHelpText();
    return static_cast<int>(ReportExit::written);
  }
  if (!parsed.error.empty()) {
    std::cerr << "velmo-report: " << parsed.error << "\n";
    return static_cast<int>(ReportExit::usage);
  }
  if (InitReportApplication(argc, argv) != 0) {
    std::cerr << "velmo-report: no application for painting\n";
    return static_cast<int>(ReportExit::notWritten);
  }
  const ReportOutcome outcome = runReport(parsed.options);
  if (!outcome.warning.empty()) std::cerr << "velmo-report: " << outcome.warning << "\n";
  // A report that passes (or has no limits) is no failure: its line goes to standard output, so
  // that a scheduled run says nothing on standard error.
  if (outcome.exit == ReportExit::written)
    std::cout << outcome.message << "\n";
  else if (outcome.exit == ReportExit::verdictFail || outcome.exit == ReportExit::verdictNoData)
    std::cerr << outcome.message << "\n";
  else
    std::cerr << "velmo-report: " << outcome.message << "\n";
  return static_cast<int>(outcome.exit);
}
