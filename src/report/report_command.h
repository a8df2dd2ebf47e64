// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// velmo-report: a data file of the monitor evaluated against its logger's limit profile (or
// the limits of the command line) and written as a trip report, without any window. Also what
// the downloader shares with it: the profile a command line asks for, and the application
// object a report is painted in.

#include <string>
#include <string_view>
#include <vector>

#include "trip/excursions.h"

struct ReportOptions {
  std::string dataPath;
  std::string outPath;                  // empty: suggestedReportName() in the current folder
  std::vector<std::string> limits;      // --limit, in the order given
  std::vector<std::string> allowances;  // --allowance, in the order given
  bool help = false;
};

struct ParsedReportOptions {
  ReportOptions options;
  std::string error;  // empty when the command line is valid
};

// `args` without the program name. A malformed --limit or --allowance is an error naming the
// wrong part.
ParsedReportOptions parseReportOptions(const std::vector<std::string>& args);

// The text of --help: every option and exit status.
std::string reportHelpText();

// What velmo-report's exit status tells a script.
enum class ReportExit : int {
  written = 0,        // the report is written; the verdict is PASS
  usage = 1,          // the command line is wrong
  unreadable = 2,     // the data file cannot be read, is no data file, or holds no records
  notWritten = 5,     // the report could not be written; nothing was written
  verdictFail = 7,    // the report is written; the verdict is FAIL
  verdictNoData = 8,  // the report is written; a channel with limits (or every one) has no value
  noProfile = 9,      // the limit profile or the MKT activation cannot be read; nothing was written
};

struct ReportOutcome {
  ReportExit exit = ReportExit::written;
  std::string message;  // one line: what was written, or what failed
  std::string warning;  // one line said before it, or "": record numbers the data file repeats
  std::string outPath;  // the report written ("" when none)
  Verdict verdict = Verdict::noData;
};

// Reads the data file, evaluates it and writes the report. Needs InitReportApplication().
ReportOutcome runReport(const ReportOptions& options);

// The profile of a logger as a command line asks for it: its saved profile (or the default
// one) with each --limit and then each --allowance applied in order. Empty when every option
// is valid, else the message of the first wrong one.
std::string commandLineProfile(std::string_view loggerId, const std::vector<std::string>& limits,
                               const std::vector<std::string>& allowances, LimitProfile& profile);

// The limits a command line asks for over records of logger model `model` (its index) in
// `unit`: the logger's saved profile (else the default one) in the records' unit, with each
// --limit (its numbers in the records' unit unless the range names C or F) and then each
// --allowance applied in order.
struct CommandLineLimits {
  LimitProfile profile;  // in the records' unit
  // The unit of the saved (or default) profile's temperature limits that are kept; the
  // records' unit when none is kept.
  char savedUnit = 'C';
  std::string error;  // the first wrong option, or one naming a channel the model lacks
};
CommandLineLimits commandLineLimits(std::string_view loggerId, int model, char unit,
                                    const std::vector<std::string>& limits,
                                    const std::vector<std::string>& allowances);

// The first --limit or --allowance naming a channel that logger model `model` lacks, as a
// message ("" when there is none).
std::string limitChannelsError(int model, const std::vector<std::string>& limits,
                               const std::vector<std::string>& allowances);

// Why a trip report cannot be made of `profile`: it could not be read, or the MKT activation
// of local.ini could not be ("" when both were read).
std::string reportProfileProblem(const LimitProfile& profile);

// Whether two paths name one file: the same file after following links (also through another
// hard link), or, when either does not exist yet, the same path once made absolute and with
// the links of its existing folders followed.
bool sameFile(const std::string& a, const std::string& b);

// The first wrong --limit or --allowance of a command line ("" when all are valid).
std::string limitOptionsError(const std::vector<std::string>& limits,
                              const std::vector<std::string>& allowances);

// The application object a report is painted with: Qt Gui on the offscreen platform unless
// QT_QPA_PLATFORM names another, so that no display is needed. 0 on success (also when a Gui
// application already runs); -1 when another kind of application object already runs.
int InitReportApplication(int& argc, char** argv);

// The logger's model as the monitor names it: its first code ("5359"), or its index.
std::string modelNameOf(int model);
