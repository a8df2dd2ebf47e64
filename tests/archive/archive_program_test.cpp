// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-archive as a program on an archive file of the test's: its commands, their output and
// exit statuses.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "archive/archive_fixture.h"
#include "archive/sign_offs.h"
#include "core/csv_export.h"
#include "core/data_file_format.h"
#include "core/local_settings.h"
#include "support/program_run.h"
#include "support/sanitizer_environment.h"
#include "support/test_databases.h"

#ifdef VELMO_ARCHIVE_PROGRAM

namespace {

using ProgramResult = ProgramRun;

class ArchiveProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto db = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(db) << error;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      ArchivedDownload d = sampleDownload(120, seed, seed == 2 ? hostile : "ROOM" + std::to_string(seed));
      ASSERT_TRUE(db->storeDownload(d, false, error)) << error;
      stored.push_back(d);
    }
  }

  // Runs the program on the test's archive (`args` after the command) with no display.
  ProgramResult run(std::vector<std::string> args, bool onArchive = true) {
    if (onArchive) args.insert(args.end(), {"--archive", path});
    args.insert(args.begin(), VELMO_ARCHIVE_PROGRAM);
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.path,
                                            "XDG_DATA_HOME=" + folder.file("data"),
                                            "QT_QPA_PLATFORM=offscreen"};
    addSanitizerOptions(environment);
    return runProgram(std::move(args), folder.path, &environment);
  }

  // Runs a copy of the program beside the test's archive, which is then its local archive, with
  // `ini` as its local.ini and `more` added to its environment.
  ProgramResult runConfigured(std::vector<std::string> args, const std::string& ini,
                              const std::vector<std::string>& more = {}) {
    const std::string program = folder.file("velmo-archive");
    if (!std::filesystem::exists(program)) std::filesystem::copy_file(VELMO_ARCHIVE_PROGRAM, program);
    std::ofstream(folder.file("local.ini"), std::ios::binary) << ini;
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.path,
                                            "XDG_DATA_HOME=" + folder.file("data"),
                                            "QT_QPA_PLATFORM=offscreen"};
    environment.insert(environment.end(), more.begin(), more.end());
    addSanitizerOptions(environment);
    args.insert(args.begin(), program);
    return runProgram(std::move(args), folder.path, &environment);
  }

  TempFolder folder;
  std::string path = folder.file("archive.sqlite");
  const std::string hostile = "R1'); DROP TABLE x;--";
  std::vector<ArchivedDownload> stored;
};

TEST_F(ArchiveProgramTest, WrongCommandLinesAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"list", "--csv"},
      {"list", "--since", "yesterday"},
      {"export", "1"},
      {"export", "one", "--out", "x.txt"},
      {"export", "1", "--out", "x.txt", "--csv", "--report"},
      {"verify", "--logger", "A"},
      {"list", "--archive"},
      {"list", "--latest=yes"},  // a switch takes no value
      {"list", "extra"},
      {"export", "1", "2", "--out", "x.txt"},
      {"sign", "1", "--meaning", "maybe"},
      {"verify", "--witness", "abc"},
      {"list", "-x"},
  };
  for (const auto& args : cases) {
    const ProgramResult r = run(args, false);
    std::string line;
    for (const std::string& a : args) line += a + " ";
    EXPECT_EQ(r.status, 1) << line << r.err;
    EXPECT_EQ(r.err.rfind("velmo-archive: ", 0), 0u) << line << r.err;
  }
  const ProgramResult help = run({"--help"}, false);
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"list", "export", "verify", "sync", "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(ArchiveProgramTest, ListsTheDownloadsWithTheirIdentifiersAsText) {
  ProgramResult r = run({"list"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const ArchivedDownload& d : stored) {
    EXPECT_NE(r.out.find(d.loggerId), std::string::npos) << d.loggerId;
    EXPECT_NE(r.out.find(d.recordsDigest.substr(0, 16)), std::string::npos);
  }
  r = run({"list", "--logger", hostile});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(hostile), std::string::npos);
  EXPECT_EQ(r.out.find("ROOM1"), std::string::npos);
  // An option before its command, written --name=value, means the same.
  const ProgramResult before = run({"--logger=" + hostile, "list"});
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_EQ(before.out, r.out);
}

// The numbers `list` printed, line by line under its heading.
std::vector<long long> listedNumbers(const std::string& out) {
  std::vector<long long> numbers;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) numbers.push_back(std::stoll(line));
  return numbers;
}

TEST_F(ArchiveProgramTest, ListsTheNewestFirstAtMostNOfThemBelowANumber) {
  const struct {
    std::vector<std::string> args;
    std::vector<long long> numbers;
  } cases[] = {
      {{"list"}, {3, 2, 1}},
      {{"list", "--limit", "2"}, {3, 2}},
      {{"list", "--before", "3"}, {2, 1}},
      {{"list", "--before=3", "--limit=1"}, {2}},
      {{"list", "--before", "1"}, {}},
      {{"list", "--limit", "99999999999"}, {3, 2, 1}},
      {{"list", "--latest", "--before", "3"}, {2, 1}},
      {{"list", "--logger", "ROOM3", "--before", "3"}, {}},
  };
  for (const auto& c : cases) {
    const ProgramResult r = run(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("No. ", 0), 0u) << "the heading, also over no row: " << r.out;
    EXPECT_EQ(listedNumbers(r.out), c.numbers) << r.out;
  }
  // A count or number that is none is refused, saying which and why, and nothing is listed.
  const struct {
    const char* option;
    const char* value;
  } refused[] = {{"--limit", "ten"}, {"--limit", "-1"}, {"--limit", "0"},   {"--limit", "2x"},
                 {"--limit", ""},    {"--before", "x"}, {"--before", "-3"}, {"--before", "0"}};
  for (const auto& c : refused) {
    const ProgramResult r = run({"list", c.option, c.value});
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string("velmo-archive: ") + c.option + " takes ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(std::string(": ") + c.value + "\n"), std::string::npos) << r.err;
  }
  EXPECT_EQ(run({"export", "1", "--out", "x.txt", "--limit", "2"}).status, 1) << "list's own option";
}

TEST_F(ArchiveProgramTest, ExportsADownloadAsItWasDownloaded) {
  // The program reads the date order of local.ini beside it (the build folder), as this does.
  localInit();
  readLocalSettings();
  const RecordsView view = stored[0].records.view();
  // A CSV export ends with where the download stands in the chain: its uuid and the head.
  std::string error;
  const std::string head = ArchiveDb::openSqlite(path, error)->head(error).hash;
  const std::string witness = csvField("archive: download 1 " + stored[0].uuid) + "\r\n" +
                              csvField("chain head " + head + " after row 3") + "\r\n";
  struct Case {
    const char* option;
    const char* file;
    std::string expected;  // "" for a PDF
  };
  const Case cases[] = {
      {nullptr, "one.txt", dataFileText(view)},
      {"--csv", "one.csv", recordsAsCsv(view) + witness},
      {"--report", "one.pdf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"export", "1", "--out", folder.file(c.file)};
    if (c.option != nullptr) args.push_back(c.option);
    const ProgramResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string written = readWhole(folder.file(c.file));
    if (c.expected.empty())
      EXPECT_EQ(written.rfind("%PDF", 0), 0u);
    else
      EXPECT_EQ(written, c.expected);
  }
  const ProgramResult missing = run({"export", "9", "--out", folder.file("nine.txt")});
  EXPECT_EQ(missing.status, 6) << missing.err;
  EXPECT_FALSE(std::ifstream(folder.file("nine.txt")).good());
  const ProgramResult unwritable = run({"export", "1", "--out", folder.file("no/such/folder.txt")});
  EXPECT_EQ(unwritable.status, 5) << unwritable.err;
}

TEST_F(ArchiveProgramTest, TheTripReportOfADownloadCarriesItsSignOffsAndNoOther) {
  {
    std::string error;
    auto db = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(db) << error;
    for (auto [download, comment] : {std::pair{0, "Released for shipping"}, std::pair{1, "Not this one"}}) {
      ArchiveEvent e = newSignOffEvent(stored[static_cast<std::size_t>(download)], true, comment);
      ASSERT_TRUE(db->storeEvent(e, false, error)) << error;
    }
  }
  const std::string pdf = folder.file("signed.pdf");
  const ProgramResult r = run({"export", "1", "--out", pdf, "--report"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text;
  if (FILE* pipe = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    pclose(pipe);
  }
  EXPECT_NE(text.find("Approved by"), std::string::npos) << text;
  EXPECT_NE(text.find("UTC: Released for shipping"), std::string::npos) << text;
  EXPECT_EQ(text.find("Not this one"), std::string::npos) << text;
}

#ifdef VELMO_SOURCE_DIR
// An archive the previous release wrote (tests/archive/fixtures: one download of ROOM3 with
// T1 above 8 for 50 min, reviewed by anna and approved by ben, no limits kept with it) is
// brought up to date, verifies, and its report shows its sign-offs beside the word that its
// limits were not recorded.
TEST_F(ArchiveProgramTest, AnArchiveOfThePreviousReleaseVerifiesAndShowsItsSignOffs) {
  std::filesystem::copy_file(VELMO_SOURCE_DIR "/tests/archive/fixtures/release-5.0-archive.sqlite", path,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(path + "-wal");
  std::filesystem::remove(path + "-shm");
  ProgramResult r = run({"verify"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" 3 rows"), std::string::npos) << r.out;
  const std::string pdf = folder.file("old.pdf");
  r = run({"export", "1", "--out", pdf, "--report"});
  ASSERT_EQ(r.status, 0) << r.err;
  const ProgramResult text = runProgram({"pdftotext", "-layout", pdf, "-"}, folder.path);
  EXPECT_NE(text.out.find("ROOM3"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("the limits at download were not recorded"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Reviewed by anna on 2027-01-02 09:00 UTC: Chart looked at"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Approved by ben on 2027-01-02 10:00 UTC: Released for shipping"),
            std::string::npos)
      << text.out;
  std::string error;
  auto db = ArchiveDb::openSqlite(path, error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->schemaVersion(error), ArchiveDb::kSchemaVersion);
  const std::optional<ArchivedDownload> old = db->load(1, error);
  ASSERT_TRUE(old) << error;
  EXPECT_FALSE(old->limits.has_value());
  EXPECT_EQ(signOffsOf(db->events(error), *old).size(), 2u);
}
#endif

// A whole verify stores a checkpoint; a verify from it walks only the rows after it, and says
// from where. Without one it says so and fails, never passing an archive it did not walk.
TEST_F(ArchiveProgramTest, AVerifyFromTheLastCheckpointWalksOnlyWhatCameAfter) {
  ProgramResult r = run({"verify", "--since-checkpoint"});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("holds no checkpoint yet"), std::string::npos) << r.err;
  r = run({"verify", "--checkpoint", "--since-checkpoint"});
  EXPECT_EQ(r.status, 1) << r.err;

  r = run({"verify", "--checkpoint"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" 3 rows verified"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("checkpoint stored as row 4"), std::string::npos) << r.out;
  {
    std::string error;
    auto db = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(db) << error;
    ArchivedDownload later = sampleDownload(60, 7, "ROOM7");
    ASSERT_TRUE(db->storeDownload(later, false, error)) << error;
  }
  r = run({"verify", "--since-checkpoint"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("(row 4, which verified through row 3); rows verified: 2"), std::string::npos)
      << r.out;
  r = run({"verify", "--records"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" 5 rows verified"), std::string::npos) << r.out;
}

// A logger's memory downloaded again shares the blocks of the download before; exported from an
// archive where it shares them, it is the same file as from an archive that holds it alone, and
// its report and a verify of its records pass.
TEST_F(ArchiveProgramTest, ADownloadSharingBlocksExportsAsReceived) {
  ArchivedDownload today = sampleDownload(3000, 21, "ROOM5"), yesterday = today;
  yesterday.uuid.clear();
  yesterday.records.clocks.resize(2712);
  for (auto& channel : yesterday.records.channels)
    if (!channel.empty()) channel.resize(2712);
  today.uuid = "5b1d0b7e-0000-4000-8000-000000000005";
  // Stopped before the logger had sent all it announced: its report says how many came.
  today.recordsAnnounced = 3200;
  today.outcome = ArchiveOutcome::stopped;
  const std::string alone = folder.file("alone.sqlite");
  std::string error;
  {
    auto db = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(db) << error;
    ArchivedDownload a = yesterday, b = today;
    ASSERT_TRUE(db->storeDownload(a, false, error) && db->storeDownload(b, false, error)) << error;
    ASSERT_EQ(b.number, 5);
    auto single = ArchiveDb::openSqlite(alone, error);
    ASSERT_TRUE(single) << error;
    ArchivedDownload c = b;
    ASSERT_TRUE(single->storeDownload(c, false, error)) << error;
    ASSERT_EQ(c.number, 1);
  }
  ProgramResult r = run({"export", "5", "--out", folder.file("shared.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run({"export", "1", "--out", folder.file("alone.txt"), "--archive", alone}, false);
  ASSERT_EQ(r.status, 0) << r.err;
  auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_GT(bytes(folder.file("shared.txt")).size(), 3000u * 10);
  EXPECT_EQ(bytes(folder.file("shared.txt")), bytes(folder.file("alone.txt")));
  for (const char* kind : {"--csv", "--report"}) {
    r = run({"export", "5", kind, "--out", folder.file(std::string("shared") + kind)});
    EXPECT_EQ(r.status, 0) << kind << r.err;
  }
  const ProgramResult report =
      runProgram({"pdftotext", "-layout", folder.file("shared--report"), "-"}, folder.path);
  EXPECT_NE(report.out.find("first 3000 of 3200 records"), std::string::npos) << report.out;
  r = run({"verify", "--records"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

#ifdef VELMO_SOURCE_DIR
// In Chinese the list's columns still line up: a Chinese character takes two columns of a
// terminal, and the captions are padded by the columns they take, not by their bytes.
TEST_F(ArchiveProgramTest, TheListsColumnsLineUpInChinese) {
  std::filesystem::copy_file(VELMO_SOURCE_DIR "/resources/SimpChinese.lng", folder.file("SimpChinese.lng"));
  const ProgramResult r = runConfigured({"list", "--limit", "1", "--archive", path},
                                        "[General]\r\nLanguage File = SimpChinese.lng\r\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string header = r.out.substr(0, r.out.find('\n'));
  // 编号 takes 4 columns of 6, 下载时间（UTC） 15 of 20: the logger's column starts at column 28,
  // as it does on the lines below, whose first two columns are digits and a UTC time.
  EXPECT_EQ(header.rfind("编号   下载时间（UTC）      记录仪", 0), 0u) << header;
  const std::string line = r.out.substr(header.size() + 1);
  EXPECT_EQ(line.substr(0, 28), "3      " + stored[2].downloadedUtc + " ") << line;
}
#endif

TEST_F(ArchiveProgramTest, VerifyAndExportRefuseARowChangedByHand) {
  ProgramResult r = run({"verify"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" 3 rows"), std::string::npos) << r.out;
  {
    RawSqlite raw(path);
    ASSERT_EQ(raw.run("DROP TRIGGER record_blocks_no_update"), "");
    ASSERT_EQ(raw.changePackedRecord(2, 3, [](RecordSet& r, std::size_t i) { r.channels[0][i] -= 5; }), "");
  }
  r = run({"verify"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.out.find("row 2 "), std::string::npos) << r.out;
  r = run({"export", "2", "--out", folder.file("two.txt")});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_FALSE(std::ifstream(folder.file("two.txt")).good());
}

TEST_F(ArchiveProgramTest, AFileThatIsNoArchiveCannotBeOpened) {
  std::ofstream(folder.file("junk.sqlite"))
      << "this is not a database, only text, long enough to look like one";
  for (const char* command : {"list", "verify"}) {
    const ProgramResult r = run({command, "--archive", folder.file("junk.sqlite")}, false);
    EXPECT_EQ(r.status, 2) << command << r.err;
  }
  // A local archive has nothing to send.
  EXPECT_EQ(run({"sync"}).status, 0);
}

// A local.ini that names a service libpq does not know: the program lists the local archive and
// says why, once.
TEST_F(ArchiveProgramTest, WithoutItsServerTheLocalArchiveIsListedAndSaidSo) {
  const std::string program = folder.file("velmo-archive");
  std::filesystem::copy_file(VELMO_ARCHIVE_PROGRAM, program);
  std::ofstream(folder.file("local.ini"), std::ios::binary)
      << "[Archive]\r\nDatabase = postgresql\r\nService = velmo-unknown\r\n";
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.path,
                                          "XDG_DATA_HOME=" + folder.file("data"),
                                          "QT_QPA_PLATFORM=offscreen"};
  addSanitizerOptions(environment);
  const ProgramResult r = runProgram({program, "list"}, folder.path, &environment);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string said = "velmo-archive: the server's service is not known (";
  EXPECT_EQ(r.err.rfind(said, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("velmo-unknown"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(said, 1), std::string::npos) << "said once: " << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "on one line: " << r.err;
}

// A path with no archive is an error of its own, and reading it makes nothing.
TEST_F(ArchiveProgramTest, NoArchiveAtThePathIsAnErrorAndNothingIsMade) {
  std::ofstream(folder.file("empty.sqlite")).flush();
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"a mistyped name", folder.file("archve.sqlite")},
      {"a folder that does not exist", folder.file("nowhere/archive.sqlite")},
      {"an empty file", folder.file("empty.sqlite")},
  };
  for (const auto& c : cases) {
    for (const char* command : {"verify", "list"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + command);
      const ProgramResult r = run({command, "--archive", c.path}, false);
      EXPECT_EQ(r.status, 9) << r.out << r.err;
      EXPECT_EQ(r.out.find("the chain holds"), std::string::npos) << r.out;
      EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder.file("archve.sqlite")));
  EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere")));
  EXPECT_EQ(std::filesystem::file_size(folder.file("empty.sqlite")), 0u);
}

// An auditor's copy, write-protected: list, export and verify read it and never write it, nor
// make a -wal or -shm file beside it (the folder is watched for any file written or made).
TEST_F(ArchiveProgramTest, AReadOnlyArchiveIsReadAndNeverWritten) {
  const std::string copy = folder.file("audit/archive.sqlite");
  std::filesystem::create_directory(folder.file("audit"));
  std::filesystem::copy_file(path, copy);
  const std::string before = readWhole(copy);
  const auto modified = std::filesystem::last_write_time(copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  std::filesystem::permissions(folder.file("audit"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.file("audit").c_str(),
                              IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO),
            0);
  ProgramResult r = run({"list", "--archive", copy}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(stored[2].recordsDigest.substr(0, 16)), std::string::npos) << r.out;
  r = run({"verify", "--archive", copy}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("the chain holds, 3 rows verified"), std::string::npos) << r.out;
  r = run({"export", "2", "--out", folder.file("two.csv"), "--csv", "--archive", copy}, false);
  EXPECT_EQ(r.status, 0) << r.err;
  char events[4096];
  std::string written;
  for (ssize_t n = read(watch, events, sizeof events); n > 0; n = read(watch, events, sizeof events))
    for (char* at = events; at < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      written += std::string(event->len > 0 ? event->name : "?") + " ";
      at += sizeof(inotify_event) + event->len;
    }
  close(watch);
  EXPECT_EQ(written, "") << "written or made in the archive's folder";
  std::filesystem::permissions(folder.file("audit"), std::filesystem::perms::owner_all);
  EXPECT_EQ(readWhole(copy), before);
  EXPECT_EQ(std::filesystem::last_write_time(copy), modified);
  EXPECT_EQ(std::filesystem::directory_iterator(folder.file("audit"))->path().filename(), "archive.sqlite");
}

TEST_F(ArchiveProgramTest, ADatabaseValueOfLocalIniThatIsNeitherIsAnError) {
  for (const char* value : {"postgres", "sqlite3"}) {
    SCOPED_TRACE(value);
    const ProgramResult r = runConfigured({"list"}, std::string("[Archive]\r\nDatabase = ") + value + "\r\n");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(std::string("Database = ") + value), std::string::npos) << r.err;
  }
}

// With the site's server: sync says what it sent (opening sends it already), no notice of the
// server's reaches standard error, and verify checks the local archive, the server and that
// the server holds every row the local archive marks sent.
TEST_F(ArchiveProgramTest, WithItsServerSyncAndVerifySayWhatTheyDid) {
  if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
  TestPostgresqlDatabase database;
  ASSERT_EQ(database.make(), "");
  ASSERT_EQ(database.writeServiceFile(folder.file("pg_service.conf")), "");
  const std::vector<std::string> service = {"PGSERVICEFILE=" + folder.file("pg_service.conf")};
  const std::string ini = "[Archive]\r\nDatabase = postgresql\r\n";
  std::string error;
  std::vector<ArchivedDownload> waiting;
  {
    auto local = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(local) << error;
    for (unsigned seed = 10; seed <= 11; ++seed) {
      ArchivedDownload d = sampleDownload(60, seed, "ROOM" + std::to_string(seed));
      ASSERT_TRUE(local->storeDownload(d, true, error)) << error;
      waiting.push_back(d);
    }
  }
  ProgramResult r = runConfigured({"sync"}, ini, service);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("2 sent to the server, 0 left to send"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "") << "nothing on standard error, no notice";
  r = runConfigured({"verify"}, ini, service);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("the server: the chain holds, 2 rows verified"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 of the 2 rows"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");

  // One INSERT into the local archive marks a download sent that the server never got.
  ArchivedDownload forged = sampleDownload(60, 12, "ROOM12");
  {
    auto local = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(local && local->storeDownload(forged, true, error)) << error;
    RawSqlite raw(path);
    ASSERT_TRUE(raw.ok());
    ASSERT_EQ(raw.run(QString("INSERT INTO sent (uuid, sent_utc) VALUES ('%1', '2027-01-01T00:00:00Z')")
                          .arg(QString::fromStdString(forged.uuid))),
              "");
  }
  r = runConfigured({"verify"}, ini, service);
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_NE(r.out.find("download " + std::to_string(forged.number) +
                       " of the local archive is marked sent, but the server does not hold it"),
            std::string::npos)
      << r.out;

  // A server that is not reached: the local archive alone is checked, and said so.
  std::ofstream(folder.file("nowhere.conf")) << "[velmo]\nhost=" << folder.file("no-socket") << "\n";
  r = runConfigured({"verify"}, ini, {"PGSERVICEFILE=" + folder.file("nowhere.conf")});
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_NE(r.err.find("only the local archive was checked"), std::string::npos) << r.err;
}

}  // namespace

#endif
