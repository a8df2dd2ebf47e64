// SPDX-License-Identifier: GPL-3.0-or-later
// A running download is protected: whatever would replace, clear or reconfigure its records
// while they arrive is refused with a message, quitting asks whether to stop and save, and a
// port lost in the middle ends the download as incomplete, keeping what arrived. The monitor
// runs against the logger simulator on a pseudo-terminal, the ticks driven here.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/startup.h"
#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "link/simulated_link_fixture.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/serial/rs232.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "trip/excursions.h"

namespace {

// Starts real downloads from the simulator and interferes with them by commands, by quitting and
// by a lost port, then checks the records, the messages, the archive and the commands the logger
// saw. Each test starts the monitor through startMonitorWith, and most use downloadUnderWay to
// reach the middle of a transfer. Dialog answers are queued before the event that needs them, and
// the dialogs shown are recorded for checking. Time moves on only with the ticks, so every wait is
// a condition with a limit on the ticks.
class DownloadGuard : public SimulatedLinkTest {
 protected:
  void SetUp() override {
    resetProgramState();
    ResetQuitRequest();
  }
  void stopScenario() override {
    // The monitor is shut down before the simulator, so that ending a scenario does not look like
    // a lost port.
    shutDownMonitor();
    ProcessSystemEvents();
    sim.stop();
  }

  // The whole monitor against the simulator as COM1, the logger identified.
  void startMonitorWith(std::vector<std::string> args) {
    if (!LoggerSimProcess::available()) GTEST_SKIP() << "velmo-logger-sim is not built";
    const std::string link = folder.file("logger");
    ASSERT_TRUE(sim.start(link, std::move(args), folder.file("sim.log")));
    folder.mapPorts({{1, link}});
    ASSERT_EQ(startMonitor(), 0);
    ASSERT_TRUE(tickUntil([] { return monitorLink.handshake().complete(); }, 100));
    // Whatever start-up showed is dropped, so the tests can count dialogs from zero.
    folder.dialogs->records.clear();
    folder.dialogs->choiceButtons.clear();
  }

  // Start, and wait until some records are in.
  void downloadUnderWay(int records = 20) {
    FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
    ASSERT_TRUE(tickUntil([records] { return loggedData.loggedLength >= records; }, 400));
    // The transfer must still be running on return. The simulator therefore needs far more records
    // than are waited for here, such as 2000 against 20.
    ASSERT_TRUE(monitorLink.downloading());
  }

  std::vector<std::string> messages() const { return folder.dialogs->messageTexts(); }

  // The downloads of the archive once the monitor has stored what it was asked to.
  static std::vector<ArchiveListEntry> archived() {
    finishArchiveWork();
    std::string error;
    const std::unique_ptr<ArchiveDb> db = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
    EXPECT_TRUE(db) << error;
    // A database that did not open gives an empty list; the failed check above already carries the
    // reason.
    return db ? db->list({}, error) : std::vector<ArchiveListEntry>{};
  }

  // The commands the logger received after the first "D", or none if it never came. For a log
  // ending in D, Q the result is just Q.
  std::vector<std::string> commandsAfterD() const {
    const std::vector<std::string> seen = commandsSeen();
    const auto d = std::find(seen.begin(), seen.end(), "D");
    return d == seen.end() ? std::vector<std::string>{} : std::vector<std::string>(d + 1, seen.end());
  }

  // Record lines of a saved data file.
  static int recordLines(const std::string& path) {
    std::ifstream in(path);
    // A record line is a number, a date with a time, and something after them. The header lines of
    // the file do not have this form and are not counted.
    const std::regex record(R"(^\s*\d+\s+\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\s.*)");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
      // Data files may end their lines with a carriage return. The dot in the pattern does not
      // match one, so it has to go before the whole line is compared.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      n += std::regex_match(line, record) ? 1 : 0;
    }
    return n;
  }
};

const std::string stopFirst() {
  return moreText("StopDownloadFirst",
                  "Stop the download first. Records are still arriving from the logger; this would change or "
                  "replace them.");
}

TEST_F(DownloadGuard, CommandsThatWouldChangeTheRecordsAreRefusedWhileTheyArrive) {
  // 2000 records of three values at 38400 baud: about nine seconds of streaming.
  startMonitorWith({"--model", "5359", "--records", "2000", "--rate", "300", "--baud", "38400"});
  // Kept from before the download, as the time the first record has to carry at the end.
  const std::uint32_t firstTime = replyFields.eSampleTime;
  // A file that can be opened, so that a command let through would really replace the records.
  folder.write(
      "other.txt",
      "   #10\r\nDate: 2026-12-14\r\nID= L1\r\nSample_Rate= 00:01:00\r\nTotal_Records= 3\r\nUnit: C\r\n"
      "    1  2026-12-14 09:00:00  20.0  21.0  50.0\r\n");
  downloadUnderWay();

  // Pressing Start a second time belongs here too: it must not begin the download again over the
  // records already received.
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"open file", [] { FireCtrlEvent(idMonitor, mainctl::kRetrieveFile, EVENT_COMMIT); }},
      {"clear the chart", [] { FireCtrlEvent(idMonitor, mainctl::kChartTitle, EVENT_LEFT_CLICK); }},
      {"start again", [] { FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT); }},
      {"logging settings", [] { FireCtrlEvent(idSetLogger, setloggerctl::kLogOk, EVENT_COMMIT); }},
      {"logger clock", [] { FireCtrlEvent(idSetLogger, setloggerctl::kClockOk, EVENT_COMMIT); }},
      {"identifier", [] { FireCtrlEvent(idSetLogger, setloggerctl::kIdOk, EVENT_COMMIT); }},
      {"sleep mode", [] { FireCtrlEvent(idSetLogger, setloggerctl::kSleepOk, EVENT_COMMIT); }},
      {"calibration", [] { FireCtrlEvent(idSetLogger, setloggerctl::kCaliStart, EVENT_COMMIT); }},
  };
  for (const auto& [name, fire] : commands) {
    SCOPED_TRACE(name);
    folder.dialogs->records.clear();
    // Whatever a dialog would ask, the answer is "go ahead": only the refusal may stop it.
    folder.dialogs->answerFile(folder.file("other.txt"));
    folder.dialogs->answerChoice(2);
    folder.dialogs->answerConfirm(1);
    // Taken just before the command, so that a store emptied by it shows up as a smaller number.
    const int before = loggedData.loggedLength;
    fire();
    // Comparing the whole list demands exactly one message, the refusal. The next check also
    // covers dialogs that are not plain messages.
    EXPECT_EQ(messages(), std::vector<std::string>{stopFirst()});
    EXPECT_EQ(folder.dialogs->records.size(), 1u) << "no other question comes";
    EXPECT_TRUE(monitorLink.downloading());
    EXPECT_GE(loggedData.loggedLength, before);
    EXPECT_FALSE(monitorLink.anyRequest());
    // A refused command uses none of the prepared answers. Left in the queues, they would be taken
    // by the next command's dialogs.
    folder.dialogs->files.clear();
    folder.dialogs->choices.clear();
    folder.dialogs->confirms.clear();
    // The stream goes on into the same store.
    const int now = loggedData.loggedLength;
    ASSERT_TRUE(tickUntil([now] { return loggedData.loggedLength > now; }, 100));
  }

  // Stopped by the user: the records are the logger's, from its first one, at its rate.
  FireCtrlEvent(idMonitor, mainctl::kEnd, EVENT_COMMIT);
  ASSERT_TRUE(tickUntil([] { return !monitorLink.downloading(); }, 400));
  ASSERT_GT(loggedData.loggedLength, 20);
  EXPECT_EQ(loggedData.rtcPtr[0], firstTime);
  // The records are 300 seconds apart, so the one at index i is at firstTime + 300 * i. With 100
  // records the last is 29700 seconds after the first.
  EXPECT_EQ(loggedData.rtcPtr[loggedData.loggedLength - 1], firstTime + 300u * (loggedData.loggedLength - 1));
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  // Only the stop went to the logger after the records were asked for.
  for (const std::string& c : commandsAfterD()) EXPECT_EQ(c, "Q");
}

TEST_F(DownloadGuard, RecordsCountAsUnsavedFromTheFirstOneReceived) {
  startMonitorWith({"--model", "5359", "--records", "2000", "--baud", "38400"});
  // A single record is enough here, which shows that the flag does not wait for the download to
  // end.
  downloadUnderWay(1);
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
}

TEST_F(DownloadGuard, QuittingDuringADownloadAsksToStopAndSaveOrDiscard) {
  // The answers are the places of the buttons in the dialog, counted from 1; the order of the
  // buttons is checked further down.
  constexpr int kStopAndSave = 1, kStopAndDiscard = 2, kCancel = 3;
  // One way of quitting with one answer, and what must come of it. In the fourth row saving is
  // chosen but no file is: the program stays open and nothing is written, yet the download has
  // been stopped.
  struct Case {
    bool closeBox;  // else Exit
    int answer;
    bool saveChosen;
    bool quits;
    bool fileWritten;
  } cases[] = {
      {false, kCancel, false, false, false},   {false, kStopAndDiscard, false, true, false},
      {false, kStopAndSave, true, true, true}, {false, kStopAndSave, false, false, false},
      {true, kCancel, false, false, false},    {true, kStopAndDiscard, false, true, false},
      {true, kStopAndSave, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.closeBox ? "close box" : "Exit") + ", answer " + std::to_string(c.answer) +
                 (c.saveChosen ? " to a file" : ""));
    startMonitorWith({"--model", "5359", "--records", "2000", "--baud", "38400"});
    // Compared as a difference, so entries left by earlier cases do not matter.
    const std::size_t archivedBefore = archived().size();
    downloadUnderWay();
    ResetQuitRequest();
    folder.remove("kept.txt");
    folder.dialogs->answerChoice(c.answer);
    // A file answer is only queued for the choice that leads on to a file dialog, so none is left
    // over in the other cases.
    if (c.answer == kStopAndSave) folder.dialogs->answerFile(c.saveChosen ? folder.file("kept.txt") : "");
    folder.dialogs->answerConfirm(0);  // the close box: keep the port settings
    if (c.closeBox)
      FirePanelEvent(idMonitor, EVENT_CLOSE);
    else
      FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT);

    ASSERT_FALSE(folder.dialogs->choiceButtons.empty());
    EXPECT_EQ(folder.dialogs->choiceButtons[0],
              (std::vector<std::string>{moreText("StopAndSave", "Stop and save"),
                                        moreText("StopAndDiscard", "Stop and discard"), cmdCancel}));
    // From here on the results are checked against the row: first whether the program is to quit,
    // then whether the file exists.
    EXPECT_EQ(QuitRequested(), c.quits);
    EXPECT_EQ(folder.has("kept.txt"), c.fileWritten);
    if (c.fileWritten) {
      // The file has to hold just as many records as the store, including those that came in
      // between the wait and the stop.
      EXPECT_EQ(recordLines(folder.file("kept.txt")), loggedData.loggedLength);
      EXPECT_GE(loggedData.loggedLength, 20);
    }
    // A download stopped by quitting is archived as stopped, whatever becomes of its file.
    const std::vector<ArchiveListEntry> stored = archived();
    // Cancelling adds no entry, and both ways of stopping add exactly one, even where the records
    // were discarded or no file was chosen.
    ASSERT_EQ(stored.size(), archivedBefore + (c.answer == kCancel ? 0 : 1));
    if (c.answer != kCancel) {
      EXPECT_EQ(stored.back().outcome, ArchiveOutcome::stopped);
      EXPECT_EQ(stored.back().recordsReceived, loggedData.loggedLength);
      EXPECT_EQ(stored.back().recordsDigest, recordsDigest(storedRecords()));
    }
    if (c.answer == kCancel) {
      EXPECT_TRUE(monitorLink.downloading()) << "the download goes on";
      // The flag alone would not show that data still flows, so another record has to arrive.
      const int now = loggedData.loggedLength;
      EXPECT_TRUE(tickUntil([now] { return loggedData.loggedLength > now; }, 100));
    } else {
      EXPECT_FALSE(monitorLink.downloading());
      // The stop command needs some ticks to reach the simulator, so its log is looked at
      // repeatedly and not just once.
      EXPECT_TRUE(tickUntil(
          [this] {
            const std::vector<std::string> a = commandsAfterD();
            return std::find(a.begin(), a.end(), "Q") != a.end();
          },
          20))
          << "the logger is told to stop";
    }
    // The next case needs a fresh monitor and simulator, and a quit request from this one must not
    // be read as its result.
    startAfresh();
    ResetQuitRequest();
  }
}

TEST_F(DownloadGuard, APortLostInTheMiddleEndsTheDownloadAsIncompleteKeepingTheRecords) {
  // The simulated unplugging comes after 100 of the 2000 records, so the numbers checked below are
  // exact.
  startMonitorWith(
      {"--model", "5356", "--records", "2000", "--baud", "1000000", "--fault", "unplug-after", "100"});
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  // The serial layer reports the loss after the port's own signal.
  ASSERT_TRUE(tickUntil([this] { return !folder.dialogs->records.empty(); }, 400));
  EXPECT_FALSE(ComIsOpen(1));
  EXPECT_FALSE(monitorLink.downloading());
  // Every record that came before the loss is kept, and none is added for those that did not come.
  EXPECT_EQ(loggedData.loggedLength, 100);
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  const std::vector<std::string> shown = messages();
  // The loss is told in one message, which names the port, gives the reason and says how much
  // arrived.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("COM1: ", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find(warn8), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("100 of 2000 records arrived."), std::string::npos) << shown[0];
  // Archived as a download that ended early, as the Stop button's is archived as stopped.
  const std::vector<ArchiveListEntry> stored = archived();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].outcome, ArchiveOutcome::endedEarly);
  // The entry keeps both numbers, so it shows how much is absent: 100 received of 2000 announced.
  EXPECT_EQ(stored[0].recordsReceived, 100);
  EXPECT_EQ(stored[0].recordsAnnounced, 2000);
  EXPECT_EQ(stored[0].recordsDigest, recordsDigest(storedRecords()));
}

TEST_F(DownloadGuard, ArchivedRecordsWithoutAFileAreOfferedOneAndNotSaidToBeLost) {
  startMonitorWith({"--model", "5356", "--records", "50", "--baud", "1000000"});
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  // This time the download runs to its natural end, as the test is about records that are complete
  // and already archived.
  ASSERT_TRUE(tickUntil([] { return !monitorLink.downloading(); }, 3000));
  ASSERT_EQ(loggedData.loggedLength, 50);
  ASSERT_EQ(archived().size(), 1u);
  // Being in the archive does not clear the flag; it stands for records that are in no data file.
  ASSERT_TRUE(linkState.gFlag & kFlagUnsaved) << "in no data file yet";
  folder.write(
      "other.txt",
      "   #1\r\nDate: 2026-12-14\r\nID= L1\r\nSample_Rate= 00:01:00\r\nTotal_Records= 1\r\nUnit: C\r\n"
      "    1  2026-12-14 09:00:00  20.0\r\n");

  const struct {
    const char* path;
    std::function<void()> take;
  } paths[] = {
      {"Exit", [] { FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT); }},
      {"Open File", [] { FireCtrlEvent(idMonitor, mainctl::kRetrieveFile, EVENT_COMMIT); }},
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.path);
    // Both lists are emptied for each path, so index 0 below is the dialog this path opened.
    folder.dialogs->records.clear();
    folder.dialogs->choiceButtons.clear();
    p.take();  // cancelled
    ASSERT_EQ(folder.dialogs->choiceButtons.size(), 1u);
    EXPECT_EQ(folder.dialogs->records[0].text,
              "The downloaded records are in the archive, but in no data file yet. Save them to a data file "
              "first?");
    EXPECT_EQ(folder.dialogs->choiceButtons[0],
              (std::vector<std::string>{wSaveFile, "Without a data file", cmdCancel}));
    EXPECT_FALSE(QuitRequested());
    // Cancelling leaves everything as it was, so the second path starts from the same 50 records
    // as the first.
    EXPECT_EQ(loggedData.loggedLength, 50);
  }
  // Without a data file, the file chosen is loaded.
  folder.dialogs->answerChoice(2);
  // Two answers are needed, one for the question about the records and one for the file dialog
  // after it. The chosen file holds one record, so a length of 1 shows that it replaced the 50.
  folder.dialogs->answerFile(folder.file("other.txt"));
  FireCtrlEvent(idMonitor, mainctl::kRetrieveFile, EVENT_COMMIT);
  EXPECT_EQ(loggedData.loggedLength, 1);
}

}  // namespace
