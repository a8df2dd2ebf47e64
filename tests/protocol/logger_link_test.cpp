// SPDX-License-Identifier: GPL-3.0-or-later
// The link object on its own: a recording port and observer, ticks and lines fed by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/logger_link.h"

namespace {

class RecordingPort final : public LinkPort {
 public:
  void send(std::string_view bytes) override { sent += bytes; }
  bool isOpen() const override { return open; }
  void reopen() override { ++reopened; }
  // Hands the queued bytes over once and leaves the queue empty.
  std::string takeQueued() override { return std::exchange(queued, {}); }

  std::string sent;
  std::string queued;
  bool open = true;
  int reopened = 0;
};

// Writes the link's callbacks down as short texts in the order they arrive, so a test can compare
// the latest event or search for one. Its two settings, the model index and whether records are
// stored, steer the link from the outside.
class RecordingObserver final : public LinkObserver {
 public:
  int modelIndex() const override { return model; }

  void identified(const Identification& i) override { events.push_back("identified " + i.id); }
  void memoryStatus(const MemoryStatus& m) override {
    events.push_back("memory " + std::to_string(m.values));
  }
  // The byte count includes the closing carriage return: "d 217 302" has 9 characters and is
  // reported as 10. The result tells the link whether the record was kept, which decides how a
  // download ends.
  bool record(const RecordReply& d, int bytes) override {
    events.push_back("record " + std::to_string(d.values[0]) + " (" + std::to_string(bytes) + " bytes)");
    return storeRecords;
  }
  void calibration(const CalibrationReply&, bool forDisplay) override {
    events.push_back(forDisplay ? "calibration shown" : "calibration read back");
  }
  void status(bool disabled) override { events.push_back(disabled ? "disabled" : "enabled"); }
  void statusUnanswered() override { events.push_back("default enable"); }
  // A window that ended with an answer leaves no event, so it cannot displace the one a test looks
  // for.
  void replyWindowEnded(char command, bool unanswered) override {
    if (unanswered) events.push_back(std::string("unanswered ") + command);
  }
  void sequenceFailed() override { events.push_back("sequence failed"); }
  void settingsAccepted() override { events.push_back("settings accepted"); }
  void recordsAsked() override { events.push_back("records asked"); }
  void downloadEnded(DownloadOutcome o) override {
    events.push_back(o == DownloadOutcome::complete     ? "complete"
                     : o == DownloadOutcome::stopped    ? "stopped"
                     : o == DownloadOutcome::endedEarly ? "ended early"
                                                        : "no logger");
  }
  // The fixed argument 1 marks commands whose bytes come from the observer, such as "A 1" and "S
  // 1". The link sends I, M, t, D, Q and r without it.
  std::string commandBytes(char command) override { return std::string(1, command) + " 1\r"; }

  int model = 9;  // two values a record, no calibration
  bool storeRecords = true;
  std::vector<std::string> events;
};

class LoggerLinkTest : public ::testing::Test {
 protected:
  // One tick; the bytes the link sent on it.
  std::string tick() {
    // Clearing first limits the result to the bytes of this one tick.
    port.sent.clear();
    link.tick();
    return port.sent;
  }
  // A line counts as complete at its "\r", so the caller must supply it; text without one waits
  // for the next call.
  void answer(const std::string& lines) { link.bytesReceived(lines); }
  // Ticks through the handshake of a two-value logger holding `records` records.
  void handshake(int records) {
    // Each step goes out on the tick after the previous answer, in the order I, M, t. The memory
    // reply counts values, not records: 3 records are announced as "m 6", which is right only
    // while the observer's model has two values a record.
    EXPECT_EQ(tick(), "I\r");
    answer("i ROOM1 5356\r>\r");
    EXPECT_EQ(tick(), "M\r");
    answer("m " + std::to_string(2 * records) + " 60 C 0 0\r>\r");
    EXPECT_EQ(tick(), "t\r");
    answer("t 0\r>\r");
    // A failed assertion here leaves this helper but not the calling test.
    ASSERT_TRUE(link.handshake().complete());
  }
  // Ticks until the download ends, at most `limit` ticks.
  int ticksUntilEnd(int limit = 100) {
    // No answers are fed in, so the link sees silence throughout. The tick that ends the download
    // is counted, and -1 means it was still running at the limit.
    for (int i = 1; i <= limit; ++i) {
      tick();
      if (!link.downloading()) return i;
    }
    return -1;
  }

  RecordingPort port;
  RecordingObserver observer;
  // Declared after the port and the observer it is given, so it is built after them and destroyed
  // before them.
  LoggerLink link{port, observer};
};

TEST_F(LoggerLinkTest, ACompleteDownloadEndsAfterTheSilenceOfItsLastRecord) {
  link.startDownload();
  handshake(3);
  EXPECT_EQ(tick(), "D\r");
  EXPECT_EQ(link.downloadPhase(), DownloadPhase::receiving);
  answer("d 215 300\rd 216 301\rd 21");
  answer("7 302\r");
  EXPECT_EQ(link.recordsStored(), 3);
  // With all announced records stored, the link still waits out the silence, since more could
  // follow; the download ends on the tick after it.
  EXPECT_EQ(ticksUntilEnd(), kRecordSilenceTicks + 1);
  EXPECT_EQ(observer.events.back(), "complete");
  EXPECT_NE(std::find(observer.events.begin(), observer.events.end(), "record 217 (10 bytes)"),
            observer.events.end())
      << "a line that came in two parts is one record";
}

// The outcome compares the records stored, not those received, with the number announced. Three
// arriving out of three still end early when the observer keeps none, while five out of three are
// complete. A stop by the user takes precedence over the count: one of three gives "stopped".
TEST_F(LoggerLinkTest, HowADownloadEnds) {
  const struct {
    const char* name;
    int announced;
    int sent;
    bool stop;
    bool stored;
    const char* outcome;
  } cases[] = {
      {"all records", 3, 3, false, true, "complete"},
      {"fewer than announced", 3, 2, false, true, "ended early"},
      {"more than announced", 3, 5, false, true, "complete"},
      {"stopped by the user", 3, 1, true, true, "stopped"},
      {"records the store could not keep", 3, 3, false, false, "ended early"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one link, so the handshake and counts of the previous case must go first.
    link.reset();
    observer.events.clear();
    observer.storeRecords = c.stored;
    link.startDownload();
    handshake(c.announced);
    EXPECT_EQ(tick(), "D\r");
    for (int i = 0; i < c.sent; ++i) answer("d 1 2\r");
    if (c.stop) {
      EXPECT_TRUE(link.stopDownload());
    }
    EXPECT_GT(ticksUntilEnd(), 0);
    EXPECT_EQ(observer.events.back(), c.outcome);
  }
}

TEST_F(LoggerLinkTest, AHandshakeThatNeverCompletesEndsTheDownloadEarly) {
  link.startDownload();
  int ticks = 0;
  while (link.downloading() && ticks < 200) {
    // A prompt may answer a command but tells nothing about the logger, so the handshake makes no
    // progress and the time limit is not extended.
    tick();
    ++ticks;
    answer(">\r");  // a logger that only ever prompts
  }
  EXPECT_EQ(ticks, kHandshakeTicks + 1);
  EXPECT_EQ(observer.events.back(), "no logger") << "no records were announced, so none are missing";
}

TEST_F(LoggerLinkTest, RecordsNobodyAskedForStartTheStopPhase) {
  handshake(3);
  tick();  // the enable state: the status was answered
  // No download was started, so this record is not stored; it makes the link send Q on its next
  // tick to silence the logger.
  answer("d 1 2\r");
  EXPECT_TRUE(link.stopping());
  EXPECT_EQ(link.recordsStored(), 0);
  EXPECT_EQ(tick(), "Q\r");
  // The stop phase lasts its ticks, then the link is free again.
  int ticks = 1;
  // The tick that sent Q is already counted, hence the start at 1. Prompts fed in here do not
  // shorten the phase.
  while (link.stopping() && ticks < 100) {
    link.bytesReceived(">\r");
    tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, kStopPhaseTicks + 1);
}

TEST_F(LoggerLinkTest, RequestsWaitForTheEndOfADownloadAndGoInTheirOrder) {
  link.startDownload();
  handshake(1);
  link.request(LinkRequest::setSettings);
  link.request(LinkRequest::setIdentifier);
  link.request(LinkRequest::setSettings);  // asked twice, sent once
  EXPECT_EQ(tick(), "D\r");
  answer("d 1 2\r");
  std::string sent;
  // The single record is followed by silence, which ends the download; the requests stay pending
  // until then.
  for (int i = 0; i < 40 && link.downloading(); ++i) sent += tick();
  EXPECT_EQ(sent, "") << "nothing goes out into a running download";
  // The identifier before the settings, whatever the order of asking; each waits its window.
  for (int i = 0; i < 20; ++i) {
    sent += tick();
    answer(">\r");
  }
  EXPECT_EQ(sent, "J 1\rS 1\r");
  EXPECT_FALSE(link.anyRequest());
}

TEST_F(LoggerLinkTest, AnUnansweredAlarmCommandFailsItsSequenceAndDropsTheSettings) {
  handshake(1);
  // This tick is spent on the enable state, so the request below goes out on the next one.
  tick();
  link.request(LinkRequest::setAlarm);
  link.request(LinkRequest::setSettings);
  EXPECT_EQ(tick(), "A 1\r");
  std::string sent;
  // Without an answer the alarm's reply window runs out, which reopens the port once, reports the
  // failure and discards the settings waiting behind it.
  for (int i = 0; i < 10; ++i) sent += tick();
  EXPECT_EQ(sent, "") << "the settings of a failed sequence are not sent";
  EXPECT_EQ(port.reopened, 1);
  EXPECT_EQ(observer.events.back(), "sequence failed");
  EXPECT_FALSE(link.requested(LinkRequest::setSettings));
}

TEST_F(LoggerLinkTest, AnAcknowledgedSequenceSendsAlarmThenSettings) {
  handshake(1);
  tick();
  link.request(LinkRequest::setSettings);
  link.request(LinkRequest::setAlarm);
  std::string sent;
  for (int i = 0; i < 14; ++i) {
    sent += tick();
    // Answers only while a command is in flight, so both the alarm and the settings are
    // acknowledged and no stray line arrives in between.
    if (link.inFlight() != 0) answer("a 0\r");
  }
  EXPECT_EQ(sent, "A 1\rS 1\r");
  EXPECT_EQ(observer.events.back(), "settings accepted");
  EXPECT_EQ(port.reopened, 0);
}

TEST_F(LoggerLinkTest, CalibrationIsWrittenThenReadBackOrReadForItsWindow) {
  // The observer's index decides whether the link handles calibration, so it is set before the
  // handshake.
  observer.model = 12;  // two values a record, a temperature calibration
  handshake(1);
  tick();
  link.request(LinkRequest::writeCalibration);
  EXPECT_EQ(tick(), "R 1\r");
  answer(">\r");
  // A configuration command is judged when its window ends; the read-back goes on the next tick.
  for (int i = 0; i < kReplyWindowTicks; ++i) EXPECT_EQ(tick(), "");
  EXPECT_EQ(tick(), "r\r");
  answer("r 1 2 3 4 5\r>\r");
  EXPECT_EQ(observer.events.back(), "calibration read back");
  // The same reply is reported differently by its cause: after a write it is a read-back, after
  // this request it is meant for display. A finished read holds nothing up, so this one leaves on
  // the very next tick.
  link.request(LinkRequest::readCalibration);
  EXPECT_EQ(tick(), "r\r");
  answer("r 1 2 3 4 5\r>\r");
  EXPECT_EQ(observer.events.back(), "calibration shown");
  EXPECT_FALSE(link.anyRequest());
}

// The command's own reply ends I, D and M, even after a leading line feed, but t stays in flight
// after "t 0" and ends with the prompt. Lines that do not fit, such as "x" for I, change nothing.
TEST_F(LoggerLinkTest, WhichLinesEndTheCommandInFlight) {
  const struct {
    const char* command;  // what the link sends
    const char* line;
    bool stillInFlight;
  } cases[] = {
      {"I", "i X 5302", false}, {"I", "x", true},      {"I", "X 1", true},  {"t", "t 0", true},
      {"t", ">", false},        {"D", "\nd 1", false}, {"M", "m 1", false}, {"J", "z 1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " / " + c.line);
    link.reset();
    if (c.command[0] == 'J') {
      // The flags mark handshake steps as done, so the next tick sends the wanted command without
      // replaying the earlier ones: with only the first set, M is next; with two, t.
      link.assumeHandshake({true, true, true, true});
      link.request(LinkRequest::setIdentifier);
    } else if (c.command[0] == 'M') {
      link.assumeHandshake({true, false, false, false});
    } else if (c.command[0] == 't') {
      link.assumeHandshake({true, true, false, false});
    } else if (c.command[0] == 'D') {
      link.startDownload();
      link.assumeHandshake({true, true, true, true});
    }
    tick();
    // Makes sure the setup led to the intended command; otherwise the line below would be judged
    // against another one.
    ASSERT_EQ(link.inFlight(), c.command[0]);
    answer(std::string(c.line) + "\r");
    EXPECT_EQ(link.inFlight() != 0, c.stillInFlight);
    // A configuration command stays in flight until its window, but the line confirmed it.
    if (c.command[0] == 'J') {
      EXPECT_FALSE(link.unconfirmed());
    }
  }
}

TEST_F(LoggerLinkTest, APortThatWentAwayEndsTheDownloadAndTheHandshake) {
  link.startDownload();
  handshake(3);
  tick();
  answer("d 1 2\rd 3");
  // The result tells whether a download was cut off, so the second call returns false. The
  // identification is dropped too, because another logger may be connected when the port returns.
  EXPECT_TRUE(link.portLost());
  EXPECT_FALSE(link.downloading());
  EXPECT_FALSE(link.handshake().identified);
  EXPECT_EQ(link.partLength(), 0u) << "the part of a line is gone with the port";
  EXPECT_FALSE(link.portLost()) << "no download ran any more";
}

TEST_F(LoggerLinkTest, LinesLongerThanTheBufferAreLinesOfTheirOwn) {
  link.startDownload();
  handshake(3);
  tick();
  // The spaces fill the buffer exactly and are closed off as a line, so the record starts afresh
  // and counts 6 bytes, its carriage return included, rather than the padding as well.
  answer(std::string(kMaxReplyLineBytes, ' ') + "d 5 6\r");
  EXPECT_EQ(link.recordsStored(), 1);
  EXPECT_EQ(observer.events.back(), "record 5 (6 bytes)");
}

}  // namespace
