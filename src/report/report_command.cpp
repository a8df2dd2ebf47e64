// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_command.h"

#include <stdlib.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/command_help.h"
#include "core/command_line.h"
#include "core/data_file_format.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/console/console.h"
#include "platform/paths/paths.h"
#include "protocol/models.h"
#include "report/trip_report.h"

namespace {

// The search resumes behind the inserted value, so a value that itself contains the mark is not
// expanded again and the loop ends. "{n} of {n}" with name n and value 3 gives "3 of 3".
std::string replaced(std::string text, const std::string& name, const std::string& value) {
  const std::string mark = "{" + name + "}";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
  return text;
}

// The records of a data file as the monitor's store holds them: each at the position its
// record number names, up to the highest number read (a number the file skips is a position
// without a record).
struct LoadedRecords : RecordSet {
  int lines = 0;   // record lines taken; the store has room for the model's capacity
  int extent = 0;  // positions up to the last record

  // Hides the base's view() to end the count at the last record instead of the model's capacity.
  // Skipped positions below extent stay in view and hold kEmptyValue.
  RecordsView view() const {
    RecordsView v = RecordSet::view();
    v.count = extent;
    return v;
  }
};

// Fields the file lacks fall back to an empty identifier, 0 for the rate and the total, and C for
// the unit. The arrays are filled with empty values first and the records then put in place, so a
// number the file skips needs no handling of its own.
LoadedRecords loadRecords(const DataFileText& file) {
  LoadedRecords r;
  r.model = static_cast<int>(file.model);
  r.id = file.id.value_or("");
  r.sampleRate = file.sampleRate.value_or(0);
  r.values = file.totalRecords.value_or(0);
  r.unit = file.unit.value_or('C') == 'F' ? 'F' : 'C';
  const int type = loggerType(r.model);
  const int capacity = std::min(channelCapacity(r.model), kMaxRecords);
  r.clocks.assign(static_cast<std::size_t>(capacity), 0);
  // The order is tem, tem2, rh, as in values[] below. Type 1 has the first temperature and
  // humidity, type 2 two temperatures, type 3 all three, and other types the first temperature
  // alone.
  const bool present[3] = {true, type == 2 || type == 3, type == 1 || type == 3};
  for (int c = 0; c < 3; ++c)
    if (present[c]) r.channels[c].assign(static_cast<std::size_t>(capacity), kEmptyValue);
  for (const DataFileRecord& record : file.records) {
    if (r.lines >= capacity) break;
    const int p = record.position;
    if (p < 0 || p >= capacity) continue;
    const auto at = static_cast<std::size_t>(p);
    r.clocks[at] = record.clock;
    const double values[3] = {record.values.tem, record.values.tem2, record.values.rh};
    // A later line with the same record number overwrites the earlier one, which is what the
    // warning in runReport tells the user.
    for (int c = 0; c < 3; ++c)
      if (present[c]) r.channels[c][at] = values[c];
    ++r.lines;
    r.extent = std::max(r.extent, p + 1);
  }
  return r;
}

// One table serves the help and the parser: parseReportOptions hands it to parseCommandEntries and
// asks for the names in the fourth column ("out", "limit", "allowance", "help"), so a name changed
// here must change there too.
constexpr CommandEntry kOptionHelp[] = {
    {"DATAFILE", "ReportHelpData", "a data file of the monitor or of velmo-download (required)"},
    {"--out FILE", "ReportHelpOut",
     "the PDF file to write (default: the identifier and the dates of the first\nand last record, in the "
     "current folder, e.g. ROOM7_2026-03-01_2026-03-09.pdf)",
     "out", "FILE"},
    {"--limit CH=LOW..HIGH[/DELAY]", "ReportHelpLimit",
     "the limits of channel t1, t2 or rh, either side may be empty, in the\nunit of the records unless the "
     "range ends in C or F (t1=36..46F), with\nthe delay in minutes a stretch beyond a limit must last to "
     "count;\nreplaces that channel's limits of the logger's saved profile;\nrepeatable, e.g. --limit "
     "t1=2..8/30",
     "limit", "CH=LOW..HIGH[/DELAY]"},
    {"--allowance CH=MINUTES", "ReportHelpAllowance",
     "the total time a channel may spend beyond each limit; repeatable", "allowance", "CH=MINUTES"},
    {"--help, -h", "ReportHelpHelp", "show this text", "h|help"},
    {"--version", "ReportHelpVersion", "show the program's version and licence"},
};

// These numbers are written out, not taken from ReportExit; a value added or changed there needs
// its entry here.
constexpr CommandEntry kExitHelp[] = {
    {"0", "ReportHelpExit0", "the report is written; the verdict is PASS, or no limits are set"},
    {"1", "ReportHelpExit1", "the command line is wrong"},
    {"2", "ReportHelpExit2", "the data file cannot be read, is no data file, or holds no records"},
    {"5", "ReportHelpExit5", "the report could not be written; nothing was written"},
    {"7", "ReportHelpExit7", "the report is written; the verdict is FAIL"},
    {"8", "ReportHelpExit8",
     "the report is written; the verdict is NO DATA: a channel with limits has no\nvalid value, or no "
     "channel has one"},
    {"9", "ReportHelpExit9",
     "the limit profile (VelmoLimits.ini, or [Limits] of local.ini) or the MKT\nactivation of local.ini "
     "cannot be read; the message names the file, the\nsection and the key; nothing was written"},
};

// A text of the language file with "\n" marks as line ends, later lines indented.
std::string helpText(const char* key, const char* english, std::size_t indent = 0) {
  return helpLines(moreText(key, english), indent);
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A trial run on a scratch profile that is then dropped, so the options can be checked before a
// data file is read. Whether the logger has the channel is left to limitChannelsError, which needs
// the model. The limits are tried first, so a wrong one is named even when a wrong allowance stood
// ahead of it.
std::string limitOptionsError(const std::vector<std::string>& limits,
                              const std::vector<std::string>& allowances) {
  LimitProfile scratch;
  for (const std::string& text : limits)
    if (std::string error = applyLimitOption(text, scratch); !error.empty()) return error;
  for (const std::string& text : allowances)
    if (std::string error = applyAllowanceOption(text, scratch); !error.empty()) return error;
  return {};
}

// On an error the profile may already hold the options ahead of the wrong one, so look at error
// first, as runReport does. The channel check comes last: a malformed option is reported before a
// lacking channel.
CommandLineLimits commandLineLimits(std::string_view loggerId, int model, char unit,
                                    const std::vector<std::string>& limits,
                                    const std::vector<std::string>& allowances) {
  CommandLineLimits result;
  const LimitProfile saved = loadLimitProfile(loggerId);
  result.savedUnit = saved.unit;
  // Converted before the options go in: their plain numbers are already in the records' unit, and
  // a later conversion would change them too. With records in F, --limit t1=36..46 has to stay 36
  // to 46.
  result.profile = profileInUnit(saved, unit);
  bool replaced[kLimitChannels] = {};
  for (const std::string& text : limits) {
    if (std::string error = applyLimitOption(text, result.profile, unit); !error.empty()) {
      result.error = error;
      return result;
    }
    // The dereference relies on applyLimitOption having accepted the text just above.
    replaced[static_cast<int>(*limitOptionChannel(text))] = true;
  }
  // The limits are converted only where a temperature's limits of the profile are kept.
  const bool kept = (!replaced[0] && saved.channels[0].any()) || (!replaced[1] && saved.channels[1].any());
  // With a profile saved in F that limits t1 alone and records in C, --limit t1=2..8 leaves no
  // saved temperature limit, so savedUnit becomes C; without the option it stays F.
  if (!kept) result.savedUnit = unit;
  for (const std::string& text : allowances)
    if (std::string error = applyAllowanceOption(text, result.profile); !error.empty()) {
      result.error = error;
      return result;
    }
  result.error = limitChannelsError(model, limits, allowances);
  return result;
}

std::string limitChannelsError(int model, const std::vector<std::string>& limits,
                               const std::vector<std::string>& allowances) {
  // A channel the logger lacks would take its limits without a word: it is named instead.
  auto lacking = [model](const char* option, const std::string& text) -> std::string {
    const std::optional<LimitChannel> channel = limitOptionChannel(text);
    // An option whose channel cannot be told is passed over; its form is judged where it is
    // applied.
    if (!channel || modelHasChannel(model, *channel)) return {};
    return std::string(option) + " " + text + ": " +
           replaced(replaced(moreText("LimitChannelLacking",
                                      "the logger's model {model} has no channel {channel}"),
                             "model", modelNameOf(model)),
                    "channel", text.substr(0, text.find('=')));
  };
  for (const std::string& text : limits)
    if (std::string error = lacking("--limit", text); !error.empty()) return error;
  for (const std::string& text : allowances)
    if (std::string error = lacking("--allowance", text); !error.empty()) return error;
  return {};
}

// The profile's own problem goes first, and the MKT activation is asked about only when there is
// none, so one message results even if both fail.
std::string reportProfileProblem(const LimitProfile& profile) {
  return !profile.unreadable.empty() ? profile.unreadable : mktActivationProblem();
}

bool sameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
  const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
  // An empty path means that resolving failed; without this test two failures would compare equal.
  // When neither file exists, "out.pdf" and "./out.pdf" resolve to the same path and count as one.
  return !first.empty() && first == second;
}

// Works in the saved profile's own unit and does not check the channels against a model, unlike
// commandLineLimits. When an error is returned, profile already holds the options ahead of the
// wrong one and is not to be used.
std::string commandLineProfile(std::string_view loggerId, const std::vector<std::string>& limits,
                               const std::vector<std::string>& allowances, LimitProfile& profile) {
  profile = loadLimitProfile(loggerId);
  for (const std::string& text : limits)
    if (std::string error = applyLimitOption(text, profile); !error.empty()) return error;
  for (const std::string& text : allowances)
    if (std::string error = applyAllowanceOption(text, profile); !error.empty()) return error;
  return {};
}

ParsedReportOptions parseReportOptions(const std::vector<std::string>& args) {
  ParsedReportOptions result;
  ReportOptions& o = result.options;
  std::string& error = result.error;
  const CommandLine line = parseCommandEntries({kOptionHelp}, args);
  o.help = line.isSet("help");
  // Help ends the parsing here, so --help without a data file is not an error.
  if (!line.error.empty() || o.help) {
    error = line.error;
    return result;
  }
  o.outPath = line.value("out").value_or("");
  o.limits = line.values("limit");
  o.allowances = line.values("allowance");
  // Without this test an empty name would pass for no --out at all, and runReport would write
  // under the suggested name.
  if (line.isSet("out") && o.outPath.empty())
    error = "--out takes a file name";
  else if (line.positional.size() > 1)
    error = "one data file only: " + line.positional[0] + " and " + line.positional[1];
  else if (line.positional.empty())
    error = "the data file is required (see --help)";
  else {
    o.dataPath = line.positional[0];
    error = limitOptionsError(o.limits, o.allowances);
  }
  return result;
}

std::string reportHelpText() {
  constexpr std::size_t kOptionColumn = 25;
  constexpr std::size_t kExitColumn = 5;
  std::string help =
      helpText("ReportHelpUsage", "Usage: velmo-report DATAFILE [--out FILE.pdf] [options]") + "\n\n";
  help += helpText("ReportHelpAbout",
                   "Writes the trip report of a data file as a PDF, without a window: the logger, the\n"
                   "limit profile, the verdict, per channel its statistics, the chart of the whole trip,\n"
                   "the excursions and the gaps. The limits are the logger's saved profile (or the\n"
                   "default one of local.ini) unless the command line gives others. The file is written\n"
                   "whole or not at all.") +
          "\n\n";
  help += helpText("ReportHelpOptions", "Options:") + "\n";
  help += commandEntriesHelp(kOptionHelp, kOptionColumn);
  help += "\n" + helpText("ReportHelpExitStatus", "Exit status:") + "\n";
  help += commandEntriesHelp(kExitHelp, kExitColumn);
  help += helpText("ReportHelpFailures", "Each failure prints one line to standard error.") + "\n";
  return help;
}

std::string modelNameOf(int model) {
  const std::string_view code = modelRow(model).codes[0];
  return code.empty() || !validModelIndex(model) ? std::to_string(model) : std::string(code);
}

ReportOutcome runReport(const ReportOptions& options) {
  // The settings and the language file come first, because the message texts and the limit profile
  // used further down depend on them.
  localInit();
  readLocalSettings();
  findLanguageFile();
  resetMoreTexts();

  ReportOutcome outcome;
  std::string text;
  const std::string& data = options.dataPath;
  auto usage = [&outcome](std::string message) {
    outcome.exit = ReportExit::usage;
    outcome.message = std::move(message);
    return outcome;
  };
  // A report written over its own data file would leave only the report.
  auto overData = [&](const std::string& out) {
    return replaced(
        replaced(moreText("ReportOverData", "{out}: the report would replace its data file {file}"), "out",
                 out),
        "file", data);
  };
  // A name given on the command line is tested before the data file is even read. The suggested
  // name is known only once the records are loaded, hence the second test before writing.
  if (!options.outPath.empty() && sameFile(data, options.outPath)) return usage(overData(options.outPath));
  if (!ReadWholeFile(data, text)) {
    outcome.exit = ReportExit::unreadable;
    outcome.message =
        replaced(moreText("ReportUnreadable", "{file}: the data file cannot be read"), "file", data);
    return outcome;
  }
  const std::string_view firstLine = std::string_view(text).substr(0, text.find_first_of("\r\n"));
  const DataFileText file = parseDataFile(text, 1);
  // Both tests are needed: the first line must carry the hash mark, and the model must be known,
  // since loadRecords takes the capacity and the channels from it.
  if (!parseModelLine(firstLine).hasHash || file.end == DataFileEnd::unknownModel) {
    outcome.exit = ReportExit::unreadable;
    outcome.message = replaced(
        moreText("ReportNoDataFile", "{file}: not a data file of a known logger model"), "file", data);
    return outcome;
  }
  const LoadedRecords records = loadRecords(file);
  // Set before the check for records, so each outcome from here on carries the warning, failures
  // included.
  if (const std::vector<int> repeated = dataFilePositions(file).repeated; !repeated.empty())
    outcome.warning = replaced(replaced(moreText("ReportRepeatedNumbers",
                                                 "{file}: record numbers that occur more than once: "
                                                 "{numbers}; the last line of each is taken"),
                                        "file", data),
                               "numbers", repeatedNumbersText(repeated));
  if (records.lines == 0) {
    outcome.exit = ReportExit::unreadable;
    outcome.message =
        replaced(moreText("ReportFileNoRecords", "{file}: the data file holds no records"), "file", data);
    return outcome;
  }
  const CommandLineLimits limits =
      commandLineLimits(records.id, records.model, records.unit, options.limits, options.allowances);
  if (!limits.error.empty()) return usage(limits.error);
  // No verdict from limits that could not be read, nor a report with a wrong MKT.
  if (std::string problem = reportProfileProblem(limits.profile); !problem.empty()) {
    outcome.exit = ReportExit::noProfile;
    outcome.message = replaced(moreText("ReportNoProfile", "no trip report: {why}"), "why", problem);
    return outcome;
  }

  TripReportInput input = tripReportOn(records.view(), limits.profile);
  input.dataName = baseName(data);
  input.modelName = modelNameOf(records.model);
  // Replaces what tripReportOn set: it saw the profile after the conversion, while this is the
  // unit the kept limits were saved in.
  input.profileUnit = limits.savedUnit;

  const std::string out = options.outPath.empty() ? suggestedReportName(input.records) : options.outPath;
  if (sameFile(data, out)) return usage(overData(out));
  std::string error;
  if (!writeTripReportPdf(input, out, error)) {
    outcome.exit = ReportExit::notWritten;
    outcome.message =
        replaced(replaced(moreText("ReportNotWritten", "{file}: the report could not be written ({reason})"),
                          "file", out),
                 "reason", error);
    return outcome;
  }
  outcome.outPath = out;
  outcome.verdict = input.evaluation.overall;
  outcome.exit = outcome.verdict == Verdict::fail     ? ReportExit::verdictFail
                 : outcome.verdict == Verdict::noData ? ReportExit::verdictNoData
                                                      : ReportExit::written;
  outcome.message =
      replaced(replaced(moreText("ReportWritten", "Trip report written to {file}: {verdict}"), "file", out),
               "verdict", verdictWords(input.evaluation));
  return outcome;
}

namespace {
// Static storage, because it has to outlive InitReportApplication. The count stays 1, so Qt sees
// the program name alone and none of this program's own options.
int storedArgc = 1;
char storedName[] = "velmo-report";
char* storedArgv[] = {storedName, nullptr};
}  // namespace

int InitReportApplication(int& argc, char** argv) {
  // Qt allows one application object per process, so a running one is reused when it is a Gui
  // application; a plain QCoreApplication cannot paint text and gives -1.
  if (QCoreApplication::instance() != nullptr)
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? 0 : -1;
  // No display is needed: the offscreen platform, unless the caller's environment names one.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  DropSessionlessNotes();
  // The application keeps references to argc/argv for its whole life.
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) storedArgv[0] = argv[0];
  // Not deleted here: it stays reachable through QCoreApplication::instance(), where
  // writeTripReportPdf looks for it. QT_QPA_PLATFORM has to be set by now, since the platform is
  // chosen during construction.
  new QGuiApplication(storedArgc, storedArgv);
  return 0;
}
