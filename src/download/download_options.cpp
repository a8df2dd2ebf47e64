// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_options.h"

#include <charconv>
#include <optional>

#include "core/command_help.h"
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
  if (text.empty() || text[0] == '-' || error != std::errc() || stop != end) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "COMn" (any case) or a device path.
bool parsePort(const std::string& text, DownloadOptions& o) {
  o.portText = text;
  if (text.size() > 3 && equalsNoCase(text.substr(0, 3), "COM")) {
    const std::optional<int> n = wholeNumber(text.substr(3), 1, kMaxComPort);
    if (!n) return false;
    o.portNo = *n;
    o.devicePath.clear();
    return true;
  }
  if (text.find('/') == std::string::npos) return false;
  o.portNo = 1;
  o.devicePath = text;
  return true;
}

}  // namespace

ParsedDownloadOptions parseDownloadOptions(const std::vector<std::string>& args) {
  ParsedDownloadOptions result;
  DownloadOptions& o = result.options;
  std::string& error = result.error;
  bool portGiven = false;
  bool downloadOption = false;
  for (std::size_t i = 0; i < args.size() && error.empty(); ++i) {
    std::string option = args[i];
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = option.substr(eq + 1);
      option.resize(eq);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      error = option + " needs a value";
      return std::nullopt;
    };
    auto flag = [&](bool& target) {
      if (inlineValue) error = option + " takes no value";
      target = true;
    };
    if (option == "--help" || option == "-h") {
      flag(o.help);
    } else if (option == "--quiet") {
      flag(o.quiet);
    } else if (option == "--csv") {
      flag(o.csv);
      downloadOption = true;
    } else if (option == "--no-archive") {
      flag(o.noArchive);
      downloadOption = true;
    } else if (option == "--identify") {
      flag(o.identify);
    } else if (option == "--set-clock") {
      flag(o.setClock);
    } else if (option == "--port") {
      if (auto v = value()) {
        portGiven = true;
        if (!parsePort(*v, o)) error = "--port takes COM1 to COM16 or a device path such as /dev/ttyUSB0";
      }
    } else if (option == "--baud") {
      if (auto v = value()) {
        const std::optional<int> n = wholeNumber(*v, 50, 4000000);
        if (n)
          o.baud = *n;
        else
          error = "--baud takes a line speed such as 9600";
      }
    } else if (option == "--out") {
      if (auto v = value()) {
        o.outPath = *v;
        downloadOption = true;
        if (v->empty()) error = "--out takes a file name";
      }
    } else if (option == "--stop-after") {
      if (auto v = value()) {
        const std::optional<int> n = wholeNumber(*v, 1, 16000);
        downloadOption = true;
        if (n)
          o.stopAfter = *n;
        else
          error = "--stop-after takes a number of records from 1 to 16000";
      }
    } else if (option == "--report") {
      if (auto v = value()) {
        o.reportPath = *v;
        downloadOption = true;
        if (v->empty()) error = "--report takes a file name";
      }
    } else if (option == "--limit") {
      if (auto v = value()) o.limits.push_back(*v);
    } else if (option == "--allowance") {
      if (auto v = value()) o.allowances.push_back(*v);
    } else {
      error = "unknown option " + args[i] + " (see --help)";
    }
  }
  if (!error.empty() || o.help) return result;
  if (!portGiven)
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
  return result;
}

namespace {

// One entry of the help: what is written at the left, and its text from section [Download]
// of the language file (or, for the newer ones, [MoreTexts]). A text's lines are split by "\n"
// (written as such in the file) and start under one another.
struct HelpEntry {
  const char* head;
  const char* key;
  const char* english;
  bool moreTexts = false;
};

constexpr HelpEntry kOptionHelp[] = {
    {"--port PORT", "HelpPort",
     "the logger's port: COM1 to COM16, numbered as in the monitor\n(VelmoPorts.ini in the program's folder, "
     "else "
     "the system's serial\nports in order), or a device path such as /dev/ttyUSB0 (required)"},
    {"--baud N", "HelpBaud", "line speed (default 9600)"},
    {"--out FILE", "HelpOut",
     "the file to write (default: the identifier, the PC's date and time,\nand .txt or .csv, in the current "
     "folder, "
     "e.g. ROOM7-20261215-143000.txt)"},
    {"--csv", "HelpCsv",
     "write comma-separated values for spreadsheets: UTF-8 with a byte\norder mark; a title row, then per "
     "record the logger, the number, the\ndate and time of the logger's clock (2026-12-15 14:30:00), the "
     "PC's\nUTC offset (UTC+01:00), each channel with \".\" decimals (empty for an\nerror) and the error "
     "codes; a text beginning with = + - or @ that is\nno number gets a leading apostrophe"},
    {"--stop-after N", "HelpStopAfter",
     "stop the download after N records and write those (as the\nmonitor's Stop button does)"},
    {"--report FILE", "HelpReport",
     "also write the trip report of the records as a PDF: the verdict against\nthe logger's saved limit "
     "profile "
     "(or the default one), the statistics,\nthe chart, the excursions and the gaps"},
    {"--limit CH=LOW..HIGH[/DELAY]", "HelpLimit",
     "the report's limits of channel t1, t2 or rh in place of the profile's,\neither side may be empty, in "
     "the "
     "unit of the records unless the range\nends in C or F (t1=36..46F), with the delay in minutes; "
     "repeatable,\ne.g. --limit t1=2..8/30"},
    {"--allowance CH=MINUTES", "HelpAllowance",
     "the total time the report allows a channel beyond each limit;\nrepeatable"},
    {"--no-archive", "DownloadHelpNoArchive",
     "do not store the download in the archive. By default every download that\nreached its records is "
     "stored in the local archive first, then the file is\nwritten, then it is sent to the server when one "
     "is "
     "configured (waiting a few\nseconds at most; what is not sent goes with a later run); see velmo-archive",
     true},
    {"--quiet", "HelpQuiet", "print nothing but a failure's one-line message"},
    {"--identify", "HelpIdentify",
     "only identify the logger: print its identifier and model to\nstandard error and its memory line to "
     "standard "
     "output"},
    {"--set-clock", "HelpSetClock",
     "only identify the logger and set its clock to the PC's; with\n--identify, the memory line is printed "
     "first and the clock set after"},
    {"--help, -h", "HelpHelp", "show this text"},
    {"--version", "HelpVersion", "show the program's version and licence"},
};

constexpr HelpEntry kExitHelp[] = {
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

constexpr std::size_t kOptionColumn = 21;
constexpr std::size_t kExitColumn = 5;

// The text of `key` with its "\n" marks (or line ends) as line ends; lines after the first are
// indented.
std::string helpText(const char* key, const char* english, std::size_t indent = 0, bool moreTexts = false) {
  return helpLines(moreTexts ? std::string(moreText(key, english)) : downloadText(key, english), indent);
}

std::string helpEntry(const HelpEntry& e, std::size_t column) {
  return helpEntryLines(e.head, helpText(e.key, e.english, 0, e.moreTexts), column);
}

}  // namespace

std::string downloadHelpText() {
  std::string help = helpText("HelpUsage", "Usage: velmo-download --port PORT [options]") + "\n\n";
  help +=
      helpText("HelpAbout",
               "Reads the records of a temperature/humidity data logger on a serial port, without a window,\n"
               "and writes them to a data file of the monitor (or to a CSV file). The file is written whole\n"
               "or not at all. The identifier, model, record count and progress go to standard error.") +
      "\n\n";
  help += helpText("HelpOptions", "Options:") + "\n";
  for (const HelpEntry& e : kOptionHelp) help += helpEntry(e, kOptionColumn);
  help += "\n" + helpText("HelpExitStatus", "Exit status:") + "\n";
  for (const HelpEntry& e : kExitHelp) help += helpEntry(e, kExitColumn);
  help += helpText("HelpFailures", "Each failure prints one line to standard error.") + "\n\n";
  help += helpText("HelpNameValue", "Options may also be written --name=value.") + "\n";
  return help;
}
