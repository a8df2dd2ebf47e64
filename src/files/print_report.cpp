// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/print_report.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "files/print_jobs.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/file_name.h"
#include "model/records.h"
#include "model/status_line.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printing.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"

namespace {

// Prints a chosen range of the stored records as a text report. reportAll repeats its prompt until
// parseReportRange can read the answer, opens the job, gives it the lines of reportHeader for each
// page and then sends one reportLine per record. Header and lines both pick their value columns by
// currDeviceId, through different lookups, so a change to the columns of one needs the same change
// in the other. The text comes from the shared replyFields and loggedData.
constexpr int kAnswerLength = 20;
constexpr int kPointSize = 12;
constexpr int kTabInterval = 1;    // a tab takes the next column: fields follow each other closely
constexpr int kEventsEvery = 200;  // records printed between two passes of the event loop

// `text` right-aligned in `width` characters; a longer text keeps all its characters.
std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string oneDecimal(double value) {
  char buf[64];
  // to_chars ignores the locale, so the decimal sign is a point everywhere. A number too long for
  // the buffer, such as 1e300 written out in full, gives "?".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

struct Titles {
  std::string title;
  std::string rule;
};

// A column title of five characters, as wide as a value field: the word in the middle.
std::string columnTitle(const char* word) {
  std::string text(word);
  const std::size_t width = 5;
  if (text.size() >= width) return text;
  // An odd blank goes to the right: "T1" leaves three, one before it and two after.
  const std::size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

// The titles of the record columns, the words from the language file; none for a model
// without report columns.
Titles titlesOf(ReportColumns columns) {
  std::vector<std::string> values;
  const std::string air = columnTitle(moreText("ReportAir", "Air"));
  const std::string ext = columnTitle(moreText("ReportExt", "Ext."));
  const std::string rh = columnTitle(moreText("ReportRh", "RH%"));
  switch (columns) {
    case ReportColumns::air: values = {air}; break;
    case ReportColumns::airExt: values = {air, ext}; break;
    case ReportColumns::t1T2:
      values = {columnTitle(moreText("ReportT1", "T1")), columnTitle(moreText("ReportT2", "T2"))};
      break;
    case ReportColumns::airRh: values = {air, rh}; break;
    case ReportColumns::airExtRh: values = {air, ext, rh}; break;
    // Empty titles tell reportHeader to leave out both the title line and the rule.
    case ReportColumns::none: return {};
  }
  Titles t;
  t.title = std::string(" ") + moreText("ReportIndex", "INDEX") + "\t   " + moreText("ReportDate", "DATE") +
            "\t\t  " + moreText("ReportTime", "TIME") + "\t\t";
  t.rule = " =====\t==========\t========";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The fixed part of the title already ends in tabs, so the first value column adds none, while
    // the rule needs one before each column.
    t.title += (i == 0 ? "" : "\t") + values[i];
    t.rule += "\t=====";
  }
  return t;
}

// A run of decimal digits as a number; a number too large for an int counts as the largest.
bool readNumber(std::string_view text, std::size_t& pos, int& value) {
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  if (pos == start) return false;
  const auto r = std::from_chars(text.data() + start, text.data() + pos, value);
  // from_chars leaves value untouched on overflow, so it must be set here; parseReportRange then
  // cuts an upper bound down to the records held.
  if (r.ec == std::errc::result_out_of_range) value = INT_MAX;
  return true;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

}  // namespace

std::string BuildPrnValStr(double value) {
  if (value > kAbsentChannel) return format("\t  E%02d", errorCodeOf(value));
  return "\t" + padLeft(oneDecimal(value), 5);
}

ReportRange parseReportRange(std::string_view answer, int held) {
  ReportRange range;
  std::size_t pos = 0;
  skipBlanks(answer, pos);
  if (pos == answer.size()) return range;  // an empty answer asks for nothing
  int first = 0;
  if (!readNumber(answer, pos, first)) return {ReportRange::Unreadable};
  skipBlanks(answer, pos);
  // A single number is treated as a range of one: "7" gives 7 to 7.
  int last = first;
  const bool isRange = pos < answer.size() && answer[pos] == '-';
  if (isRange) {
    ++pos;
    skipBlanks(answer, pos);
    if (!readNumber(answer, pos, last)) return {ReportRange::Unreadable};
    skipBlanks(answer, pos);
  }
  // Anything left over makes the whole answer unreadable, as in "3 5" or "1-2-3".
  if (pos != answer.size()) return {ReportRange::Unreadable};
  // Only a lone 0 ends here; "0-3" goes on and becomes 1 to 3.
  if (!isRange && first == 0) return range;
  first = std::max(first, 1);
  last = std::min(last, held);
  // With 50 records held, "40-99" becomes 40 to 50, but "60" becomes 60 to 50 and asks for
  // nothing. A reversed range such as "5-2" and an empty store end here too.
  if (first > last) return range;
  return {ReportRange::Records, first, last};
}

std::vector<std::string> reportHeader(const std::string& printDate, const std::string& printTime) {
  const ReplyFields& r = replyFields;
  const std::string id(r.eId, strnlen(r.eId, sizeof r.eId));
  std::vector<std::string> lines;
  // loadDataText empties the identifier once a file is loaded, so its report names the file; an
  // archived download keeps its identifier and is printed under it.
  if (!id.empty())
    lines.push_back(" ID=" + id + " \t\t\t\t\t\t" + printDate + " " + printTime);
  else
    lines.push_back(std::string(" ") + moreText("ReportFile", "File:") + " " + FileNamePrintOut(fileName) +
                    ";\t\t" + printDate + " " + printTime);
  lines.push_back(std::string("\t") + moreText("ReportSampleRate", "Sample Rate=") +
                  sampleRateText(r.eSampleRate) + "\t" + moreText("RecordReportUnit", "Unit=") +
                  std::string(1, r.eUnit) + "\t " + std::to_string(r.eLength) + " " +
                  moreText("RecordReportRecords", "Records"));
  lines.emplace_back();
  const Titles titles = titlesOf(reportColumns(currDeviceId));
  if (!titles.title.empty()) {
    lines.emplace_back(titles.title);
    lines.emplace_back(titles.rule);
  }
  return lines;
}

std::string reportLine(int index) {
  const LoggedData& d = loggedData;
  // Room for a date of ten characters and a time of eight, each with its terminator.
  char date[11];
  char time[9];
  cRtc2Rtc(d.rtcPtr[index], date, time);
  std::string line = format(" %5d\t%10s\t%8s", index + 1, date, time);
  // Types 0 to 3 print the first value; 2 and 3 add the second temperature, 1 and 3 the humidity,
  // in that order. A channel without a store is left out, not printed as a blank field. The index
  // is not checked here: the caller keeps it within the records held.
  const int type = loggerType(currDeviceId);
  if (d.vTemPtr != nullptr && type >= 0 && type <= 3) line += BuildPrnValStr(d.vTemPtr[index]);
  if ((type == 2 || type == 3) && d.vTem2Ptr != nullptr) line += BuildPrnValStr(d.vTem2Ptr[index]);
  if ((type == 1 || type == 3) && d.vRhPtr != nullptr) line += BuildPrnValStr(d.vRhPtr[index]);
  return line;
}

void reportAll() {
  // The event loop runs during a long report: a second press of the button waits for it.
  static bool running = false;
  if (running) return;
  running = true;
  // Clears the flag on every way out, including the early returns below; otherwise one cancelled
  // prompt would block all later reports.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running};

  // Bounded by the capacity as well, since the range made from this number becomes the index into
  // the stores.
  const int held = std::min<int>(loggedData.loggedLength, loggedData.capacity);
  ReportRange range;
  do {
    std::string answer;
    // Cancelling the prompt is the way out of the loop besides a readable answer.
    if (PromptPopup(msg12, msg14, answer, kAnswerLength) != 1) return;
    range = parseReportRange(answer, held);
  } while (range.kind == ReportRange::Unreadable);
  if (range.kind != ReportRange::Records) return;

  TextReport report;
  std::string error;
  const int opened = report.open(printJob(msg12, "report"), kPointSize, kTabInterval, error);
  // The user chose no printer or file, so there is no error to tell.
  if (opened == PRINT_NOTHING_CHOSEN) return;
  if (opened != PRINT_DONE) {
    MessagePopup(warn7, error);
    return;
  }
  // Built once before the first record, so every page carries the time at which printing began.
  report.setPageHeader(reportHeader(DateStr(), TimeStr()));
  for (int n = range.first; n <= range.last; ++n) {
    // The range counts from 1, the store from 0.
    if (report.printLine(reportLine(n - 1), error) != PRINT_DONE) {
      MessagePopup(warn7, error);
      return;
    }
    sendUserMessage(format("%s #%d", msg12, n));
    // Goes by the record number, not by the lines printed: a range of 150 to 250 makes one pass,
    // at 200.
    if (n % kEventsEvery == 0) ProcessSystemEvents();
  }
  const std::string pdfFile = report.pdfFile();
  if (report.close(error) != PRINT_DONE) {
    MessagePopup(warn7, error);
    return;
  }
  // Without a PDF path the job went to a printer, and the general closing message is shown
  // instead.
  if (!tellPdfSaved(msg12, pdfFile)) MessagePopup(msg12, msg13);
}
