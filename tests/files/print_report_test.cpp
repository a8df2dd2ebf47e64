// SPDX-License-Identifier: GPL-3.0-or-later
// The record report: its value fields, the range answers, and the lines it prints.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/more_texts.h"
#include "files/data_files.h"
#include "files/print_fixture.h"

namespace {

// Checks the record report from its smallest piece upwards: the text of one value field, the
// reading of a range answer, then whole reports printed to PDF and read back as lines. The first
// two tests call their functions directly, while the Printing tests fill the record store and
// press the print button through printReport. The report is produced inside that button event, so
// records, replyFields and language settings must be in place before the call. Page checks rely on
// four header lines, two of text plus titles and rule, coming before the first record.
TEST(ReportValueField, FormatsValuesAndErrorCodesWhole) {
  // The table fixes three edges. -5.25 is exact in binary and so a true tie, shown as -5.2.
  // 10000.0 is still printed as a number, while 10007.0 becomes E07, and 10007.9 gives E07 too
  // because the fraction is dropped rather than rounded. Values too wide for five characters, such
  // as -100.0 and E123, push the field wider instead of being cut.
  const struct {
    double value;
    // Begins with a tab, which comes back as a single blank in the printed lines expected further
    // down.
    const char* field;
  } cases[] = {
      {23.5, "\t 23.5"},      {45.0, "\t 45.0"},    {-5.25, "\t -5.2"},   {0.04, "\t  0.0"},
      {-99.9, "\t-99.9"},     {999.9, "\t999.9"},   {-100.0, "\t-100.0"}, {1000.0, "\t1000.0"},
      {10000.0, "\t10000.0"}, {10007.0, "\t  E07"}, {10007.9, "\t  E07"}, {10123.0, "\t  E123"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildPrnValStr(c.value), c.field) << c.value;
}

TEST(ReportRangeAnswer, ReadsRecordsAndRanges) {
  using K = ReportRange::Kind;
  // With 40 records, a range is clipped to what exists: 10-99999 becomes 10 to 40 and 0-5 becomes
  // 1 to 5. A lone 0 or 41 is not moved to a neighbour but selects nothing, as does a reversed
  // range. Numbers too big for 32 bits follow the same rules, so 1-99999999999 ends at 40.
  const struct {
    const char* answer;
    // Nothing and Unreadable must stay apart: the first ends the print command quietly, the second
    // brings the prompt up again, as RangePromptOutcomes shows.
    K kind;
    int first;
    int last;
  } cases[] = {
      {"3-5", K::Records, 3, 5},
      {"7", K::Records, 7, 7},
      {"0", K::Nothing, 0, 0},
      {"10-99999", K::Records, 10, 40},
      {"0-5", K::Records, 1, 5},
      {" 3 - 5 ", K::Records, 3, 5},
      {"40", K::Records, 40, 40},
      {"41", K::Nothing, 0, 0},
      {"41-50", K::Nothing, 0, 0},
      {"5-3", K::Nothing, 0, 0},
      {"", K::Nothing, 0, 0},
      {"99999999999", K::Nothing, 0, 0},
      {"1-99999999999", K::Records, 1, 40},
      {"abc", K::Unreadable, 0, 0},
      {"5-", K::Unreadable, 0, 0},
      {"7x", K::Unreadable, 0, 0},
      {"-3", K::Unreadable, 0, 0},
      {"0x10", K::Unreadable, 0, 0},
      {"3,5", K::Unreadable, 0, 0},
  };
  for (const auto& c : cases) {
    const ReportRange r = parseReportRange(c.answer, 40);
    EXPECT_EQ(r.kind, c.kind) << '"' << c.answer << '"';
    // The bounds count only for Records; the zeros in the other rows are fillers and are not
    // compared.
    if (c.kind == K::Records) {
      EXPECT_EQ(r.first, c.first) << c.answer;
      EXPECT_EQ(r.last, c.last) << c.answer;
    }
  }
}

// A record set of three records: 23.5, 21.0 and 45.0 in the three channels; record 2 has
// a temperature too wide for five characters, record 3 error codes of two and three digits.
double sample(int channel, int i) {
  // The index i starts at zero, so 1 is record 2 and 2 is record 3.
  if (i == 1 && channel == 0) return -100.0;
  if (i == 2) return channel == 0 ? 10007.0 : 10123.0;
  // Each channel has its own value, so a column fed from the wrong channel shows: model 4 must
  // print 45.0 beside 23.5, and model 9 must print 21.0 there.
  return channel == 0 ? 23.5 : channel == 1 ? 21.0 : 45.0;
}

TEST_F(Printing, ReportPrintsHeaderTitlesRuleAndRecordsOfEachTitleRow) {
  const struct {
    int model;
    std::vector<std::string> titles;  // column titles and rule, or none
    std::vector<std::string> fields;  // the value fields of records 1, 2 and 3
  } cases[] = {
      {1,
       {" INDEX    DATE    TIME   Air", " ===== ========== ======== ====="},
       {"  23.5", " -100.0", "   E07"}},
      {9,
       {" INDEX    DATE    TIME   Air  Ext.", " ===== ========== ======== ===== ====="},
       {"  23.5  21.0", " -100.0  21.0", "   E07   E123"}},
      {11,
       {" INDEX    DATE    TIME   T1    T2", " ===== ========== ======== ===== ====="},
       {"  23.5  21.0", " -100.0  21.0", "   E07   E123"}},
      {4,
       {" INDEX    DATE    TIME   Air   RH%", " ===== ========== ======== ===== ====="},
       {"  23.5  45.0", " -100.0  45.0", "   E07   E123"}},
      {10,
       {" INDEX    DATE    TIME   Air  Ext.   RH%", " ===== ========== ======== ===== ===== ====="},
       {"  23.5  21.0  45.0", " -100.0  21.0  45.0", "   E07   E123   E123"}},
      {2, {}, {"  23.5  45.0", " -100.0  45.0", "   E07   E123"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    fill(c.model, 3, sample);
    std::strcpy(replyFields.eId, "ROOM1");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, expected in the header as 01:02:05.
    replyFields.eSampleRate = 3725;
    replyFields.eUnit = 'C';
    // Differs from the three records filled in, which shows that the header's count is taken from
    // eLength and not from the records printed.
    replyFields.eLength = 9;
    const std::string pdf = folder.file("model" + std::to_string(c.model) + ".pdf");
    printReport({"1-3"}, pdf);

    std::vector<std::string> expected = {" ID=ROOM1       12-14-2026 09:05:03",
                                         " Sample Rate=01:02:05 Unit=C  9 Records"};
    // Model 2 has no titles, so nothing is inserted and its records follow the two header lines
    // directly.
    expected.insert(expected.end(), c.titles.begin(), c.titles.end());
    const char* stamps[] = {"     1 2024-01-31 12:00:00", "     2 2024-01-31 12:01:00",
                            "     3 2024-01-31 12:02:00"};
    for (int i = 0; i < 3; ++i) expected.push_back(stamps[i] + c.fields[i]);
    EXPECT_EQ(pdfLines(pdf), expected);
  }
}

TEST_F(Printing, LongReportRepeatsTheHeaderOnEveryPage) {
  fill(1, 100, [](int, int i) { return 20.0 + i / 10.0; });
  std::strcpy(replyFields.eId, "ROOM1");
  const std::string pdf = folder.file("long.pdf");
  printReport({"1-100"}, pdf);
  ASSERT_EQ(pdfPages(pdf), 2);

  int next = 1;  // the record the report must print next
  for (int page = 1; page <= 2; ++page) {
    // Each page is read by itself, so that a header missing from the second page cannot be hidden
    // by the first.
    const std::vector<std::string> lines = pdfLines(pdf, page, page);
    // Four header lines and at least one record; the fixed indexes below depend on it.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], " ID=ROOM1       12-14-2026 09:05:03") << page;
    EXPECT_EQ(lines[2], " INDEX    DATE    TIME   Air") << page;
    EXPECT_EQ(lines[3], " ===== ========== ======== =====") << page;
    for (std::size_t k = 4; k < lines.size(); ++k, ++next) {
      const std::string number = std::to_string(next);
      // Record numbers are right-aligned in six characters: 42 is expected as four blanks and the
      // two digits.
      EXPECT_EQ(lines[k].substr(0, 6), std::string(6 - number.size(), ' ') + number) << lines[k];
    }
  }
  // The counter runs on across the page break, so 101 means that none of the 100 records was lost
  // or printed twice.
  EXPECT_EQ(next, 101);
  EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), std::string(msg12) + " #100");
  EXPECT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{msg12});
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{savedAs(pdf)});
}

TEST_F(Printing, HeaderNamesTheLoadedFile) {
  const std::string file = folder.file("print.txt");
  folder.write(
      "print.txt",
      "   #1\r\nDate: 2024-01-31\r\nID= ROOM1\r\nSample_Rate= 00:01:00\r\nTotal_Records= 2\r\nUnit: F\r\n"
      "    1  2024-01-31 12:00:00   70.5\r\n    2  2024-01-31 12:01:00  E03\r\n");
  ASSERT_EQ(readDataFile(file), 0);
  const std::string pdf = folder.file("file.pdf");
  printReport({"2"}, pdf);
  // The file name takes the place of the identifier, although the file holds ID= ROOM1. Only
  // record 2 is printed, yet the header still counts both records. FileNamePrintOut also builds
  // the expected text, so this checks where the name stands and not how it is formed.
  const std::vector<std::string> expected = {
      " File: " + FileNamePrintOut(file) + ";  12-14-2026 09:05:03",
      " Sample Rate=00:01:00 Unit=F  2 Records",
      " INDEX    DATE    TIME   Air",
      " ===== ========== ======== =====",
      "     2 2024-01-31 12:01:00   E03",
  };
  EXPECT_EQ(pdfLines(pdf), expected);
}

TEST_F(Printing, RangePromptOutcomes) {
  const struct {
    const char* name;
    // When the queue runs out, the next prompt counts as cancelled: 1-x is refused, and the second
    // prompt then ends the command.
    std::vector<std::string> answers;  // none: the prompt is cancelled
    int prompts;
    bool printerAsked;
    std::vector<std::string> printed;  // record numbers printed
  } cases[] = {
      {"cancelled", {}, 1, false, {}},
      {"zero", {"0"}, 1, false, {}},
      {"past the records", {"50-60"}, 1, false, {}},
      {"unreadable, then one record", {"abc", "2"}, 2, true, {"2"}},
      {"unreadable, then cancelled", {"1-x"}, 2, false, {}},
      {"from zero", {"0-2"}, 1, true, {"1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(1, 40, [](int, int) { return 20.0; });
    // All cases share one fixture, so the dialogs, printer lists, status line and PDF of the case
    // before are cleared first.
    folder.dialogs->records.clear();
    printer->titles.clear();
    printer->paths.clear();
    SetCtrlVal(idMonitor, mainctl::kStatusLine, "");
    const std::string pdf = folder.file("range.pdf");
    folder.remove("range.pdf");
    printReport(c.answers, pdf);

    int prompts = 0;
    for (const auto& r : folder.dialogs->records) {
      if (r.kind != ScriptedDialogs::Kind::Prompt) continue;
      ++prompts;
      EXPECT_EQ(r.title, msg12);
      EXPECT_EQ(r.text, msg14);
    }
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(printer->titles.size(), c.printerAsked ? 1u : 0u);
    if (c.printed.empty()) {
      EXPECT_FALSE(folder.has("range.pdf"));
      EXPECT_TRUE(folder.dialogs->messageTitles().empty());
      EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), "");
      continue;
    }
    std::vector<std::string> numbers;
    const std::vector<std::string> lines = pdfLines(pdf);
    // Skips the four header lines; stoi then passes over the leading blanks and stops after the
    // record number, before the date.
    for (std::size_t k = 4; k < lines.size(); ++k) numbers.push_back(std::to_string(std::stoi(lines[k])));
    EXPECT_EQ(numbers, c.printed);
    EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{savedAs(pdf)});
  }
}

TEST_F(Printing, NothingChosenOrUnwritableFile) {
  fill(1, 5, [](int, int) { return 20.0; });
  // No printer and no file chosen: nothing printed, nothing reported.
  printReport({"1-5"}, "");
  EXPECT_EQ(printer->titles.size(), 1u);
  EXPECT_TRUE(folder.dialogs->messageTitles().empty());
  EXPECT_NE(text(idMonitor, mainctl::kStatusLine), std::string(msg12) + " #1");

  // A file that cannot be written: the warning names it, and no closing message follows.
  const std::string pdf = folder.file("missing/report.pdf");
  printReport({"1-5"}, pdf);
  // Must hold before the first message text is read below.
  ASSERT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{warn7});
  EXPECT_NE(folder.dialogs->messageTexts()[0].find(pdf), std::string::npos)
      << folder.dialogs->messageTexts()[0];
  EXPECT_NE(text(idMonitor, mainctl::kStatusLine), std::string(msg12) + " #1");
}

}  // namespace

TEST_F(Printing, HeaderAndColumnTitlesComeFromTheLanguageFile) {
  // langFilePath is global, so its value is kept here and put back after printing; otherwise later
  // tests could pick up the words of Report.lng.
  const std::string shown = langFilePath;
  folder.write("Report.lng",
               "[MoreTexts]\nReportIndex = No\nReportDate = Day\nReportTime = Hour\nReportAir = In\n"
               "ReportExt = Outer\nReportRh = Hum\nReportSampleRate = Rate:\nRecordReportUnit = U:\n"
               "RecordReportRecords = rows\n");
  saveString(folder.file("Report.lng").c_str(), langFilePath);
  resetMoreTexts();
  fill(10, 1, sample);
  std::strcpy(replyFields.eId, "ROOM1");
  replyFields.eSampleRate = 60;
  replyFields.eUnit = 'C';
  replyFields.eLength = 1;
  const std::string pdf = folder.file("words.pdf");
  printReport({"1"}, pdf);
  saveString(shown.c_str(), langFilePath);
  resetMoreTexts();
  // The separator belongs to the translated text: "Rate:" replaces "Sample Rate=" together with
  // its equals sign. The rule keeps its column widths whatever the length of the titles.
  const std::vector<std::string> expected = {
      " ID=ROOM1       12-14-2026 09:05:03", " Rate:00:01:00 U:C  1 rows",
      " No    Day    Hour   In   Outer  Hum",
      " ===== ========== ======== ===== ===== =====", "     1 2024-01-31 12:00:00  23.5  21.0  45.0"};
  EXPECT_EQ(pdfLines(pdf), expected);
}
