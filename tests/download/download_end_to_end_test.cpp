// SPDX-License-Identifier: GPL-3.0-or-later
// The downloader end to end: its own link without a window against the logger simulator,
// for every channel layout, a fault of each kind and every exit status; the file it writes
// loads in the monitor with the same records.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "archive/archive.h"
#include "core/datetime.h"
#include "download/download_fixture.h"
#include "files/data_files.h"
#include "model/device_table.h"
#include "model/records.h"
#include "platform/paths/paths.h"
#include "report/report_tools.h"
#include "support/pseudo_terminal.h"

namespace {

using DownloadEndToEndTest = DownloadTest;

int recordLines(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  return lines - 6;  // the six header lines
}

TEST_F(DownloadEndToEndTest, EveryChannelLayoutIsWrittenAndLoadsInTheMonitorWithTheSameRecords) {
  const struct {
    const char* code;
    int model;
  } cases[] = {{"53071", 1}, {"5341", 5}, {"53265", 18}, {"5356", 9}, {"5359", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    startSimulator({"--model", c.code, "--id", "ROOM7", "--records", "40", "--error-every", "7"});
    const std::string path = folder.file(std::string(c.code) + ".txt");
    const DownloadReport report = download({"--out", path});
    EXPECT_EQ(report.exit, DownloadExit::ok) << report.message;
    EXPECT_EQ(report.written, 40);
    EXPECT_EQ(report.records.model, c.model);
    const StoredRecords downloaded = StoredRecords::take(report.records.view());
    ASSERT_EQ(downloaded.times.size(), 40u);
    // Error records are among them, and must survive the file (a thermistor logger's error
    // count reads as its last valid count).
    bool errorRecord = false;
    for (const auto& channel : downloaded.tenths)
      errorRecord |= std::any_of(channel.begin(), channel.end(), [](long long t) { return t > 100000; });
    EXPECT_EQ(errorRecord, c.model != 1);
    EXPECT_EQ(recordLines(path), 40);
    EXPECT_NE(err.str().find("ID=ROOM7"), std::string::npos);
    EXPECT_NE(err.str().find(std::string("Model: ") + c.code), std::string::npos);
    EXPECT_NE(err.str().find("40 of 40 records"), std::string::npos);

    EXPECT_EQ(loadInMonitor(path), downloaded);
    sim.stop();
  }
}

}  // namespace

namespace {

TEST_F(DownloadEndToEndTest, AFaultOfEachKindEndsWithItsExitStatusAndKeepsWhatArrived) {
  const struct {
    std::vector<std::string> sim;
    std::vector<std::string> options;
    DownloadExit exit;
    int written;  // -1: no file
    const char* message;
  } cases[] = {
      {{"--fault", "garbled"}, {}, DownloadExit::ok, 30, "30 records written"},
      {{"--fault", "crlf"}, {}, DownloadExit::ok, 30, "30 records written"},
      {{"--fault", "unsolicited"}, {}, DownloadExit::ok, 30, "30 records written"},
      {{"--fault", "extra-records", "5"}, {}, DownloadExit::ok, 35, "35 records written"},
      {{"--fault", "late-stop", "5"}, {"--stop-after", "10"}, DownloadExit::ok, 10, "10 records written"},
      {{"--fault", "stop-early", "12"}, {}, DownloadExit::endedEarly, 12, "fell silent): 12 of 30 records"},
      {{"--fault", "unplug-after", "12"}, {}, DownloadExit::endedEarly, 12, "went away): 12 of 30 records"},
      {{"--fault", "no-answer"}, {}, DownloadExit::noLogger, -1, "no logger answered"},
      {{"--fault", "prompt-only"}, {}, DownloadExit::noLogger, -1, "no logger answered"},
      {{"--fault", "memory-junk"}, {}, DownloadExit::noLogger, -1, "did not complete its identification"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sim[1]);
    std::vector<std::string> args = {"--model", "5341", "--records", "30"};
    args.insert(args.end(), c.sim.begin(), c.sim.end());
    startSimulator(args);
    const std::string path = folder.file("out.txt");
    folder.remove("out.txt");
    std::vector<std::string> options = {"--out", path};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const DownloadReport report = download(options);
    EXPECT_EQ(report.exit, c.exit);
    EXPECT_NE(report.message.find(c.message), std::string::npos) << report.message;
    if (c.written < 0) {
      EXPECT_FALSE(folder.has("out.txt"));
    } else {
      EXPECT_EQ(report.written, c.written);
      EXPECT_EQ(recordLines(path), c.written);
    }
    sim.stop();
  }
}

// The trip report of a download: a download that ended early keeps its own status whatever
// the verdict, and its report says so beside the verdict; a report that cannot be written
// leaves the records written and says which file failed.
TEST_F(DownloadEndToEndTest, TheTripReportFollowsTheDownloadAndKeepsItsStatus) {
  const struct {
    const char* name;
    std::vector<std::string> sim;
    std::string report;
    DownloadExit exit;
    const char* verdictLine;  // nullptr: no report
    std::vector<std::string> options = {};
  } cases[] = {
      {"complete", {}, "trip.pdf", DownloadExit::verdictFail, "FAIL"},
      {"ended early",
       {"--fault", "stop-early", "12"},
       "trip.pdf",
       DownloadExit::endedEarly,
       "FAIL download ended early, first 12 of 30 records"},
      // A stopped download is no trip's verdict either, whatever the verdict says.
      {"stopped",
       {},
       "trip.pdf",
       DownloadExit::endedEarly,
       "FAIL first 15 of 30 records",
       {"--stop-after", "15"}},
      {"report not written", {}, "no-such-folder/trip.pdf", DownloadExit::writeFailed, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The model code with a version suffix: 5341V2.4.
    std::vector<std::string> args = {"--model", "5341",  "--version", "2.4",
                                     "--id",    "ROOM7", "--records", "30"};
    args.insert(args.end(), c.sim.begin(), c.sim.end());
    startSimulator(args);
    folder.remove("out.txt");
    folder.remove("trip.pdf");
    const std::string pdf = folder.file(c.report);
    std::vector<std::string> options = {"--out",   folder.file("out.txt"), "--report", pdf,
                                        "--limit", "t1=100..200"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const DownloadReport report = download(options);
    EXPECT_EQ(report.exit, c.exit) << report.message;
    EXPECT_GT(recordLines(folder.file("out.txt")), 0);
    if (c.verdictLine == nullptr) {
      EXPECT_FALSE(std::filesystem::exists(pdf));
      EXPECT_EQ(report.message.rfind(pdf + ": the trip report could not be written", 0), 0u)
          << report.message;
    } else {
      EXPECT_EQ(report.verdict, Verdict::fail);
      const auto pages = pdfPages(pdf, folder.path);
      ASSERT_FALSE(pages.empty());
      expectLinesInOrder(pages[0], {"Logger: ROOM7 Model: 5341, firmware 2.4", c.verdictLine});
    }
    sim.stop();
  }
}

// The records of a logger whose saved limits cannot be read are written, and its report is not:
// no verdict from limits that cannot be read, with a status of its own.
TEST_F(DownloadEndToEndTest, NoTripReportFromLimitsThatCannotBeRead) {
  folder.write("VelmoLimits.ini", "[ROOM7]\r\nUNIT = K\r\nT1_HIGH = 8\r\n");
  startSimulator({"--model", "5341", "--id", "ROOM7", "--records", "10"});
  const DownloadReport report =
      download({"--out", folder.file("out.txt"), "--report", folder.file("trip.pdf")});
  EXPECT_EQ(report.exit, DownloadExit::noProfile) << report.message;
  EXPECT_EQ(report.message, folder.file("trip.pdf") + ": no trip report: " + folder.file("VelmoLimits.ini") +
                                ", [ROOM7], UNIT: \"K\" is not C or F; 10 records written to " +
                                folder.file("out.txt"));
  EXPECT_EQ(recordLines(folder.file("out.txt")), 10);
  EXPECT_FALSE(folder.has("trip.pdf"));
}

TEST_F(DownloadEndToEndTest, APortThatCannotBeOpenedEndsWithItsOwnStatus) {
  // COM5 maps to a device that does not exist (the program folder's VelmoPorts.ini).
  const ParsedDownloadOptions parsed =
      parseDownloadOptions({"--port", "COM5", "--out", folder.file("x.txt")});
  ASSERT_EQ(parsed.error, "");
  const DownloadReport report = runDownload(parsed.options, err, out);
  EXPECT_EQ(report.exit, DownloadExit::noPort);
  EXPECT_EQ(report.message.rfind("COM5: ", 0), 0u) << report.message;
  EXPECT_FALSE(folder.has("x.txt"));
}

TEST_F(DownloadEndToEndTest, APathThatIsNoSerialDeviceSaysSo) {
  const ParsedDownloadOptions parsed = parseDownloadOptions({"--port", "/dev/null"});
  ASSERT_EQ(parsed.error, "");
  const DownloadReport report = runDownload(parsed.options, err, out);
  EXPECT_EQ(report.exit, DownloadExit::noPort);
  EXPECT_NE(report.message.find("/dev/null: This is not a serial device"), std::string::npos)
      << report.message;
}

TEST_F(DownloadEndToEndTest, AFileThatCannotBeWrittenLeavesNothingBehind) {
  startSimulator({"--model", "5341", "--records", "10"});
  const std::string path = folder.file("no-such-folder/out.txt");
  const DownloadReport report = download({"--out", path});
  EXPECT_EQ(report.exit, DownloadExit::writeFailed);
  EXPECT_NE(report.message.find(path), std::string::npos) << report.message;
  EXPECT_FALSE(std::filesystem::exists(folder.file("no-such-folder")));
}

// The name given may be a link (a "latest.txt" that a script points at the real file) or as
// long as a name may be: the records land in the file it names, and a link stays a link.
TEST_F(DownloadEndToEndTest, TheOutputNameLeadsToTheFileWritten) {
  namespace fs = std::filesystem;
  const std::string longest = std::string(251, 'r') + ".txt";
  fs::create_directory(folder.file("data"));
  std::ofstream(folder.file("data/real.txt")) << "yesterday's records\n";
  fs::create_symlink("data/real.txt", folder.file("latest.txt"));
  const struct {
    std::string out;
    std::string file;
  } cases[] = {{"latest.txt", "data/real.txt"}, {longest, longest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    startSimulator({"--model", "5341", "--records", "10"});
    const DownloadReport report = download({"--out", folder.file(c.out)});
    EXPECT_EQ(report.exit, DownloadExit::ok) << report.message;
    EXPECT_EQ(recordLines(folder.file(c.file)), 10);
    sim.stop();
  }
  EXPECT_TRUE(fs::is_symlink(folder.file("latest.txt")));
}

TEST_F(DownloadEndToEndTest, CsvHasAHeaderRowAndOneRowPerRecord) {
  startSimulator({"--model", "53265", "--id", "VAN2", "--records", "12", "--error-every", "5"});
  const std::string path = folder.file("out.csv");
  const DownloadReport report = download({"--out", path, "--csv"});
  ASSERT_EQ(report.exit, DownloadExit::ok) << report.message;
  std::ifstream in(path);
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0],
            "\xEF\xBB\xBFLogger,No.,Date and time,UTC offset,Temperature (°C),Humidity (%RH),Error codes\r");
  // The logger on every row, and each date and time with the PC's UTC offset beside it.
  const std::regex row(R"(VAN2,\d+,20\d\d-\d\d-\d\d \d\d:\d\d:\d\d,UTC[+-]\d\d:\d\d,.*\r)");
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(std::regex_match(rows[i], row)) << rows[i];
  EXPECT_EQ(rows[1].rfind("VAN2,1,", 0), 0u) << rows[1];
  // The fifth record carries an error code in place of one of its values.
  EXPECT_NE(rows[5].find(",,"), std::string::npos) << rows[5];
  EXPECT_NE(rows[5].find(",E0"), std::string::npos) << rows[5];
}

TEST_F(DownloadEndToEndTest, IdentifyPrintsTheMemoryLineAndDownloadsNothing) {
  startSimulator({"--model", "5359", "--id", "ROOM7", "--records", "25", "--rate", "90"});
  // A port number finds its device through VelmoPorts.ini of the program's folder.
  folder.mapPorts({{3, link}});
  const DownloadReport report =
      runDownload(parseDownloadOptions({"--port", "COM3", "--identify"}).options, err, out);
  EXPECT_EQ(report.exit, DownloadExit::ok) << report.message;
  EXPECT_EQ(out.str(), "75 Records, Rate=00:01:30, Unit=C\n");
  EXPECT_NE(err.str().find("ID=ROOM7"), std::string::npos);
  const std::vector<std::string> seen = commandsSeen();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "D"), 0);
  // Nothing was set on the logger: the archive notes nothing.
  std::string error;
  auto archive = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
  ASSERT_TRUE(archive) << error;
  EXPECT_TRUE(archive->events(error).empty()) << error;
}

TEST_F(DownloadEndToEndTest, SetClockSetsTheLoggersClockToThePcs) {
  // The program folder's clock stands at 2026-12-14 09:05:03; an old firmware counts its clock
  // within three-year blocks, and the user is told the time asked for either way.
  for (const char* version : {"2.4", "2.1", "2.2", "2.3"}) {
    SCOPED_TRACE(version);
    startSimulator({"--model", "5341", "--version", version});
    const DownloadReport report = download({"--set-clock"});
    EXPECT_EQ(report.exit, DownloadExit::ok) << report.message;
    EXPECT_EQ(report.message, "The logger's clock is set to 2026-12-14 09:05:03");
    std::ifstream log(folder.file("sim.log"));
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("clock set to 2026-12-14 09:05:03"), std::string::npos) << text;
    sim.stop();
  }
}

TEST_F(DownloadEndToEndTest, IdentifyWithSetClockPrintsTheMemoryLineAndSetsTheClock) {
  startSimulator({"--model", "5359", "--id", "ROOM7", "--records", "25", "--rate", "90"});
  const DownloadReport report = download({"--identify", "--set-clock"});
  EXPECT_EQ(report.exit, DownloadExit::ok) << report.message;
  EXPECT_EQ(out.str(), "75 Records, Rate=00:01:30, Unit=C\n");
  EXPECT_EQ(report.message, "The logger's clock is set to 2026-12-14 09:05:03");
  const std::vector<std::string> seen = commandsSeen();
  EXPECT_EQ(
      std::count_if(seen.begin(), seen.end(), [](const std::string& c) { return c.rfind("C ", 0) == 0; }), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "D"), 0);
  // The clock set is an event of the archive's chain, by this user, for this logger.
  std::string error;
  auto archive = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
  ASSERT_TRUE(archive) << error;
  const std::vector<ArchiveEvent> events = archive->events(error);
  ASSERT_EQ(events.size(), 1u) << error;
  EXPECT_EQ(events[0].kind, ArchiveEventKind::clockSet);
  EXPECT_EQ(events[0].loggerId, "ROOM7");
  EXPECT_EQ(events[0].payload.rfind("clock=2026-12-14T09:05:03", 0), 0u) << events[0].payload;
}

// An old firmware's records of the last days of 2029, read early in 2030: the simulator and the
// downloader share the one clock, and every record keeps its date.
TEST_F(DownloadEndToEndTest, OldFirmwareRecordsFromTheBlockBeforeKeepTheirDates) {
  folder.clock->set({2030, 1, 2, 9, 0, 0});
  startSimulator({"--model", "5341", "--version", "2.1", "--records", "40", "--rate", "3600", "--first-time",
                  "2029-12-30 22:00:00"});
  const std::string path = folder.file("across.txt");
  const DownloadReport report = download({"--out", path});
  ASSERT_EQ(report.exit, DownloadExit::ok) << report.message;
  const StoredRecords downloaded = StoredRecords::take(report.records.view());
  ASSERT_EQ(downloaded.times.size(), 40u);
  std::uint32_t first = 0;
  ASSERT_EQ(civil2CRtc(2029, 12, 30, 22, 0, 0, &first), 0);
  for (std::size_t i = 0; i < downloaded.times.size(); ++i)
    ASSERT_EQ(downloaded.times[i], first + 3600 * i) << "record " << i + 1;
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("    1  2029-12-30 22:00:00"), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find("   40  2030-01-01 13:00:00"), std::string::npos);
  EXPECT_EQ(loadInMonitor(path), downloaded);
}

TEST_F(DownloadEndToEndTest, APcClockOutsideTheLoggersDatesIsNotSent) {
  const struct {
    LocalTime now;
    const char* shown;
  } cases[] = {
      {{2068, 1, 19, 3, 14, 8}, "2068-01-19 03:14:08"},  // one second past the last the logger holds
      {{2090, 1, 1, 0, 0, 0}, "2090-01-01 00:00:00"},
      {{1999, 12, 31, 23, 59, 59}, "1999-12-31 23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    startSimulator({"--model", "5341"});
    folder.clock->set(c.now);
    const DownloadReport report = download({"--set-clock"});
    EXPECT_EQ(report.exit, DownloadExit::clockRefused);
    EXPECT_EQ(report.message, std::string("The PC's clock (") + c.shown +
                                  ") lies outside the dates the logger can hold, 2000-01-01 00:00:00 to "
                                  "2068-01-19 03:14:07: the clock is not set");
    const std::vector<std::string> seen = commandsSeen();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& cmd) { return cmd[0] == 'C'; }),
              0);
    // Nothing set, nothing noted.
    std::string error;
    auto archive = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
    ASSERT_TRUE(archive) << error;
    EXPECT_TRUE(archive->events(error).empty()) << error;
    sim.stop();
  }
}

TEST_F(DownloadEndToEndTest, RecordsPast2099LoadBackInTheMonitorAsWritten) {
  // The first record a few minutes before the turn of the century, a minute apart.
  startSimulator(
      {"--model", "5359", "--records", "40", "--rate", "60", "--first-time", "2099-12-31 23:50:00"});
  const std::string path = folder.file("century.txt");
  const DownloadReport report = download({"--out", path});
  ASSERT_EQ(report.exit, DownloadExit::ok) << report.message;
  const StoredRecords downloaded = StoredRecords::take(report.records.view());
  ASSERT_EQ(downloaded.times.size(), 40u);
  EXPECT_EQ(loadInMonitor(path), downloaded);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("   11  2100-01-01 00:00:00"), std::string::npos) << text;
}

}  // namespace

namespace {

// A logger that identifies itself and reports its memory but never acknowledges a new clock.
class ClockDeafLogger {
 public:
  ClockDeafLogger()
      : thread_([this] {
          std::string pending;
          while (!stop_) {
            pending += terminal.received();
            for (std::size_t cr; (cr = pending.find('\r')) != std::string::npos;) {
              const std::string command = pending.substr(0, cr);
              pending.erase(0, cr + 1);
              if (command == "I") terminal.send("i DEAF1 5341\r");
              if (command == "M") terminal.send("m 10 60 C 0000 0000\r");
              if (command == "t") terminal.send("t 0\r>\r");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~ClockDeafLogger() {
    stop_ = true;
    thread_.join();
  }

  PseudoTerminal terminal;

 private:
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST_F(DownloadEndToEndTest, AClockTheLoggerDoesNotAcknowledgeEndsWithItsOwnStatus) {
  ClockDeafLogger logger;
  ASSERT_TRUE(logger.terminal.ok());
  link = logger.terminal.slavePath();
  const DownloadReport report = download({"--set-clock"});
  EXPECT_EQ(report.exit, DownloadExit::clockRefused);
  EXPECT_EQ(report.message, link + ": the logger did not acknowledge the new clock");
}

}  // namespace
