// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_options.h"

#include <charconv>
#include <optional>

#include "core/command_help.h"
#include "core/command_line.h"
#include "core/more_texts.h"
#include "download/download_texts.h"
#include "platform/serial/rs232.h"
#include "platform/text/text.h"
#include "report/report_command.h"

namespace {

// A whole decimal number inside [low, high]; nothing else (no sign, blanks or hex).
std::optional<int> wholeNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts a leading minus, so the sign is refused separately. Trailing characters
  // leave `stop` short of the end ("96x" stops at the x), and a number too large for an int sets
  // `error`.
  if (text.empty() || text[0] == '-' || error != std::errc() || stop != end) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "COMn" (any case) or a device path.
bool parsePort(const std::string& text, DownloadOptions& o) {
  o.portText = text;
  // Once the prefix matches, the rest has to be a port number: "com3" gives port 3, while "COM3/x"
  // is refused and not tried as a path. "COM" alone is too short for this branch and fails below
  // for want of a slash.
  if (text.size() > 3 && equalsNoCase(text.substr(0, 3), "COM")) {
    const std::optional<int> n = wholeNumber(text.substr(3), 1, kMaxComPort);
    if (!n) return false;
    o.portNo = *n;
    // Drops the path an earlier --port may have left, since the last one given counts.
    o.devicePath.clear();
    return true;
  }
  // The slash is what marks a path, so a bare "ttyUSB0" is refused.
  if (text.find('/') == std::string::npos) return false;
  // A path has no number of its own and borrows 1, which also replaces the number of an earlier
  // --port. The run ties this number to devicePath before it opens the port.
  o.portNo = 1;
  o.devicePath = text;
  return true;
}

// The options as the parser takes them and --help lists them, their texts from section [Download]
// of the language file (or, for the newer ones, [MoreTexts]).
constexpr CommandEntry kOptionHelp[] = {
    {"--port PORT", "HelpPort",
     "the logger's port: COM1 to COM16, numbered as in the monitor\n(VelmoPorts.ini in the program's folder, "
     "else "
     "the system's serial\nports in order), or a device path such as /dev/ttyUSB0 (required)",
     "port", "PORT"},
    {"--baud N", "HelpBaud", "line speed (default 9600)", "baud", "N"},
    {"--out FILE", "HelpOut",
     "the file to write (default: the identifier, the PC's date and time,\nand .txt or .csv, in the current "
     "folder, "
     "e.g. ROOM7-20261215-143000.txt)",
     "out", "FILE"},
    {"--csv", "HelpCsv",
     "write comma-separated values for spreadsheets: UTF-8 with a byte\norder mark; a title row, then per "
     "record the logger, the number, the\ndate and time of the logger's clock (2026-12-15 14:30:00), the "
     "PC's\nUTC offset (UTC+01:00), each channel with \".\" decimals (empty for an\nerror) and the error "
     "codes; a text beginning with = + - or @ that is\nno number gets a leading apostrophe",
     "csv"},
    {"--stop-after N", "HelpStopAfter",
     "stop the download after N records and write those (as the\nmonitor's Stop button does)", "stop-after",
     "N"},
    {"--report FILE", "HelpReport",
     "also write the trip report of the records as a PDF: the verdict against\nthe logger's saved limit "
     "profile "
     "(or the default one), the statistics,\nthe chart, the excursions and the gaps",
     "report", "FILE"},
    {"--limit CH=LOW..HIGH[/DELAY]", "HelpLimit",
     "the report's limits of channel t1, t2 or rh in place of the profile's,\neither side may be empty, in "
     "the "
     "unit of the records unless the range\nends in C or F (t1=36..46F), with the delay in minutes; "
     "repeatable,\ne.g. --limit t1=2..8/30",
     "limit", "CH=LOW..HIGH[/DELAY]"},
    {"--allowance CH=MINUTES", "HelpAllowance",
     "the total time the report allows a channel beyond each limit;\nrepeatable", "allowance", "CH=MINUTES"},
    {"--no-archive", "DownloadHelpNoArchive",
     "do not store the download in the archive. By default every download that\nreached its records is "
     "stored in the local archive first, then the file is\nwritten, then it is sent to the server when one "
     "is "
     "configured (waiting a few\nseconds at most; what is not sent goes with a later run); see velmo-archive",
     "no-archive"},
    {"--quiet", "HelpQuiet", "print nothing but a failure's one-line message", "quiet"},
    {"--identify", "HelpIdentify",
     "only identify the logger: print its identifier and model to\nstandard error and its memory line to "
     "standard "
     "output",
     "identify"},
    {"--set-clock", "HelpSetClock",
     "only identify the logger and set its clock to the PC's; with\n--identify, the memory line is printed "
     "first and the clock set after",
     "set-clock"},
    {"--help, -h", "HelpHelp", "show this text", "h|help"},
    {"--version", "HelpVersion", "show the program's version and licence"},
};

// These rows are only printed and never reach the parser, so a change to the exit statuses has to
// be repeated here by hand.
constexpr CommandEntry kExitHelp[] = {
    {"0", "HelpExit0",
     "every record the logger announced was downloaded and written (or, with\n--identify or --set-clock, "
     "that was "
     "done)"},
    {"1", "HelpExit1", "the command line is wrong"},
    {"2", "HelpExit2", "the port cannot be opened (no such device, permission denied, busy)"},
    {"3", "HelpExit3", "no logger answered, or it did not complete its identification"},
    {"4", "HelpExit4",
     "the download ended early (the logger fell silent or the port went away); the\nrecords received are "
     "written and the message says how many; with --report,\nalso a download stopped by --stop-after before "
     "its last record, whatever\nthe verdict"},
    {"5", "HelpExit5",
     "the file could not be written; nothing was written (or, with --report,\nthe records are written but "
     "the "
     "report could not be)"},
    {"6", "HelpExit6",
     "the clock is not set (--set-clock): the logger did not acknowledge it, or the\nPC's clock lies outside "
     "the dates the logger can hold (2000-01-01 00:00:00 to\n2068-01-19 03:14:07)"},
    {"7", "HelpExit7",
     "every record was downloaded, the records and the report are written, and\nthe report's verdict is FAIL "
     "(a download without every record keeps 4)"},
    {"8", "HelpExit8",
     "every record was downloaded, the records and the report are written, and\nthe report's verdict is NO "
     "DATA: a channel with limits has no valid value, or\nno channel has one"},
    {"9", "HelpExit9",
     "with --report: the records are written, the report is not: its limit profile\n(VelmoLimits.ini, or "
     "[Limits] of local.ini) or the MKT activation of local.ini\ncannot be read; the message names the file, "
     "the section and the key"},
};

}  // namespace

// Works in stages: the arguments are split by the option table, each value is checked by itself,
// and then the options are judged against each other. The first error found is kept. Options may
// be partly filled when an error is returned, so a caller has to look at `error` before using
// them.
ParsedDownloadOptions parseDownloadOptions(const std::vector<std::string>& args) {
  ParsedDownloadOptions result;
  // Both references point into `result`, so each early return carries whatever was set up to then.
  DownloadOptions& o = result.options;
  std::string& error = result.error;
  // The table is the grammar as well as the help: the names asked for below are those in its
  // fourth column, so a name changed there has to be changed here too.
  const CommandLine line = parseCommandEntries({kOptionHelp}, args);
  o.help = line.isSet("help");
  // Leaving here lets --help work without the required --port. An error from the parser is passed
  // on even when help was asked for.
  if (!line.error.empty() || o.help) {
    error = line.error;
    return result;
  }
  // No argument stands without an option name, so the first stray one is reported as unknown.
  if (!line.positional.empty()) {
    error = "unknown option " + line.positional.front() + " (see --help)";
    return result;
  }
  o.quiet = line.isSet("quiet");
  o.csv = line.isSet("csv");
  o.noArchive = line.isSet("no-archive");
  o.identify = line.isSet("identify");
  o.setClock = line.isSet("set-clock");
  // Limits and allowances are taken as typed; limitOptionsError() judges them at the end.
  o.limits = line.values("limit");
  o.allowances = line.values("allowance");
  // Each value is checked as given; the last one given counts.
  for (const std::string& v : line.values("port"))
    if (error.empty() && !parsePort(v, o))
      error = "--port takes COM1 to COM16 or a device path such as /dev/ttyUSB0";
  // A bad value fails the command even when a good one follows: "--baud x --baud 9600" is an
  // error, and the earliest message is the one kept.
  for (const std::string& v : line.values("baud")) {
    const std::optional<int> n = wholeNumber(v, 50, 4000000);
    if (n)
      o.baud = *n;
    else if (error.empty())
      error = "--baud takes a line speed such as 9600";
  }
  // An empty name has to be refused here, because an empty outPath later stands for the default
  // file name.
  for (const std::string& v : line.values("out")) {
    o.outPath = v;
    if (v.empty() && error.empty()) error = "--out takes a file name";
  }
  for (const std::string& v : line.values("stop-after")) {
    // Zero is outside the range because a stopAfter of 0 means no limit. The upper end equals
    // kMaxRecords, the most records a run keeps.
    const std::optional<int> n = wholeNumber(v, 1, 16000);
    if (n)
      o.stopAfter = *n;
    else if (error.empty())
      error = "--stop-after takes a number of records from 1 to 16000";
  }
  // As with --out, an empty name would be mistaken for the option not being given, and the report
  // would be left out without a word.
  for (const std::string& v : line.values("report")) {
    o.reportPath = v;
    if (v.empty() && error.empty()) error = "--report takes a file name";
  }
  // From here each value is valid by itself. The checks that follow form one chain, so their order
  // decides which message appears when several apply.
  if (!error.empty()) return result;
  // --limit and --allowance are not in this list: given with --identify and no --report, they are
  // caught by the later branch that asks for --report.
  const bool downloadOption =
      o.csv || o.noArchive || line.isSet("out") || line.isSet("stop-after") || line.isSet("report");
  if (!line.isSet("port"))
    error = "--port is required (see --help)";
  else if ((o.identify || o.setClock) && downloadOption)
    error =
        "--identify and --set-clock download nothing: --out, --csv, --stop-after, --report and --no-archive "
        "do "
        "not apply";
  else if (o.reportPath.empty() && (!o.limits.empty() || !o.allowances.empty()))
    error = "--limit and --allowance are the limits of the trip report: they need --report";
  else if (!o.reportPath.empty() && !o.outPath.empty() && sameFile(o.outPath, o.reportPath))
    error = "--out and --report name one file: " + o.reportPath +
            " would hold the report in place of the records";
  else
    error = limitOptionsError(o.limits, o.allowances);
  // The error is now whatever limitOptionsError() returned, empty when the line is valid. Whether
  // the logger has the channels named cannot be told yet: the run checks that with
  // limitChannelsError() once the logger has identified itself.
  return result;
}

namespace {

// The columns handed to commandEntriesHelp() for the two tables; the exit statuses are single
// digits and need far less room than the options.
constexpr std::size_t kOptionColumn = 21;
constexpr std::size_t kExitColumn = 5;

// A text of section [Download] of the language file, or, for the newer ones, of [MoreTexts].
std::string sectionText(const char* key, const char* english) {
  // Asked with an empty default, so that a text lacking in [Download] can be noticed. Only then is
  // [MoreTexts] tried, and the English text comes last.
  std::string text = downloadText(key, "");
  // The result is a copy, so it does not depend on the cache behind moreText() staying as it is.
  return text.empty() ? std::string(moreText(key, english)) : text;
}

// The text with its "\n" marks (as the language file writes them) as line ends.
std::string helpText(const char* key, const char* english) { return helpLines(sectionText(key, english)); }

}  // namespace

// Joins the parts in the order they are printed, each looked up by its own key, so a partial
// translation gives a mix of translated and English parts. moreText() goes by the langFilePath in
// force at the call, which therefore has to be set beforehand.
std::string downloadHelpText() {
  std::string help = helpText("HelpUsage", "Usage: velmo-download --port PORT [options]") + "\n\n";
  help +=
      helpText("HelpAbout",
               "Reads the records of a temperature/humidity data logger on a serial port, without a window,\n"
               "and writes them to a data file of the monitor (or to a CSV file). The file is written whole\n"
               "or not at all. The identifier, model, record count and progress go to standard error.") +
      "\n\n";
  help += helpText("HelpOptions", "Options:") + "\n";
  // Listing the parser's own table makes a new option appear in the help without further work. The
  // lookup function is passed along so that the rows follow the same two-section rule as the other
  // texts.
  help += commandEntriesHelp(kOptionHelp, kOptionColumn, sectionText);
  help += "\n" + helpText("HelpExitStatus", "Exit status:") + "\n";
  help += commandEntriesHelp(kExitHelp, kExitColumn, sectionText);
  help += helpText("HelpFailures", "Each failure prints one line to standard error.") + "\n\n";
  help += helpText("HelpNameValue", "Options may also be written --name=value.") + "\n";
  return help;
}
