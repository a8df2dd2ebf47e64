// SPDX-License-Identifier: GPL-3.0-or-later
// The link end to end: the monitor started against the logger simulator on a
// pseudo-terminal, through the real serial layer, with the timer ticks driven here.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "link/simulated_link_fixture.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/serial/rs232.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "support/logger_sim_process.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"
#include "support/test_databases.h"
#include "support/wait_until.h"
#include "trip/excursions.h"
#include "views/views_state.h"

namespace {

class LinkEndToEndTest : public SimulatedLinkTest {
 protected:
  void startWith(std::vector<std::string> args) { startSimulator(std::move(args)); }

  bool handshakeDone() const { return monitorLink.handshake().complete(); }

  std::string statusLine() const {
    std::string s;
    GetCtrlVal(idMonitor, mainctl::kStatusLine, s);
    return s;
  }

  // The message a finished flow leaves on the status line: the standing reminders replace it on
  // ticks whose count modulo 16 is 3.
  static std::string shownAfter(const std::string& message) {
    if (monitorLink.ticksCounted() % 16 != 3) return message;
    if (linkState.gFlag & kFlagUnsaved) return warn3;
    if (!monitorLink.handshake().identified) return warn2;
    return message;
  }

  // Every dialog shown so far, as "title / text".
  std::vector<std::string> popUps() const {
    std::vector<std::string> out;
    for (const ScriptedDialogs::Record& r : folder.dialogs->records) out.push_back(r.title + " / " + r.text);
    return out;
  }
  // The warning of a download that ended early; `counts` the records that arrived of those
  // announced, where the logger announced any.
  static std::vector<std::string> earlyEndPopUp(const std::string& counts = "") {
    return {std::string(warn11) + " / " + warn8 + (counts.empty() ? "" : "\n" + counts)};
  }

  static int chartPlots() {
    int count = 0;
    GetGraphPlotCount(idMonitor, mainctl::kChart, count);
    return count;
  }

  void download() {
    FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
    ASSERT_TRUE(tickUntil([] { return !monitorLink.downloading(); }, 3000));
  }
};

TEST_F(LinkEndToEndTest, HandshakeIdentifiesTheLoggerAndShowsItsMemory) {
  startWith({"--model", "5359", "--id", "ROOM7", "--records", "1000", "--rate", "60", "--baud", "115200"});
  ASSERT_TRUE(tickUntil([this] { return handshakeDone(); }, 40));
  EXPECT_STREQ(replyFields.eId, "ROOM7");
  EXPECT_EQ(currDeviceId, 10);
  EXPECT_EQ(replyFields.eLength, 3000);
  std::string id, memory;
  GetCtrlVal(idMonitor, mainctl::kIdText, id);
  GetCtrlVal(idMonitor, mainctl::kMemoryStatus, memory);
  EXPECT_EQ(id, "ID=ROOM7");
  EXPECT_EQ(memory.rfind("3000 ", 0), 0u) << memory;
  const std::vector<std::string> seen = commandsSeen();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], "I");
  EXPECT_EQ(seen[1], "M");
  EXPECT_EQ(seen[2], "t");
  int dimmed = 1;
  GetCtrlAttribute(idMonitor, mainctl::kSetLogger, ATTR_DIMMED, dimmed);
  EXPECT_EQ(dimmed, 0) << "an enabled logger enables the logger commands";
}

TEST_F(LinkEndToEndTest, CompleteDownloadsOfEveryRecordSizeEndWithoutWarning) {
  const struct {
    const char* model;
    int values;
  } cases[] = {{"5341", 1}, {"5356", 2}, {"5359", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    resetProgramState();
    startWith({"--model", c.model, "--records", "250", "--baud", "1000000"});
    download();
    EXPECT_EQ(replyFields.eLength, 250 * c.values);
    EXPECT_EQ(loggedData.loggedLength, 250);
    EXPECT_EQ(statusLine(), shownAfter(msg3));
    EXPECT_EQ(popUps(), std::vector<std::string>{});
    EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
    EXPECT_GT(chartPlots(), 0);
    stopLinkLayer();
    ProcessSystemEvents();
    sim.stop();
  }
}

TEST_F(LinkEndToEndTest, FullMemoryOfAThreeChannelLoggerDownloadsWhole) {
  startWith({"--model", "5359", "--records", "5333", "--baud", "1000000", "--error-every", "500"});
  download();
  EXPECT_EQ(loggedData.loggedLength, 5333);
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  // The standing reminder of unsaved records may already have replaced the message.
  EXPECT_TRUE(statusLine() == msg3 || statusLine() == warn3) << statusLine();
  EXPECT_TRUE(folder.dialogs->records.empty()) << "a complete download asks nothing";
  EXPECT_EQ(loggedData.rtcPtr[0], replyFields.eSampleTime);
  EXPECT_EQ(loggedData.rtcPtr[5332],
            replyFields.eSampleTime + 5332u * static_cast<unsigned>(replyFields.eSampleRate));
  int errors = 0;
  for (const double* channel : {loggedData.vTemPtr, loggedData.vTem2Ptr, loggedData.vRhPtr})
    for (int i = 0; i < 5333; ++i) errors += channel[i] > kAbsentChannel;
  EXPECT_GE(errors, 10) << "error codes arrive as errors";
  const std::vector<std::string> seen = commandsSeen();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "D"), 1);

  // Archived as it ended, nobody having saved anything: the records whole, with their digest.
  finishArchiveWork();
  std::string error;
  std::unique_ptr<ArchiveDb> archive = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
  ASSERT_TRUE(archive) << error;
  const std::vector<ArchiveListEntry> stored = archive->list({}, error);
  ASSERT_EQ(stored.size(), 1u) << error;
  EXPECT_EQ(stored[0].loggerId, replyFields.eId);
  EXPECT_EQ(stored[0].recordsReceived, 5333);
  EXPECT_EQ(stored[0].outcome, ArchiveOutcome::complete);
  EXPECT_EQ(stored[0].recordsDigest, recordsDigest(storedRecords()));
  EXPECT_TRUE(archive->verify(error).ok) << error;
}

// A server that answers and refuses the download (here: no archive set up on it) is said to
// refuse, with its owner's command, and the download is kept on this PC.
TEST_F(LinkEndToEndTest, APostgresqlServerThatRefusesTheDownloadIsSaidToRefuse) {
  if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
  TestPostgresqlDatabase database;
  ASSERT_EQ(database.makeEmpty(), "");
  ASSERT_EQ(database.writeServiceFile(folder.file("pg_service.conf")), "");
  const std::string serviceFile = testEnvironment("PGSERVICEFILE");
  setenv("PGSERVICEFILE", folder.file("pg_service.conf").c_str(), 1);
  std::ifstream in(folder.file("local.ini"), std::ios::binary);
  std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = ini.find("Database = sqlite\r\n");
  ASSERT_NE(at, std::string::npos) << "the shipped local.ini names its archive otherwise";
  folder.write("local.ini", ini.replace(at, 17, "Database = postgresql"));

  startWith({"--model", "5359", "--records", "100", "--baud", "1000000"});
  download();
  finishArchiveWork();
  ProcessSystemEvents();
  setenv("PGSERVICEFILE", serviceFile.c_str(), 1);
  const std::string said = statusLine();
  EXPECT_EQ(said.rfind("The archive server refused the download (", 0), 0u) << said;
  EXPECT_NE(said.find("velmo-archive init --writer " + database.writer()), std::string::npos) << said;
  std::string error;
  std::unique_ptr<ArchiveDb> local = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
  ASSERT_TRUE(local) << error;
  EXPECT_EQ(local->unsent(error).size(), 1u) << error;
}

TEST_F(LinkEndToEndTest, ThermistorLoggerRecordsBecomeTemperatures) {
  startWith({"--model", "5302", "--records", "200", "--baud", "1000000"});
  download();
  ASSERT_EQ(loggedData.loggedLength, 200);
  for (int i = 0; i < 200; ++i) {
    EXPECT_GT(loggedData.vTemPtr[i], -40.0) << i;
    EXPECT_LT(loggedData.vTemPtr[i], 90.0) << i;
    EXPECT_DOUBLE_EQ(loggedData.vTemPtr[i] * 10.0, std::round(loggedData.vTemPtr[i] * 10.0)) << "one decimal";
  }
}

TEST_F(LinkEndToEndTest, StopDuringADownloadSendsQuitUntilTheStopPhaseEnds) {
  startWith({"--model", "5356", "--records", "8000", "--baud", "38400"});
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  ASSERT_TRUE(tickUntil([] { return loggedData.loggedLength > 20; }, 400));
  FireCtrlEvent(idMonitor, mainctl::kEnd, EVENT_COMMIT);
  EXPECT_TRUE(monitorLink.stopping());
  const int atStop = loggedData.loggedLength;
  ASSERT_TRUE(tickUntil([] { return !monitorLink.downloading(); }, 400));
  // A stop is no failure: what arrived is kept and drawn, without a pop-up.
  EXPECT_EQ(statusLine(), shownAfter(msg3));
  EXPECT_EQ(popUps(), std::vector<std::string>{});
  EXPECT_GE(loggedData.loggedLength, atStop);
  EXPECT_LT(loggedData.loggedLength, atStop + 10) << "records after the stop are not stored";
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  EXPECT_GT(chartPlots(), 0);
  ASSERT_TRUE(tickUntil([] { return !monitorLink.stopping(); }, 40));
  const std::vector<std::string> seen = commandsSeen();
  EXPECT_GE(std::count(seen.begin(), seen.end(), "Q"), 1);
}

TEST_F(LinkEndToEndTest, RecordsWithoutADownloadAreStoppedAndNotStored) {
  startWith({"--model", "5356", "--records", "500", "--baud", "115200", "--fault", "unsolicited"});
  ASSERT_TRUE(tickUntil([this] { return handshakeDone(); }, 40));
  // The records come whether the monitor ticks or not.
  ASSERT_TRUE(waitUntil([] { return monitorLink.stopping(); }));
  EXPECT_TRUE(tickUntil(
      [this] {
        const std::vector<std::string> seen = commandsSeen();
        return std::find(seen.begin(), seen.end(), "Q") != seen.end();
      },
      40))
      << "the logger was told to stop";
  EXPECT_EQ(loggedData.loggedLength, 0);
}

TEST_F(LinkEndToEndTest, RecordsBeforeTheDownloadAsksForThemAreStoppedAndNotStored) {
  // The logger starts streaming on its own during the handshake of a download: those records
  // are no part of it; the stream is stopped and the download then reads each record once.
  startWith({"--model", "5356", "--records", "200", "--baud", "115200", "--fault", "unsolicited"});
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  // The stream starts with the answer to "t", two ticks before "D" goes out: the monitor ticks
  // on once it has seen a record it did not ask for, however late that comes.
  ASSERT_TRUE(
      tickUntil([] { return monitorLink.handshake().statusAsked && monitorLink.inFlight() == 0; }, 40));
  ASSERT_TRUE(waitUntil([] { return monitorLink.stopping(); }));
  ASSERT_TRUE(tickUntil([] { return !monitorLink.downloading(); }, 3000));
  EXPECT_EQ(loggedData.loggedLength, 200);
  EXPECT_TRUE(folder.dialogs->records.empty()) << popUps().front();
  const std::vector<std::string> seen = commandsSeen();
  const auto q = std::find(seen.begin(), seen.end(), "Q");
  EXPECT_LT(q, std::find(seen.begin(), seen.end(), "D"));
}

TEST_F(LinkEndToEndTest, CrLfLineEndsAndGarbledLinesStillDownloadEveryRecord) {
  startWith(
      {"--model", "5356", "--records", "300", "--baud", "1000000", "--fault", "crlf", "--fault", "garbled"});
  download();
  EXPECT_EQ(loggedData.loggedLength, 300);
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
}

TEST_F(LinkEndToEndTest, LinesInTwoPartsAreJoinedBeforeTheyAreRead) {
  startWith({"--model", "5356", "--records", "4", "--baud", "1000000", "--fault", "partial"});
  // Real tick spacing: the halves of a line arrive 300 ms apart, well inside a reply window.
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  for (int i = 0; i < 150 && monitorLink.downloading(); ++i) tick(100);
  EXPECT_EQ(loggedData.loggedLength, 4);
  EXPECT_STREQ(replyFields.eId, "SIM00001");
}

TEST_F(LinkEndToEndTest, MoreRecordsThanTheMemoryHoldsNeverPassTheStore) {
  startWith({"--model", "5359", "--records", "5333", "--baud", "1000000", "--fault", "extra-records", "40"});
  download();
  EXPECT_EQ(loggedData.loggedLength, 5333);
  EXPECT_EQ(loggedData.capacity, 5333);
}

TEST_F(LinkEndToEndTest, DownloadThatEndsEarlyWarnsAndKeepsWhatArrived) {
  startWith({"--model", "5356", "--records", "300", "--baud", "1000000", "--fault", "stop-early", "120"});
  download();
  EXPECT_EQ(loggedData.loggedLength, 120);
  EXPECT_EQ(statusLine(), shownAfter(warn8));
  EXPECT_EQ(popUps(), earlyEndPopUp("120 of 300 records arrived."));
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved) << "what arrived is kept and counts as unsaved";
}

// A logger that answers every command at once but never completes the handshake.
TEST_F(LinkEndToEndTest, DownloadEndsWhenTheHandshakeNeverCompletes) {
  // No records were announced, so none are said to be missing: a logger that only prompts was
  // never identified, one that sends junk for its memory status was.
  const struct {
    const char* fault;
    const char* why;
  } cases[] = {{"prompt-only", warn2}, {"memory-junk", warn16}};
  for (const auto& [fault, why] : cases) {
    SCOPED_TRACE(fault);
    resetProgramState();
    startWith({"--model", "5356", "--records", "300", "--baud", "1000000", "--fault", fault});
    FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
    EXPECT_TRUE(tickUntil([] { return !monitorLink.downloading(); }, 200));
    EXPECT_EQ(loggedData.loggedLength, 0);
    EXPECT_EQ(statusLine(), shownAfter(why));
    EXPECT_EQ(popUps(), std::vector<std::string>{std::string(warn11) + " / " + why});
    const std::vector<std::string> seen = commandsSeen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "D"), 0);
    stopLinkLayer();
    ProcessSystemEvents();
    sim.stop();
  }
}

TEST_F(LinkEndToEndTest, UnplugInTheMiddleKeepsTheRecordsAndSaysSo) {
  startWith({"--model", "5356", "--records", "2000", "--baud", "1000000", "--fault", "unplug-after", "50"});
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  ASSERT_TRUE(tickUntil([] { return !ComIsOpen(1); }, 400));
  // The loss is reported once the port's own signal is over.
  EXPECT_TRUE(waitUntil([this] { return statusLine().rfind("COM1: ", 0) == 0; })) << statusLine();
  EXPECT_FALSE(monitorLink.downloading());
  EXPECT_EQ(loggedData.loggedLength, 50);
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  // The program runs on: further ticks do nothing harmful.
  for (int i = 0; i < 20; ++i) tick(1);
  EXPECT_EQ(loggedData.loggedLength, 50);
}

// A logger that never answers, played by the test on a pseudo-terminal.
class SilentLinkTest : public LinkEndToEndTest {
 protected:
  void startSilent() {
    ASSERT_TRUE(logger.ok());
    folder.mapPorts({{1, logger.slavePath()}});
    ASSERT_EQ(startLinkLayer(), 0);
    logger.received();                // what start-up flushed
    folder.dialogs->records.clear();  // the port search at start-up
  }
  // One tick, then the answer of a two-channel logger holding `records` records, which sends
  // them all at once on "D" unless it is `mute` there; returns what the monitor sent. Each
  // answer has been read when this returns.
  std::string tickAndAnswer(int records = 3, bool mute = false) {
    const std::string in = tickAndReceive(logger);
    if (!answerHandshake(logger, in, records) && in == "D\r" && !mute) {
      for (int i = 0; i < records; ++i) logger.send("d " + std::to_string(200 + i) + " 300\r");
      EXPECT_TRUE(waitUntil([records] { return loggedData.loggedLength == records; }));
    }
    return in;
  }
  // Starts a download and answers its handshake until "D" has gone out.
  bool askForRecords(int records = 3, bool mute = false) {
    FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
    for (int i = 0; i < 40; ++i)
      if (tickAndAnswer(records, mute) == "D\r") return true;
    return false;
  }
  PseudoTerminal logger;
};

TEST_F(SilentLinkTest, DownloadEndsOnTheSixteenthTickAfterTheLastRecord) {
  startSilent();
  ASSERT_TRUE(askForRecords());
  ASSERT_EQ(loggedData.loggedLength, 3);
  // Fifteen ticks without a record are counted; the one after them ends the download.
  for (int n = 1; n <= 15; ++n) {
    tickAndAnswer();
    ASSERT_EQ(monitorLink.downloading(), 1) << "ended after " << n << " silent ticks";
  }
  tickAndAnswer();
  EXPECT_FALSE(monitorLink.downloading());
  EXPECT_EQ(statusLine(), shownAfter(msg3));
  EXPECT_EQ(popUps(), std::vector<std::string>{});
}

TEST_F(SilentLinkTest, DownloadWithoutARecordEndsOnTheSixteenthTickCountingTheOneThatAsks) {
  // The logger announces three records but sends none: the tick that sends "D" is the first
  // without a record.
  startSilent();
  ASSERT_TRUE(askForRecords(3, true));
  for (int n = 2; n <= 15; ++n) {
    tickAndAnswer();
    ASSERT_EQ(monitorLink.downloading(), 1) << "ended on tick " << n;
  }
  tickAndAnswer();
  EXPECT_FALSE(monitorLink.downloading());
  EXPECT_EQ(loggedData.loggedLength, 0);
  EXPECT_EQ(statusLine(), shownAfter(warn8));
  EXPECT_EQ(popUps(), earlyEndPopUp("0 of 3 records arrived."));
}

TEST_F(SilentLinkTest, EndOfDownloadLeavesAPartLineForItsRestAndDoesNotWait) {
  startSilent();
  ASSERT_TRUE(askForRecords());
  tickAndAnswer();
  logger.send("i ROOM3 53");  // the rest of the line follows only after the download's end
  ASSERT_TRUE(waitUntil([] { return GetInQLen(linkState.portNo) == 10; })) << "the part has come";
  double longest = 0;
  for (int i = 0; i < 40 && monitorLink.downloading(); ++i) {
    const auto begin = std::chrono::steady_clock::now();
    FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
    longest =
        std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    pump(5);
  }
  ASSERT_EQ(monitorLink.downloading(), 0);
  EXPECT_LT(longest, 0.3) << "a tick waited for the rest of a line";
  EXPECT_EQ(loggedData.loggedLength, 3);
  EXPECT_EQ(statusLine(), shownAfter(msg3));
  logger.send("59\r");
  EXPECT_TRUE(waitUntil([] { return std::strcmp(replyFields.eId, "ROOM3") == 0; }));
  EXPECT_STREQ(replyFields.eDeviceName, "5359") << "the line is read whole, once";
}

TEST_F(SilentLinkTest, DownloadWithoutALoggerEndsWithTheWarning) {
  startSilent();
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  int n = 0;
  while (monitorLink.downloading() && n < 300) {
    FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
    pump(1);
    ++n;
  }
  EXPECT_FALSE(monitorLink.downloading());
  // Nothing answered: the user hears that no logger was found, not that records are missing.
  EXPECT_EQ(statusLine(), shownAfter(warn2));
  EXPECT_EQ(popUps(), std::vector<std::string>{std::string(warn11) + " / " + warn2});
  EXPECT_EQ(loggedData.loggedLength, 0);
}

TEST_F(SilentLinkTest, NoLoggerIsSearchedEverySixTicksWithAStandingWarning) {
  startSilent();
  std::vector<int> identifyTicks;
  std::vector<int> warningTicks;
  for (int n = 1; n <= 40; ++n) {
    if (tickAndReceive(logger) == "I\r") identifyTicks.push_back(n);
    if (statusLine() == std::string(warn2)) {
      warningTicks.push_back(n);
      SetCtrlVal(idMonitor, mainctl::kStatusLine, "");
    }
  }
  EXPECT_EQ(identifyTicks, (std::vector<int>{1, 7, 13, 19, 25, 31, 37}));
  EXPECT_EQ(warningTicks, (std::vector<int>{3, 19, 35}));
}

TEST_F(SilentLinkTest, UnansweredConfigurationCommandReopensThePortAndWarns) {
  startSilent();
  for (int i = 0; i < 12 && !handshakeDone(); ++i) tickAndAnswer();
  ASSERT_TRUE(handshakeDone());
  monitorLink.request(LinkRequest::setSettings);
  std::string sent;
  for (int i = 0; i < 8; ++i) sent += tickAndAnswer();
  EXPECT_NE(sent.find("S "), std::string::npos);
  EXPECT_FALSE(monitorLink.requested(LinkRequest::setSettings));
  ASSERT_FALSE(folder.dialogs->messageTitles().empty());
  EXPECT_EQ(folder.dialogs->messageTitles().back(), std::string(warn9));
  EXPECT_EQ(folder.dialogs->messageTexts().back(), std::string(warn16));
  EXPECT_EQ(statusLine(), std::string(warn16));
  EXPECT_TRUE(ComIsOpen(1)) << "the port was opened again";
}

}  // namespace
