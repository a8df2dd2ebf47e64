// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-report as a program: a copy of it in a program folder of its own (its local.ini,
// language file and saved limit profiles), run without a display; its exit status, its one
// line of output and the PDF it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/data_file_format.h"
#include "core/local_settings.h"
#include "platform/paths/paths.h"
#include "report/report_command.h"
#include "report/report_tools.h"
#include "support/program_folder.h"
#include "support/sanitizer_environment.h"

namespace {

// A temperature-only logger's trip (model 5341): ten records at 5.0.
struct TripRecordsOneChannel {
  std::vector<std::uint32_t> clocks;
  std::vector<double> t1;
  TripRecordsOneChannel() {
    std::uint32_t start = 0;
    civil2CRtc(2026, 3, 1, 12, 0, 0, &start);
    for (std::uint32_t i = 0; i < 10; ++i) {
      clocks.push_back(start + 600 * i);
      t1.push_back(5.0);
    }
  }
  RecordsView view() const {
    RecordsView v;
    v.model = 5;
    v.id = "ONE1";
    v.values = 10;
    v.sampleRate = 600;
    v.unit = 'C';
    v.count = 10;
    v.clocks = clocks.data();
    v.tem = t1.data();
    return v;
  }
};

class ReportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VELMO_REPORT_PROGRAM
    GTEST_SKIP() << "velmo-report is not built";
#else
    program = folder.file("velmo-report");
    std::filesystem::copy_file(VELMO_REPORT_PROGRAM, program);
#endif
    // The data file in the date order of the folder's local.ini, as the program reads it.
    localInit();
    readLocalSettings();
    folder.write("room7.txt", dataFileText(SmallTrip().view()));
  }

  // Runs the copy with nothing of a display in its environment.
  ProgramRun run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    env.insert(env.end(), {"PATH=/usr/bin:/bin", "HOME=" + folder.path});
    addSanitizerOptions(env);
    args.insert(args.begin(), program);
    return runProgram(args, folder.path, &env);
  }

  ProgramFolder folder;
  std::string program;
};

TEST_F(ReportProgramTest, ExitStatusTellsWrittenFailingUsageUnreadableAndNotWritten) {
  folder.write("notes.txt", "not a data file\r\n");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;  // in the one line of standard output (a written PASS) or error
    const char* written;  // the PDF, or nullptr for none
  } cases[] = {
      {{"room7.txt", "--out", "pass.pdf", "--limit", "t1=-40..40", "--limit", "rh=..95"},
       0,
       "Trip report written to pass.pdf: PASS",
       "pass.pdf"},
      // Judged against no limit at all: written, and said to have none rather than to pass.
      {{"room7.txt", "--out", "none.pdf"}, 0, "Trip report written to none.pdf: no limits set", "none.pdf"},
      {{"room7.txt", "--out=fail.pdf", "--limit", "t1=2..8/30"},
       7,
       "Trip report written to fail.pdf: FAIL",
       "fail.pdf"},
      {{"room7.txt", "--out", "x.pdf", "--limit", "t1=2..x"}, 1, "velmo-report: --limit t1=2..x: ", nullptr},
      {{"room7.txt", "--out", "x.pdf", "--allowance", "t1=many"},
       1,
       "velmo-report: --allowance t1=many: ",
       nullptr},
      {{"room7.txt", "--out", "x.pdf", "--colour"}, 1, "velmo-report: Unknown option 'colour'", nullptr},
      {{"--out", "x.pdf"}, 1, "velmo-report: the data file is required", nullptr},
      {{"missing.txt", "--out", "x.pdf"},
       2,
       "velmo-report: missing.txt: the data file cannot be read",
       nullptr},
      {{"notes.txt", "--out", "x.pdf"}, 2, "velmo-report: notes.txt: not a data file", nullptr},
      {{"room7.txt", "--out", "no-such-folder/x.pdf"},
       5,
       "velmo-report: no-such-folder/x.pdf: the report could not",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Only what failed speaks on standard error.
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.message), std::string::npos) << r.out << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    }
    if (c.written != nullptr) {
      EXPECT_EQ(readWhole(folder.file(c.written)).rfind("%PDF-", 0), 0u);
    }
    EXPECT_FALSE(folder.has("x.pdf"));
    EXPECT_FALSE(folder.has("no-such-folder"));
  }
  // The wrong part of a limit is named.
  EXPECT_NE(run({"room7.txt", "--limit", "t1=2..x"}).err.find("\"x\""), std::string::npos);
}

// The command line as users write it: values after a space or an "=", repeated options in their
// order, the data file anywhere, and "--" before a data file whose name begins with "-".
TEST(ReportOptionsTest, TakesTheCommandLineAsUsersWriteIt) {
  struct Case {
    std::vector<std::string> args;
    std::string data, out;
    std::vector<std::string> limits, allowances;
    std::string error;  // the start of the error; empty: none
  };
  const Case cases[] = {
      {{"--out=a.pdf", "--limit", "t1=2..8", "trip.txt", "--limit=rh=..80", "--allowance", "t1=30"},
       "trip.txt",
       "a.pdf",
       {"t1=2..8", "rh=..80"},
       {"t1=30"},
       ""},
      {{"trip.txt", "--out", "a.pdf", "--out", "b.pdf"}, "trip.txt", "b.pdf", {}, {}, ""},
      {{"--", "-odd.txt"}, "-odd.txt", "", {}, {}, ""},
      {{"trip.txt", "--limit"}, "", "", {}, {}, "Missing value after '--limit'"},
      {{"trip.txt", "--out="}, "", "", {}, {}, "--out takes a file name"},
      {{"a.txt", "b.txt"}, "", "", {}, {}, "one data file only: a.txt and b.txt"},
      {{"--out", "a.pdf"}, "", "", {}, {}, "the data file is required"},
      {{"trip.txt", "--limit", "t1=2..x"}, "", "", {}, {}, "--limit t1=2..x: "},
      {{"trip.txt", "-x"}, "", "", {}, {}, "Unknown option 'x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ParsedReportOptions parsed = parseReportOptions(c.args);
    EXPECT_FALSE(parsed.options.help);
    if (!c.error.empty()) {
      EXPECT_EQ(parsed.error.substr(0, c.error.size()), c.error) << parsed.error;
      continue;
    }
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.dataPath, c.data);
    EXPECT_EQ(parsed.options.outPath, c.out);
    EXPECT_EQ(parsed.options.limits, c.limits);
    EXPECT_EQ(parsed.options.allowances, c.allowances);
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"trip.txt", "--help"}, {"--limit", "t1=bad", "--help"}})
    EXPECT_TRUE(parseReportOptions(args).options.help) << ::testing::PrintToString(args);
}

TEST_F(ReportProgramTest, TheLoggersSavedProfileIsUsedUnlessTheCommandLineReplacesAChannel) {
  LimitProfile saved;
  saved.channels[0].high = 8.0;
  saved.channels[0].low = 2.0;
  saved.channels[0].delayMinutes = 30;
  ASSERT_TRUE(saveLimitProfile("ROOM7", saved));
  ASSERT_TRUE(folder.has("VelmoLimits.ini"));

  const ProgramRun byProfile = run({"room7.txt", "--out", "saved.pdf"});
  EXPECT_EQ(byProfile.status, 7) << byProfile.err;
  const auto pages = pdfPages(folder.file("saved.pdf"), folder.path);
  ASSERT_FALSE(pages.empty());
  expectLinesInOrder(pages[0], {"Logger: ROOM7 Model: 5359",
                                "T1 8.0 °C 2.0 °C " + tripDurationText(1800) + " none", "FAIL"});

  // A longer delay than the 40 minutes above 8.0 lets the trip pass.
  const ProgramRun replaced = run({"room7.txt", "--out", "replaced.pdf", "--limit", "t1=2..8/45"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
}

// Limits of the command line are in the unit of the records unless the range names one; a
// saved profile keeps its unit and is converted for records of the other; the report says which.
TEST_F(ReportProgramTest, LimitsAreInTheUnitOfTheRecordsUnlessTheyNameOne) {
  SmallTrip warm;
  for (double& v : warm.t1) v = 100.0;  // 100.0 °F, 37.8 °C
  RecordsView fahrenheit = warm.view();
  fahrenheit.unit = 'F';
  folder.write("warm.txt", dataFileText(fahrenheit));
  const struct {
    std::vector<std::string> limits;
    int status;
    const char* reason;  // on page 1, nullptr for none
  } cases[] = {
      {{"--limit", "t1=36..46/30"}, 7, "T1: above 46.0 °F for 6 h at once, delay 30 min"},
      {{"--limit", "t1=36..110/30"}, 0, nullptr},
      {{"--limit", "t1=2..8C/30"}, 7, "T1: above 46.4 °F for 6 h at once, delay 30 min"},
      {{"--limit", "t1=30..40C"}, 0, nullptr},
      {{"--limit", "t1=..99F"}, 7, "T1: above 99.0 °F for 6 h at once, delay 0 min"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limits.back());
    std::vector<std::string> args = {"warm.txt", "--out", "warm.pdf"};
    args.insert(args.end(), c.limits.begin(), c.limits.end());
    const ProgramRun r = run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    const auto pages = pdfPages(folder.file("warm.pdf"), folder.path);
    ASSERT_FALSE(pages.empty());
    expectLinesInOrder(pages[0], {"Limit profile temperatures in °F, the unit of the records"});
    if (c.reason != nullptr) expectLinesInOrder(pages[0], {c.reason});
  }
  // A unit letter names a temperature: humidity takes none.
  const ProgramRun humidity = run({"warm.txt", "--limit", "rh=..60F"});
  EXPECT_EQ(humidity.status, 1) << humidity.err;
  EXPECT_NE(humidity.err.find("--limit rh=..60F: "), std::string::npos) << humidity.err;

  // The saved profile in °C judges the °F records in °F, and the report says it converted.
  LimitProfile saved;
  saved.channels[0].high = 8.0;
  saved.channels[0].low = 2.0;
  ASSERT_TRUE(saveLimitProfile("ROOM7", saved));
  const ProgramRun bySaved = run({"warm.txt", "--out", "saved.pdf"});
  EXPECT_EQ(bySaved.status, 7) << bySaved.err;
  const auto pages = pdfPages(folder.file("saved.pdf"), folder.path);
  ASSERT_FALSE(pages.empty());
  expectLinesInOrder(pages[0],
                     {"Limit profile temperatures in °F, the unit of the records, converted from the "
                      "profile's °C",
                      "T1 46.4 °F 35.6 °F 0 min none"});
}

// A channel with limits and no valid value judges nothing: NO DATA with a status of its own,
// and a verdict line for each channel.
TEST_F(ReportProgramTest, LimitsOnAChannelWithoutAValueGiveNoDataWithItsOwnStatus) {
  SmallTrip dead;
  for (double& v : dead.t2) v = kAbsentChannel + 3;
  folder.write("dead.txt", dataFileText(dead.view()));
  const ProgramRun r = run({"dead.txt", "--out", "dead.pdf", "--limit", "t1=-40..40", "--limit", "t2=2..8"});
  EXPECT_EQ(r.status, 8) << r.err;
  EXPECT_NE(r.err.find("Trip report written to dead.pdf: NO DATA"), std::string::npos) << r.err;
  const auto pages = pdfPages(folder.file("dead.pdf"), folder.path);
  ASSERT_FALSE(pages.empty());
  expectLinesInOrder(pages[0], {"NO DATA", "T1: PASS", "T2: NO DATA", "RH: PASS"});
  // Without limits on it the dead channel holds nothing back.
  EXPECT_EQ(run({"dead.txt", "--out", "dead.pdf", "--limit", "t1=-40..40"}).status, 0);
}

// Limits for a channel the logger's model lacks, and an output that is the input, are wrong
// command lines; a data file without records is no data file to report on.
TEST_F(ReportProgramTest, RefusesWhatWouldJudgeNothingOrOverwriteTheData) {
  TripRecordsOneChannel one;
  folder.write("one.txt", dataFileText(one.view()));
  const std::string whole = readWhole(folder.file("room7.txt"));
  std::string header, firstLine = whole.substr(0, whole.find('\n') + 1);
  {
    std::size_t at = 0;
    for (int line = 0; line < 6; ++line) at = whole.find('\n', at) + 1;
    header = whole.substr(0, at);
  }
  folder.write("header.txt", header);
  folder.write("first-line.txt", firstLine);
  std::filesystem::create_symlink(folder.file("room7.txt"), folder.file("link.pdf"));
  std::filesystem::create_hard_link(folder.file("room7.txt"), folder.file("hard.pdf"));
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"one.txt", "--limit", "rh=..60"},
       1,
       "velmo-report: --limit rh=..60: the logger's model 5341 has no channel rh"},
      {{"one.txt", "--allowance", "t2=5"},
       1,
       "velmo-report: --allowance t2=5: the logger's model 5341 has no channel t2"},
      {{"room7.txt", "--out", "room7.txt"},
       1,
       "velmo-report: room7.txt: the report would replace its data file"},
      {{"room7.txt", "--out", "./room7.txt"}, 1, "the report would replace its data file"},
      {{"room7.txt", "--out", "link.pdf"}, 1, "the report would replace its data file"},
      {{"room7.txt", "--out", "hard.pdf"}, 1, "the report would replace its data file"},
      {{"header.txt", "--out", "x.pdf"}, 2, "velmo-report: header.txt: the data file holds no records"},
      {{"first-line.txt", "--out", "x.pdf"},
       2,
       "velmo-report: first-line.txt: the data file holds no records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(readWhole(folder.file("room7.txt")), whole);
    EXPECT_FALSE(folder.has("x.pdf"));
  }
}

// Limits or an MKT activation that cannot be read give no report, with a status of their own
// and a message naming the file, the section and the key.
TEST_F(ReportProgramTest, AProfileOrActivationThatCannotBeReadGivesNoReport) {
  const std::string localIni = readWhole(folder.file("local.ini"));
  ASSERT_NE(localIni.find("MKT Activation = 10000"), std::string::npos);
  const struct {
    const char* name;
    const char* limitsFile;  // VelmoLimits.ini, nullptr for none
    const char* activation;  // in place of 10000
    std::string message;
  } cases[] = {
      {"a comma", "[ROOM7]\r\nT1_HIGH = 8,5\r\n", "10000",
       folder.file("VelmoLimits.ini") + ", [ROOM7], T1_HIGH: \"8,5\" is not a decimal number"},
      {"low above high", "[ROOM7]\r\nT1_HIGH = 2\r\nT1_LOW = 8\r\n", "10000",
       folder.file("VelmoLimits.ini") + ", [ROOM7], T1_LOW: the low limit 8 is above the high limit 2"},
      {"kJ/mol typed for kelvin", nullptr, "83.144",
       folder.file("local.ini") + ", [TableProcess], MKT Activation: \"83.144\" is not an activation energy"},
      {"no number", nullptr, "ten thousand",
       folder.file("local.ini") + ", [TableProcess], MKT Activation: \"ten thousand\" is not an activation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.remove("VelmoLimits.ini");
    if (c.limitsFile != nullptr) folder.write("VelmoLimits.ini", c.limitsFile);
    std::string ini = localIni;
    folder.write("local.ini", ini.replace(ini.find("10000"), 5, c.activation));
    const ProgramRun r = run({"room7.txt", "--out", "x.pdf", "--limit", "rh=..95"});
    EXPECT_EQ(r.status, 9) << r.err;
    EXPECT_NE(r.err.find("velmo-report: no trip report: " + c.message), std::string::npos) << r.err;
    EXPECT_FALSE(folder.has("x.pdf"));
  }
  // 83.144 kJ/mol is named for what it is.
  std::string ini = localIni;
  folder.write("local.ini", ini.replace(ini.find("10000"), 5, "83.144"));
  EXPECT_NE(run({"room7.txt"}).err.find("; 83.144 kJ/mol is 10000 K"), std::string::npos);
}

TEST_F(ReportProgramTest, ThePaperIsLetterWhereTheLocaleMeasuresInUsUnitsElseA4) {
  const struct {
    const char* locale;
    const char* size;
  } cases[] = {{"en_US.UTF-8", "612 x 792 pts"}, {"de_DE.UTF-8", "595 x 842 pts"}, {"C", "595 x 842 pts"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const ProgramRun r = run({"room7.txt", "--out", "paper.pdf"}, {std::string("LC_ALL=") + c.locale});
    ASSERT_EQ(r.status, 0) << r.err;
    const ProgramRun info = runProgram({"pdfinfo", folder.file("paper.pdf")}, folder.path);
    EXPECT_NE(info.out.find(std::string("Page size:       ") + c.size), std::string::npos) << info.out;
  }
}

TEST_F(ReportProgramTest, HelpListsEveryOptionAndExitStatus) {
  const ProgramRun r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, reportHelpText());
  for (const char* part : {"--out FILE", "--limit CH=LOW..HIGH[/DELAY]", "--allowance CH=MINUTES", "\n  7  "})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

// No word of page 1 is painted over another, in English or in Chinese: a 70-character
// identifier keeps clear of the model beside it, the axis unit of the tick below it.
#ifdef VELMO_REPORT_PROGRAM
TEST_F(ReportProgramTest, NoTextOfPageOneRunsOverOtherTextInEitherLanguage) {
  SmallTrip trip;
  trip.id = "WAREHOUSE-NORTH-BAY-7-COLDROOM-2-SHELF-14-PALLET-0032-PROBE-A-2027-XYZ";
  ASSERT_EQ(trip.id.size(), 70u);
  folder.write("long.txt", dataFileText(trip.view()));
  const std::filesystem::path shipped = std::filesystem::path(VELMO_REPORT_PROGRAM).parent_path();
  std::filesystem::copy_file(shipped / "SimpChinese.lng",
                             std::filesystem::path(folder.path) / "SimpChinese.lng");
  for (const char* language : {"English.lng", "SimpChinese.lng"}) {
    SCOPED_TRACE(language);
    std::string ini;
    ASSERT_TRUE(ReadWholeFile(folder.file("local.ini"), ini));
    const std::size_t at = ini.find("Language File = ");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, ini.find_first_of("\r\n", at) - at, std::string("Language File = ") + language);
    ASSERT_TRUE(ReplaceFileWhole(folder.file("local.ini"), ini));
    const ProgramRun r = run({"long.txt", "--out", "long.pdf", "--limit", "t1=2..8/30"});
    ASSERT_EQ(r.status, 7) << r.err;
    const std::vector<PdfWord> words = pdfWords(folder.file("long.pdf"), folder.path, 1);
    ASSERT_TRUE(std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == trip.id; }));
    for (const std::string& overlap : overlappingWords(words)) ADD_FAILURE() << overlap;
  }
}
#endif

}  // namespace

namespace {

// Record numbers that do not run 1, 2, 3: each record stands where its number says, a number
// the file skips is no reading (never one at 2000-01-01) but a gap, every record after a jump
// is judged, and a repeated number is named.
TEST_F(ReportProgramTest, RecordNumbersThatSkipOrRepeatAreNeitherInventedNorDropped) {
  const struct {
    const char* name;
    std::vector<int> numbers;
    std::vector<double> values;
    int status;
    bool gap;              // the report lists positions without a record
    const char* repeated;  // the numbers named on standard error, or nullptr
  } cases[] = {
      {"starts at 2", {2, 3, 4}, {5.0, 5.0, 5.0}, 0, true, nullptr},
      {"repeats 3", {1, 2, 3, 3, 4}, {5.0, 5.0, 9.9, 5.0, 5.0}, 0, false, "3"},
      {"jumps to 10", {1, 2, 3, 10, 11, 12}, {5.0, 5.0, 5.0, 9.5, 9.5, 9.5}, 7, true, nullptr},
  };
  std::uint32_t first = 0;
  civil2CRtc(2027, 1, 2, 8, 0, 0, &first);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = dataFileHeader(5, "2027-01-02", "ROOM7", 600, static_cast<int>(c.numbers.size()), 'C');
    for (std::size_t i = 0; i < c.numbers.size(); ++i)
      text += recordLineHead(c.numbers[i], first + static_cast<std::uint32_t>(c.numbers[i] - 1) * 600u) +
              BuildFileValStr(c.values[i]) + "\r\n";
    folder.write("numbers.txt", text);
    const ProgramRun r = run({"numbers.txt", "--out", "numbers.pdf", "--limit", "t1=2..8"});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.find("record numbers that occur more than once") != std::string::npos,
              c.repeated != nullptr)
        << r.err;
    if (c.repeated != nullptr) {
      EXPECT_NE(r.err.find(std::string("more than once: ") + c.repeated + ";"), std::string::npos) << r.err;
    }
    std::string all;
    for (const auto& page : pdfPages(folder.file("numbers.pdf"), folder.path))
      for (const std::string& line : page) all += line + "\n";
    EXPECT_EQ(all.find("2000-01-01"), std::string::npos) << all;
    EXPECT_EQ(all.find("no record") != std::string::npos, c.gap) << all;
    EXPECT_EQ(all.find("0.0 at"), std::string::npos) << all;
  }
}

}  // namespace
