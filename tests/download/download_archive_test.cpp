// SPDX-License-Identifier: GPL-3.0-or-later
// Every download that reached its records is archived before its file is written: complete,
// stopped or ended early; --no-archive skips it, and an archive that cannot be opened is told
// on standard error and costs no file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "archive/archive.h"
#include "download/download_fixture.h"
#include "trip/excursions.h"

namespace {

// Runs the downloader against the simulator, then reads the program folder's archive back and
// holds it against the download report. The list shows whether a row was added and what it says,
// and loading a row by its number gives the records themselves. The cases of the first test share
// one folder, so the archive grows as they run. The second test blocks the archive's path and
// checks that the data file is still written.
class DownloadArchiveTest : public DownloadTest {
 protected:
  // The downloads in the program folder's archive.
  std::vector<ArchiveListEntry> archived() {
    std::string error;
    auto db = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
    EXPECT_TRUE(db) << error;
    // EXPECT_TRUE does not leave the function, so a database that did not open needs its own
    // return before it is used.
    if (!db) return {};
    return db->list({}, error);
  }
};

TEST_F(DownloadArchiveTest, EachDownloadThatReachedItsRecordsIsArchivedWhole) {
  const struct {
    const char* what;
    std::vector<std::string> sim;
    std::vector<std::string> options;
    int archived;  // records of the download archived; -1: none archived
    ArchiveOutcome outcome;
  } cases[] = {
      {"complete", {}, {}, 30, ArchiveOutcome::complete},
      {"stopped", {"--fault", "late-stop", "5"}, {"--stop-after", "10"}, 10, ArchiveOutcome::stopped},
      {"ended early", {"--fault", "stop-early", "12"}, {}, 12, ArchiveOutcome::endedEarly},
      {"not asked to", {}, {"--no-archive"}, -1, ArchiveOutcome::complete},
      {"no logger", {"--fault", "no-answer"}, {}, -1, ArchiveOutcome::complete},
  };
  // Rows the archive should hold so far: 1, 2 and 3 after the first three cases, and still 3 after
  // the two that must add none.
  std::size_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--model",   "5359", "--id",          "ROOM9",
                                     "--records", "30",   "--error-every", "7"};
    args.insert(args.end(), c.sim.begin(), c.sim.end());
    startSimulator(args);
    std::vector<std::string> options = {"--out", folder.file("out.txt")};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const DownloadReport report = download(options);
    // Stopped before the checks: the `continue` below would skip a stop at the loop's end, and the
    // next case starts a simulator on the same link.
    sim.stop();
    EXPECT_EQ(report.archiveError, "");
    const std::vector<ArchiveListEntry> rows = archived();
    if (c.archived < 0) {
      EXPECT_EQ(rows.size(), expected);
      EXPECT_EQ(report.archiveNumber, 0);
      continue;
    }
    ++expected;
    ASSERT_EQ(rows.size(), expected);
    const ArchiveListEntry& row = rows.back();
    EXPECT_EQ(report.archiveNumber, row.number);
    EXPECT_NE(err.str().find("Archived as download " + std::to_string(row.number)), std::string::npos)
        << err.str();
    EXPECT_EQ(row.loggerId, "ROOM9");
    EXPECT_EQ(row.modelCode.rfind("5359", 0), 0u) << row.modelCode;
    EXPECT_EQ(row.outcome, c.outcome);
    // Announced stays 30 even where only 10 or 12 records arrived, so the row shows that some are
    // missing.
    EXPECT_EQ(row.recordsAnnounced, 30);
    EXPECT_EQ(row.recordsReceived, c.archived);
    // The same records as the file written.
    EXPECT_EQ(report.written, c.archived);
    EXPECT_EQ(row.recordsDigest, recordsDigest(report.records.view()));
    std::string error;
    auto db = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
    ASSERT_TRUE(db);
    const std::optional<ArchivedDownload> whole = db->load(row.number, error);
    ASSERT_TRUE(whole) << error;
    // Both sides are reduced to tenths, the precision a data file keeps.
    EXPECT_EQ(StoredRecords::take(whole->records.view()), StoredRecords::take(report.records.view()));
    EXPECT_TRUE(db->verify(error).ok);
  }
}

// The download keeps the limits its trip report judged it against, those of the command line
// included; without any, the logger's (here none).
TEST_F(DownloadArchiveTest, TheLimitsTheReportJudgedByAreKeptWithTheDownload) {
  const struct {
    std::vector<std::string> options;
    const char* limits;
  } cases[] = {
      {{}, "unit=C"},
      {{"--report", "r.pdf", "--limit", "t1=2..8/30", "--allowance", "t1=60"},
       "unit=C; t1_high=8; t1_low=2; t1_delay=30; t1_allowance=60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limits);
    startSimulator({"--model", "5304", "--id", "ROOM9", "--records", "20"});
    std::vector<std::string> options = {"--out", folder.file("out.txt")};
    for (const std::string& o : c.options) options.push_back(o == "r.pdf" ? folder.file(o) : o);
    download(options);
    sim.stop();
    const std::vector<ArchiveListEntry> rows = archived();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().limits.value_or("(none)"), c.limits);
  }
}

// The trip report carries where the download stands in the archive's chain: its uuid and the
// head after it was stored, a row the archive holds with that hash.
TEST_F(DownloadArchiveTest, TheTripReportWitnessesTheArchivesChain) {
  startSimulator({"--model", "5304", "--id", "ROOM9", "--records", "20"});
  const DownloadReport report = download({"--out", folder.file("out.txt"), "--report", folder.file("r.pdf")});
  sim.stop();
  ASSERT_GT(report.archiveNumber, 0) << report.message;
  const std::vector<ArchiveListEntry> rows = archived();
  ASSERT_FALSE(rows.empty());
  std::string text;
  if (FILE* pipe = popen(("pdftotext -layout '" + folder.file("r.pdf") + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    pclose(pipe);
  }
  EXPECT_NE(text.find("archive: download " + std::to_string(rows.back().number) + " " + rows.back().uuid),
            std::string::npos)
      << text;
  std::smatch head;
  ASSERT_TRUE(std::regex_search(text, head, std::regex("chain head ([0-9a-f]{64}) after row ([0-9]+)")))
      << text;
  std::string error;
  auto db = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->rowHash(std::stoll(head[2].str()), error), head[1].str());
}

TEST_F(DownloadArchiveTest, AnArchiveThatCannotBeOpenedCostsNoFile) {
  // A folder where the archive file should be.
  std::filesystem::create_directories(folder.file("archive.sqlite"));
  startSimulator({"--model", "5341", "--records", "20"});
  // Even with --quiet the archive failure must reach standard error, as the last check requires.
  const DownloadReport report = download({"--out", folder.file("out.txt"), "--quiet"});
  EXPECT_EQ(report.exit, DownloadExit::ok) << report.message;
  EXPECT_EQ(report.written, 20);
  const std::optional<StoredRecords> loaded = loadInMonitor(folder.file("out.txt"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, StoredRecords::take(report.records.view()));
  EXPECT_NE(report.archiveError, "");
  EXPECT_EQ(report.archiveNumber, 0);
  EXPECT_NE(err.str().find("could not be archived"), std::string::npos) << err.str();
}

}  // namespace
