// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-download as a program: no display, the exit status, the help text and the messages of
// the language file.

#include <gtest/gtest.h>

#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "archive/archive_schema.h"
#include "archive/archive_thread.h"
#include "download/download_fixture.h"
#include "download/download_texts.h"
#include "i18n/local_settings.h"
#include "platform/clock/clock.h"
#include "platform/ini/ini.h"
#include "support/program_run.h"
#include "support/sanitizer_environment.h"
#include "support/test_databases.h"
#include "support/wait_until.h"
#include "trip/excursions.h"

namespace {

using ProgramResult = ProgramRun;

// The number of "Archived as download <number>" in a program's messages; 0 without it.
long long archivedNumber(const std::string& messages) {
  const std::string said = "Archived as download ";
  const std::size_t at = messages.find(said);
  if (at == std::string::npos) return 0;
  long long number = 0;
  const char* first = messages.data() + at + said.size();
  std::from_chars(first, messages.data() + messages.size(), number);
  return number;
}

class DownloadProgramTest : public DownloadTest {
 protected:
  using Started = StartedProgram;

  // The programs this starts read the system's clock: the simulator reads the same one.
  void SetUp() override { SetClockProvider(nullptr); }

  // Starts the program with no display of any kind in its environment; `environment` adds to
  // it. Its output goes to files named after `name`.
  Started start(std::vector<std::string> args, const std::string& program = VELMO_DOWNLOAD_PROGRAM,
                const std::vector<std::string>& environment = {}, const std::string& name = "") {
    args.insert(args.begin(), program);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder.path};
    env.insert(env.end(), environment.begin(), environment.end());
    addSanitizerOptions(env);
    return startProgram(std::move(args), folder.path, &env, "program" + name);
  }

  static ProgramResult finish(const Started& started) { return finishProgram(started); }

  ProgramResult runProgram(std::vector<std::string> args,
                           const std::string& program = VELMO_DOWNLOAD_PROGRAM) {
    return finish(start(std::move(args), program));
  }
};

TEST_F(DownloadProgramTest, DownloadsWithoutAnyDisplay) {
  startSimulator({"--model", "5356", "--id", "ROOM7", "--records", "20"});
  const std::string path = folder.file("room7.txt");
  const ProgramResult r = runProgram({"--port", link, "--out", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ID=ROOM7"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("20 records written to " + path), std::string::npos) << r.err;
  EXPECT_NE(readWhole(path).find("Total_Records= 40"), std::string::npos);
}

// With --report the trip report is written beside the records, painted without a display;
// a failing verdict has its own exit status.
TEST_F(DownloadProgramTest, WritesTheTripReportAndItsVerdictSetsTheExitStatus) {
  const struct {
    const char* limit;
    int status;
    const char* verdict;
  } cases[] = {{"t1=-100..100", 0, "PASS"}, {"t1=100..200", 7, "FAIL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    startSimulator({"--model", "5341", "--id", "ROOM7", "--records", "30"});
    const std::string path = folder.file("room7.txt");
    const std::string pdf = folder.file(std::string(c.verdict) + ".pdf");
    const ProgramResult r = runProgram({"--port", link, "--out", path, "--report", pdf, "--limit", c.limit});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find("30 records written to " + path + "; trip report " + pdf + ": " + c.verdict),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readWhole(pdf).rfind("%PDF-", 0), 0u);
    EXPECT_NE(readWhole(path).find("ID= ROOM7"), std::string::npos);
    sim.stop();
  }
}

// A report over records it cannot judge, or written over the records themselves, is refused
// as a wrong command line before anything is written; records without one valid value give
// NO DATA with a status of its own.
TEST_F(DownloadProgramTest, TheReportRefusesWhatItCannotJudgeAndSaysNoDataWithItsOwnStatus) {
  folder.write("dead.values", "E3\nE3\nE3\nE3\nE3\nE3\n");
  const struct {
    const char* name;
    std::vector<std::string> sim;
    std::vector<std::string> options;  // after --port
    int status;
    const char* message;
    bool recordsWritten;
  } cases[] = {
      {"one file",
       {},
       {"--out", "same.txt", "--report", "same.txt"},
       1,
       "--out and --report name one file",
       false},
      {"one file by another path",
       {},
       {"--out", "same.txt", "--report", "./same.txt"},
       1,
       "name one file",
       false},
      {"humidity on a temperature logger",
       {},
       {"--out", "same.txt", "--report", "r.pdf", "--limit", "rh=..60"},
       1,
       "velmo-download: --limit rh=..60: the logger's model 5341 has no channel rh",
       false},
      {"allowance on a channel the logger lacks",
       {},
       {"--out", "same.txt", "--report", "r.pdf", "--allowance", "t2=5"},
       1,
       "velmo-download: --allowance t2=5: the logger's model 5341 has no channel t2",
       false},
      {"every record an error",
       {"--values", "dead.values"},
       {"--out", "same.txt", "--report", "r.pdf", "--limit", "t1=2..8"},
       8,
       "6 records written to same.txt; trip report r.pdf: NO DATA",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> logger = {"--model", "5341", "--id", "ROOM7"};
    if (c.sim.empty()) logger.insert(logger.end(), {"--records", "6"});
    for (const std::string& option : c.sim)
      logger.push_back(option == "dead.values" ? folder.file(option) : option);
    startSimulator(logger);
    std::vector<std::string> args = {"--port", link};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult r = runProgram(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(folder.has("same.txt"), c.recordsWritten);
    EXPECT_EQ(folder.has("r.pdf"), c.recordsWritten);
    folder.remove("same.txt");
    folder.remove("r.pdf");
    sim.stop();
  }
}

TEST_F(DownloadProgramTest, ExitStatusAndOneLineOfEachFailure) {
  const ProgramResult usage = runProgram({"--port", "COM1", "--baud", "fast"});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.err, "velmo-download: --baud takes a line speed such as 9600\n");

  const ProgramResult noPort = runProgram({"--port", folder.file("no-such-device"), "--quiet"});
  EXPECT_EQ(noPort.status, 2);
  EXPECT_EQ(std::count(noPort.err.begin(), noPort.err.end(), '\n'), 1) << noPort.err;

  const ProgramResult help = runProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, downloadHelpText());
}

TEST_F(DownloadProgramTest, MessagesComeFromTheLanguageFileWithEnglishDefaults) {
  const std::string lng = folder.file("Test.lng");
  folder.write("Test.lng", "[Download]\r\nWritten = %2 <- %1\r\n");
  std::strcpy(langFilePath, lng.c_str());
  loadDownloadTexts();
  EXPECT_EQ(downloadText("Written", "%1 records written to %2", {"12", "a.txt"}), "a.txt <- 12");
  EXPECT_EQ(downloadText("NoLogger", "%1: no logger answered", {"COM3"}), "COM3: no logger answered");
  langFilePath[0] = '\0';
  loadDownloadTexts();
  EXPECT_EQ(downloadText("Written", "%1 records written to %2", {"12", "a.txt"}),
            "12 records written to a.txt");
}

#if defined(VELMO_REPORT_PROGRAM) && defined(VELMO_ARCHIVE_PROGRAM)
// Each program as cron runs it: a minimal PATH, HOME, SHELL and LOGNAME, no display and no
// XDG_RUNTIME_DIR (the environment is replaced, so the one this test runs with is not passed
// on). What did not fail says nothing on standard error (velmo-report's line of a passing report
// goes to standard output), and velmo-download --quiet says nothing at all; a FAIL says so.
TEST_F(DownloadProgramTest, ACronRunSaysNothingOnStandardErrorUnlessSomethingFailed) {
  // Copies beside the folder's local.ini, so that the archive is the folder's.
  for (const char* p : {VELMO_DOWNLOAD_PROGRAM, VELMO_REPORT_PROGRAM, VELMO_ARCHIVE_PROGRAM})
    std::filesystem::copy_file(p, folder.file(std::filesystem::path(p).filename()));
  const std::vector<std::string> cron = {
      "SHELL=/bin/sh", "LOGNAME=" + std::string(getenv("LOGNAME") ? getenv("LOGNAME") : "root")};
  // Started here so that the cases know its link; started again for each download.
  startSimulator({"--model", "5341", "--id", "ROOM7", "--records", "8"});
  const auto run = [&](const std::string& program, const std::vector<std::string>& args) {
    return finish(start(args, folder.file(program), cron));
  };
  const struct {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* out;  // nullptr: not checked
    const char* err;
  } cases[] = {
      {"velmo-download",
       {"--port", link, "--quiet", "--out", "a.txt", "--report", "a.pdf", "--limit", "t1=-100..100"},
       0,
       "",
       ""},
      {"velmo-download", {"--port", link, "--quiet", "--csv", "--out", "a.csv"}, 0, "", ""},
      {"velmo-report",
       {"a.txt", "--out", "b.pdf", "--limit", "t1=-100..100"},
       0,
       "Trip report written to b.pdf: PASS\n",
       ""},
      {"velmo-archive", {"list"}, 0, nullptr, ""},
      {"velmo-archive", {"verify"}, 0, nullptr, ""},
      {"velmo-archive", {"export", "1", "--out", "d.txt"}, 0, "Download 1 written to d.txt\n", ""},
      {"velmo-archive",
       {"export", "1", "--out", "d.pdf", "--report"},
       0,
       "Download 1 written to d.pdf\n",
       ""},
      {"velmo-report",
       {"a.txt", "--out", "c.pdf", "--limit", "t1=100..200"},
       7,
       "",
       "Trip report written to c.pdf: FAIL\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
    if (std::string(c.program) == "velmo-download") {
      sim.stop();
      startSimulator({"--model", "5341", "--id", "ROOM7", "--records", "8"});
    }
    const ProgramResult r = run(c.program, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.out != nullptr) {
      EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(readWhole(folder.file("a.pdf")).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(readWhole(folder.file("b.pdf")).rfind("%PDF-", 0), 0u);
}
#endif

// A copy of the program in a folder whose local.ini names the Chinese language file: its
// help is the Chinese one, every part of it from the language file.
TEST_F(DownloadProgramTest, HelpFollowsTheLanguageFileOfLocalIni) {
  SetProjectDirOverride("");
  const std::string shipped = MakePathname(GetProjectDir(), "SimpChinese.lng");
  SetProjectDirOverride(folder.path);
  const std::string program = folder.file("velmo-download");
  std::filesystem::copy_file(VELMO_DOWNLOAD_PROGRAM, program);
  std::filesystem::copy_file(shipped, folder.file("SimpChinese.lng"));
  folder.write("local.ini",
               "[General]\r\nLanguage File = SimpChinese.lng\r\n[TableProcess]\r\ndefaultHigh = 30\r\n");

  const ProgramResult help = runProgram({"--help"}, program);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--port PORT", "--baud N", "--out FILE", "--csv", "--stop-after N", "--quiet",
                             "--identify", "--set-clock", "--report FILE"})
    EXPECT_NE(help.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
  for (int code = 0; code <= 9; ++code)
    EXPECT_NE(help.out.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;

  // Each text of the help, its first line at least, as the Chinese file gives it.
  IniText ini = Ini_New(0);
  ASSERT_EQ(Ini_ReadFromFile(ini, shipped), 0);
  int helpTexts = 0;
  for (int n = 1; n <= Ini_NumberOfItems(ini, "Download"); ++n) {
    std::string key;
    const char* value = nullptr;
    if (Ini_NthItemName(ini, "Download", n, key) != 1 || key.rfind("Help", 0) != 0) continue;
    ASSERT_EQ(Ini_GetPointerToRawString(ini, "Download", key, &value), 1);
    const std::string text = value;
    EXPECT_NE(help.out.find(text.substr(0, text.find("\\n"))), std::string::npos) << key;
    ++helpTexts;
  }
  Ini_Dispose(ini);
  EXPECT_GT(helpTexts, 0);
  EXPECT_EQ(help.out.find("Usage:"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("Exit status:"), std::string::npos) << help.out;
}

// A server whose archive its owner has not set up refuses the download, also under --quiet:
// the program says so and names the owner's command, and the download waits on this PC.
TEST_F(DownloadProgramTest, AServerWithoutItsArchiveRefusesAndTheDownloadWaitsOnThisPC) {
  if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
  TestPostgresqlDatabase database;
  ASSERT_EQ(database.makeEmpty(), "");
  const std::string program = folder.file("velmo-download");
  std::filesystem::copy_file(VELMO_DOWNLOAD_PROGRAM, program);
  std::string ini = readWhole(folder.file("local.ini"));
  const std::size_t sqlite = ini.find("Database = sqlite");
  ASSERT_NE(sqlite, std::string::npos) << "the shipped local.ini names its archive otherwise";
  folder.write("local.ini", ini.replace(sqlite, 17, "Database = postgresql"));
  ASSERT_EQ(database.writeServiceFile(folder.file("pg_service.conf")), "");
  startSimulator({"--model", "5359", "--id", "ROOM3", "--records", "60"});
  const ProgramResult r = finish(start({"--port", link, "--quiet", "--out", folder.file("room3.txt")},
                                       program, {"PGSERVICEFILE=" + folder.file("pg_service.conf")}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Archived locally as download 1: the server refused it"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("velmo-archive init --writer " + database.writer()), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cannot be reached"), std::string::npos) << r.err;
  std::string error;
  const std::unique_ptr<ArchiveDb> local = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
  ASSERT_TRUE(local) << error;
  EXPECT_EQ(local->unsent(error).size(), 1u) << error;
}

// Two downloaders, each reading a logger of its own, store into one PostgreSQL archive at once
// as the PCs' role (its owner set it up first): both downloads are there whole, as their files
// hold them, and the chain holds.
TEST_F(DownloadProgramTest, TwoProgramsStoreIntoOnePostgresqlArchiveAtOnce) {
  if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
  TestPostgresqlDatabase database;
  ASSERT_EQ(database.make(), "");
  // A copy of the program whose local.ini names the server; its service is the test's database.
  const std::string program = folder.file("velmo-download");
  std::filesystem::copy_file(VELMO_DOWNLOAD_PROGRAM, program);
  std::string ini = readWhole(folder.file("local.ini"));
  const std::size_t sqlite = ini.find("Database = sqlite");
  ASSERT_NE(sqlite, std::string::npos) << "the shipped local.ini names its archive otherwise";
  folder.write("local.ini", ini.replace(sqlite, 17, "Database = postgresql"));
  ASSERT_EQ(database.writeServiceFile(folder.file("pg_service.conf")), "");
  const std::vector<std::string> environment = {"PGSERVICEFILE=" + folder.file("pg_service.conf")};

  // Loggers of the same model and size, so that both downloads end and store about together;
  // their records differ.
  constexpr int kRecords = 1500;
  const struct {
    const char* id;
    const char* errorEvery;
    const char* firstTime;
  } loggers[] = {{"ROOM1", "7", "2026-03-01 00:00:00"}, {"ROOM2", "11", "2026-03-02 12:00:00"}};
  LoggerSimProcess second;
  startSimulator({"--model", "5359", "--id", loggers[0].id, "--records", std::to_string(kRecords),
                  "--error-every", loggers[0].errorEvery, "--first-time", loggers[0].firstTime});
  const std::string secondLink = folder.file("logger2");
  ASSERT_TRUE(second.start(
      secondLink,
      {"--model", "5359", "--id", loggers[1].id, "--records", std::to_string(kRecords), "--error-every",
       loggers[1].errorEvery, "--first-time", loggers[1].firstTime, "--baud", "115200"},
      folder.file("sim2.log")));
  const std::string links[] = {link, secondLink};
  std::vector<Started> started;
  for (int i = 0; i < 2; ++i)
    started.push_back(start({"--port", links[i], "--out", folder.file(std::string(loggers[i].id) + ".txt")},
                            program, environment, loggers[i].id));
  std::map<std::string, long long> numbers;  // per logger, the download's number it was told
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(loggers[i].id);
    const ProgramResult r = finish(started[i]);
    EXPECT_EQ(r.status, 0) << r.err;
    numbers[loggers[i].id] = archivedNumber(r.err);
    EXPECT_GT(numbers[loggers[i].id], 0) << "not archived on the server: " << r.err;
  }
  second.stop();

  std::string error;
  const std::unique_ptr<ArchiveDb> server =
      ArchiveDb::openPostgresql("service=velmo", database.name(), error);
  ASSERT_TRUE(server) << error;
  const ArchiveCheck check = server->verify(error);
  EXPECT_TRUE(check.ok) << check.brokenTable << " row " << check.brokenRow << ": " << check.what << error;
  EXPECT_EQ(check.rows, 2);
  const std::vector<ArchiveListEntry> listed = server->list({}, error);
  ASSERT_EQ(listed.size(), 2u) << error;
  loadDownloadLanguage();  // local.ini's date order, for reading the files back
  // The monitor that loads the files back notes it in the same archive, as this PC's role.
  const std::string serviceFile = testEnvironment("PGSERVICEFILE");
  setenv("PGSERVICEFILE", folder.file("pg_service.conf").c_str(), 1);
  for (const ArchiveListEntry& entry : listed) {
    SCOPED_TRACE(entry.loggerId);
    EXPECT_EQ(entry.number, numbers[entry.loggerId]);
    EXPECT_EQ(entry.outcome, ArchiveOutcome::complete);
    EXPECT_EQ(entry.recordsAnnounced, kRecords);
    EXPECT_EQ(entry.recordsReceived, kRecords);
    EXPECT_FALSE(entry.unsent);
    const std::optional<ArchivedDownload> whole = server->load(entry.number, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->records.count(), kRecords);
    EXPECT_EQ(recordsDigest(whole->records.view()), entry.recordsDigest);
    const std::optional<StoredRecords> file = loadInMonitor(folder.file(entry.loggerId + ".txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, StoredRecords::take(whole->records.view())) << "the archive holds what the file holds";
  }
  EXPECT_NE(listed[0].recordsDigest, listed[1].recordsDigest);
  finishArchiveWork();
  setenv("PGSERVICEFILE", serviceFile.c_str(), 1);
  // This PC holds its own copy of both, and nothing waits on it to be sent.
  ASSERT_TRUE(folder.has("archive.sqlite")) << "the programs keep their local archive beside them";
  const std::unique_ptr<ArchiveDb> local = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
  ASSERT_TRUE(local) << error;
  EXPECT_TRUE(local->unsent(error).empty()) << error;
  std::set<std::string> kept;
  for (const ArchiveListEntry& entry : local->list({}, error)) kept.insert(entry.uuid);
  EXPECT_EQ(kept, (std::set<std::string>{listed[0].uuid, listed[1].uuid})) << error;
}

// Another session holds the server's archive lock (a PC gone from the network mid-store): the
// download goes to the local archive first, then to its file, and only then waits on the server.
// Killed in that wait, it leaves both, and it is sent once later.
TEST_F(DownloadProgramTest, KilledWhileItWaitsOnTheServerItLeavesItsFileAndTheLocalArchive) {
  if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
  TestPostgresqlDatabase database;
  ASSERT_EQ(database.make(), "");
  const std::string program = folder.file("velmo-download");
  std::filesystem::copy_file(VELMO_DOWNLOAD_PROGRAM, program);
  std::string ini = readWhole(folder.file("local.ini"));
  const std::size_t sqlite = ini.find("Database = sqlite");
  ASSERT_NE(sqlite, std::string::npos) << "the shipped local.ini names its archive otherwise";
  folder.write("local.ini", ini.replace(sqlite, 17, "Database = postgresql"));
  ASSERT_EQ(database.writeServiceFile(folder.file("pg_service.conf")), "");
  RawPostgresql holder(database.name());
  ASSERT_TRUE(holder.ok()) << holder.error();
  ASSERT_EQ(holder.run("BEGIN"), "");
  ASSERT_EQ(holder.run(QString("SELECT pg_advisory_xact_lock(%1)").arg(kArchiveLockKey)), "");

  startSimulator({"--model", "5356", "--id", "ROOM7", "--records", "300"});
  const std::string path = folder.file("room7.txt");
  const Started started =
      start({"--port", link, "--out", path}, program, {"PGSERVICEFILE=" + folder.file("pg_service.conf")});
  ASSERT_GT(started.pid, 0);
  // Killed the moment it waits for the lock.
  RawPostgresql watcher(database.name());
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  const QString waiting =
      "SELECT COUNT(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database WHERE d.datname = "
      "current_database() AND l.locktype = 'advisory' AND NOT l.granted";
  // What it left when it did not wait is said by the checks below.
  waitUntil([&] { return watcher.value(waiting).toInt() > 0; }, 60000);
  kill(started.pid, SIGKILL);
  const ProgramResult r = finish(started);
  ASSERT_EQ(r.status, 128 + SIGKILL) << "it ended before it waited on the server: " << r.err;
  ASSERT_TRUE(folder.has("room7.txt")) << "no file while it waits on the server: " << r.err;

  std::string error;
  std::string uuid;
  {
    const std::unique_ptr<ArchiveDb> local = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
    ASSERT_TRUE(local) << error;
    const std::vector<ArchiveListEntry> kept = local->list({}, error);
    ASSERT_EQ(kept.size(), 1u) << error;
    EXPECT_TRUE(kept[0].unsent);
    uuid = kept[0].uuid;
    const std::optional<ArchivedDownload> whole = local->load(kept[0].number, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->records.count(), 300);
    EXPECT_NE(readWhole(path).find("ID= ROOM7"), std::string::npos);
  }
  ASSERT_EQ(holder.run("ROLLBACK"), "");
  // Sent once by the next run that opens the archive, and not again by the one after.
  for (int sent : {1, 0}) {
    std::unique_ptr<Archive> archive = Archive::open(database.settings(folder.file("archive.sqlite")), error);
    ASSERT_TRUE(archive && archive->server()) << error;
    EXPECT_EQ(archive->sentWhenOpened(), sent) << archive->serverError();
    const std::vector<ArchiveListEntry> onServer = archive->server()->list({}, error);
    ASSERT_EQ(onServer.size(), 1u) << error;
    EXPECT_EQ(onServer[0].uuid, uuid);
  }
}

// A service that libpq does not know is a fault of local.ini or the service file: said on
// every run, also under --quiet, while the download is kept locally and written.
TEST_F(DownloadProgramTest, AServiceLibpqDoesNotKnowIsSaidAlsoUnderQuiet) {
  const std::string program = folder.file("velmo-download");
  std::filesystem::copy_file(VELMO_DOWNLOAD_PROGRAM, program);
  std::string ini = readWhole(folder.file("local.ini"));
  const std::size_t sqlite = ini.find("Database = sqlite");
  ASSERT_NE(sqlite, std::string::npos) << "the shipped local.ini names its archive otherwise";
  folder.write("local.ini", ini.replace(sqlite, 17, "Database = postgresql\r\nService = velmo-unknown"));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    startSimulator({"--model", "5356", "--id", "ROOM7", "--records", "20"});
    const std::string path = folder.file("room7-" + std::to_string(run) + ".txt");
    const ProgramResult r = finish(start({"--port", link, "--out", path, "--quiet"}, program));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(folder.has("room7-" + std::to_string(run) + ".txt"));
    EXPECT_NE(r.err.find("the server's service is not known"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("velmo-unknown"), std::string::npos) << r.err;
    sim.stop();
  }
}

}  // namespace
