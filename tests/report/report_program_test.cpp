// velmo-report as a program: a copy of it in a program folder of its own (its local.ini,
// language file and saved limit profiles), run without a display; its exit status, its one
// line of output and the PDF it writes.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_file_format.h"
#include "core/local_settings.h"
#include "report/report_command.h"
#include "report/report_tools.h"
#include "support/program_folder.h"
#include "support/sanitizer_environment.h"

namespace {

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
    const char* message;  // in the one line of standard error
    const char* written;  // the PDF, or nullptr for none
  } cases[] = {
      {{"room7.txt", "--out", "pass.pdf", "--limit", "t1=-40..40", "--limit", "rh=..95"},
       0,
       "Trip report written to pass.pdf: PASS",
       "pass.pdf"},
      {{"room7.txt", "--out=fail.pdf", "--limit", "t1=2..8/30"},
       7,
       "Trip report written to fail.pdf: FAIL",
       "fail.pdf"},
      {{"room7.txt", "--out", "x.pdf", "--limit", "t1=2..x"}, 1, "velmo-report: --limit t1=2..x: ", nullptr},
      {{"room7.txt", "--out", "x.pdf", "--allowance", "t1=many"},
       1,
       "velmo-report: --allowance t1=many: ",
       nullptr},
      {{"room7.txt", "--out", "x.pdf", "--colour"}, 1, "velmo-report: unknown option --colour", nullptr},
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
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.written != nullptr) {
      EXPECT_EQ(readWhole(folder.file(c.written)).rfind("%PDF-", 0), 0u);
    }
    EXPECT_FALSE(folder.has("x.pdf"));
    EXPECT_FALSE(folder.has("no-such-folder"));
  }
  // The wrong part of a limit is named.
  EXPECT_NE(run({"room7.txt", "--limit", "t1=2..x"}).err.find("\"x\""), std::string::npos);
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
