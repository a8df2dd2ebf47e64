// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar of a download, with the test playing the logger on a pseudo-terminal: the
// bar follows the records as they arrive, tells the time left at the port's speed, and is
// gone when the download ends, however it ends.

#include <gtest/gtest.h>

#include <string>

#include "i18n/local_strings.h"
#include "link/download_progress.h"
#include "link/simulated_link_fixture.h"
#include "model/link_core.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/serial/rs232.h"
#include "platform/ui/ui.h"
#include "support/progress_bar_probe.h"
#include "support/pseudo_terminal.h"
#include "support/wait_until.h"

namespace {

ProgressBarState bar() { return progressBarState(); }

class DownloadProgressTest : public SimulatedLinkTest {
 protected:
  void startLogger() {
    ASSERT_TRUE(logger.ok());
    folder.mapPorts({{1, logger.slavePath()}});
    ASSERT_EQ(startLinkLayer(), 0);
    logger.received();
    folder.dialogs->records.clear();
  }

  // Starts a download of a two-channel logger announcing `records` records and answers the
  // handshake; true once "D" has come. The records are sent by the test.
  bool startDownload(int records) {
    FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
    for (int i = 0; i < 40; ++i) {
      const std::string in = tickAndReceive(logger);
      if (in == "D\r") return true;
      answerHandshake(logger, in, records);
    }
    return false;
  }

  // Records `first` to `first + count - 1`, each line 9 characters and its CR.
  void sendRecords(int first, int count) {
    std::string lines;
    for (int i = first; i < first + count; ++i) lines += "d " + std::to_string(100 + i % 900) + " 300\r";
    logger.send(lines);
    // Until every line has come, however busy the machine is.
    waitUntil([&] { return loggedData.loggedLength >= first + count; });
    ASSERT_EQ(loggedData.loggedLength, first + count);
  }

  // Silent ticks until the download ends; false when it does not.
  static bool untilDownloadEnds() {
    for (int i = 0; i < 40 && monitorLink.downloading(); ++i) {
      FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
      pump(2);
    }
    return !monitorLink.downloading();
  }

  PseudoTerminal logger;
};

TEST(DownloadProgressRules, TimeLeftIsTheBytesToComeAtTenBitsAByte) {
  const struct {
    int records;
    double lineBytes;
    int baud;
    long long seconds;
  } cases[] = {
      {270, 10.0, 9600, 3},       // 2700 bytes at 960 bytes a second: 2.8 s, rounded up
      {16000, 14.0, 9600, 234},   // a full three-channel memory at 9600 baud
      {16000, 14.0, 115200, 20},  //   and at 115200
      {0, 14.0, 9600, 0},         // nothing left
      {-3, 14.0, 9600, 0},        // more records than announced
      {10, 10.0, 0, 1000},        // no baud rate known: one byte a second rather than a division by 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(secondsLeft(c.records, c.lineBytes, c.baud), c.seconds) << c.records << " " << c.baud;
}

TEST_F(DownloadProgressTest, BarFollowsTheRecordsAndGoesWhenTheDownloadIsComplete) {
  startLogger();
  linkState.baudRate = 9600;
  EXPECT_FALSE(bar().visible) << "idle";
  ASSERT_TRUE(startDownload(300));
  ProgressBarState b = bar();
  EXPECT_TRUE(b.visible);
  EXPECT_EQ(b.value, 0);
  EXPECT_EQ(b.maximum, 300);
  // Before a record has come a line is guessed at 15 bytes: 300 x 15 / 960 = 4.7 s.
  EXPECT_EQ(b.text, "0 of 300 records, about 0:05 left");

  sendRecords(0, 30);
  b = bar();
  EXPECT_TRUE(b.visible);
  EXPECT_EQ(b.value, 30);
  // 270 lines of 10 bytes at 960 bytes a second.
  EXPECT_EQ(b.text, "30 of 300 records, about 0:03 left");
  EXPECT_EQ(b.readerName, "Progress");
  EXPECT_EQ(b.readerText, b.text) << "a screen reader reads what the bar shows";
  std::string status;
  GetCtrlVal(idMonitor, mainctl::kStatusLine, status);
  EXPECT_EQ(status, "  30 " + std::string(wPoints) + ".") << "the status line keeps its own text";

  sendRecords(30, 240);
  EXPECT_EQ(bar().value, 270);
  sendRecords(270, 30);
  b = bar();
  EXPECT_EQ(b.value, 300);
  EXPECT_EQ(b.text, "300 of 300 records, about 0:00 left");
  EXPECT_TRUE(b.visible) << "the download ends only when the records stop";

  ASSERT_TRUE(untilDownloadEnds());
  EXPECT_EQ(loggedData.loggedLength, 300);
  EXPECT_FALSE(bar().visible);
  EXPECT_TRUE(folder.dialogs->records.empty());
}

TEST_F(DownloadProgressTest, RecordsPastTheAnnouncedOnesMoveTheBarInFewSteps) {
  startLogger();
  ASSERT_TRUE(startDownload(100));
  sendRecords(0, 100);
  ProgressBarState b = bar();
  EXPECT_EQ(b.value, 100);
  EXPECT_EQ(b.maximum, 100);
  const int changesAtTheAnnouncedEnd = b.changes;

  // Two thousand more than announced. Each step changes the value, the range and the text;
  // a download makes about a hundred steps however many records come, not one a record.
  for (int first = 100; first < 2100; first += 200) sendRecords(first, 200);
  b = bar();
  EXPECT_TRUE(b.visible);
  EXPECT_EQ(b.value, b.maximum) << "a bar past what was announced is full";
  EXPECT_GT(b.value, 2000);
  EXPECT_LE(b.changes - changesAtTheAnnouncedEnd, 3 * 100);

  ASSERT_TRUE(untilDownloadEnds());
  EXPECT_EQ(loggedData.loggedLength, 2100);
  EXPECT_FALSE(bar().visible);
}

TEST_F(DownloadProgressTest, BarGoesWhenTheDownloadEndsEarlyOrIsStopped) {
  startLogger();
  ASSERT_TRUE(startDownload(300));
  sendRecords(0, 120);
  EXPECT_EQ(bar().value, 120);
  ASSERT_TRUE(untilDownloadEnds());
  EXPECT_EQ(loggedData.loggedLength, 120);
  EXPECT_FALSE(bar().visible);
  ASSERT_EQ(folder.dialogs->messageTitles().size(), 1u) << "the early end is reported as before";
  EXPECT_EQ(folder.dialogs->messageTitles()[0], warn11);

  // A second download starts afresh (the records that arrived are discarded), and a stop ends
  // it with the bar gone too.
  folder.dialogs->answerChoice(2);
  ASSERT_TRUE(startDownload(300));
  EXPECT_EQ(bar().value, 0);
  sendRecords(0, 50);
  FireCtrlEvent(idMonitor, mainctl::kEnd, EVENT_COMMIT);
  EXPECT_TRUE(bar().visible);
  ASSERT_TRUE(untilDownloadEnds());
  EXPECT_FALSE(bar().visible);
}

TEST_F(DownloadProgressTest, BarGoesWhenThePortFails) {
  startLogger();
  ASSERT_TRUE(startDownload(300));
  sendRecords(0, 40);
  ASSERT_TRUE(bar().visible);
  logger.close();  // the adapter is pulled out
  ASSERT_TRUE(waitUntil([] { return !ComIsOpen(1); }));
  // The loss is reported once the port's own signal is over.
  EXPECT_TRUE(waitUntil([] { return !monitorLink.downloading(); }));
  EXPECT_EQ(loggedData.loggedLength, 40);
  EXPECT_FALSE(bar().visible);
}

}  // namespace
