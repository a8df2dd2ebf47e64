// SPDX-License-Identifier: GPL-3.0-or-later
// The logger's answers to each command, byte for byte, for every class of model.

#include <gtest/gtest.h>

#include "sim_session.h"

namespace loggersim {
namespace {

// One class of model, with the identity it must report and its number of values per record. The
// expected value count and the width of each record line both derive from valuesPerRecord, so a
// new row needs no other change in the test.
struct ModelCase {
  const char* code;
  const char* version;
  const char* identity;
  int valuesPerRecord;
};

class RepliesByModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(RepliesByModel, HandshakeAndDownload) {
  const ModelCase& m = GetParam();
  LoggerConfig c = smallLogger(m.code);
  c.version = m.version;
  Session s(c);
  // With an empty version the identity is the bare code, as in 5302. Otherwise a V and the version
  // follow it, as in 5305V2.4.
  EXPECT_EQ(s.send("I"), std::string("i SIM00001 ") + m.identity + "\r");
  // The count in the reply to M is of values, not records: the five records of a model with three
  // values each give "m 15".
  EXPECT_EQ(s.send("M"), "m " + std::to_string(5 * m.valuesPerRecord) + " 60 C 2D74 7FC0\r");
  EXPECT_EQ(s.send("t"), "t 0\r>\r");
  const std::vector<std::string> records = linesOf(s.send("D"));
  ASSERT_EQ(records.size(), 5u);
  for (const std::string& line : records) {
    const std::vector<std::string> words = wordsOf(line);
    EXPECT_EQ(words[0], "d") << line;
    // The leading "d" is a word too, so it is taken off before the count is compared.
    EXPECT_EQ(static_cast<int>(words.size()) - 1, m.valuesPerRecord) << line;
  }
  // No prompt follows the last record, unlike the download of an empty memory, which is answered
  // with a prompt alone.
  EXPECT_EQ(s.run(3000), "") << "the stream ends in silence";
}

INSTANTIATE_TEST_SUITE_P(ModelClasses, RepliesByModel,
                         ::testing::Values(ModelCase{"5302", "", "5302", 1},
                                           ModelCase{"53270", "", "53270", 2},
                                           ModelCase{"5305", "2.4", "5305V2.4", 2},
                                           ModelCase{"53250", "3.0", "53250V3.0", 3}));

// The two words are the high and low halves of one 32-bit count of seconds. Firmware 1.9, 2.1 and
// 2.2 count from the start of a three-year block: 2024-03-01 12:00 lies 60.5 days into the block
// of 2024, which is 5227200 seconds or 004F C2C0. Version 2.4 and an empty version count from
// 2000.
TEST(Replies, FirstRecordTimeAsTwoHexWords) {
  const struct {
    const char* version;
    const char* first;
    const char* words;
  } cases[] = {
      {"", "2024-03-01 12:00:00", "2D74 7FC0"},  // absolute seconds since 2000
      {"2.4", "2024-03-01 12:00:00", "2D74 7FC0"},
      {"2.1", "2024-03-01 12:00:00", "004F C2C0"},  // from the block of 2024
      {"2.2", "2005-06-01 00:00:00", "048A CB00"},  // from the block of 2003
      {"1.9", "2023-12-31 23:00:00", "05A3 8C70"},  // the last hour of the block of 2021
      {"2.1", "2003-01-01 00:00:00", "0000 0000"},
  };
  for (const auto& k : cases) {
    LoggerConfig c = smallLogger();
    c.version = k.version;
    c.firstTime = at(k.first);
    Session s(c);
    EXPECT_EQ(s.send("M"), std::string("m 10 60 C ") + k.words + "\r") << k.version << " " << k.first;
  }
}

TEST(Replies, NoRateAndDisabledLogger) {
  LoggerConfig c = smallLogger();
  // Without a rate the logger reports "--" in its place, so the reply keeps its number of fields.
  c.rate.reset();
  c.disabled = true;
  c.unit = 'F';
  Session s(c);
  EXPECT_EQ(s.send("M"), "m 10 -- F 2D74 7FC0\r");
  EXPECT_EQ(s.send("t"), "t 1\r>\r");
}

TEST(Replies, EmptyMemoryAnswersDownloadWithPrompt) {
  LoggerConfig c = smallLogger();
  c.records = 0;
  Session s(c);
  // The first record's time is still reported when no record is held, so only the count tells that
  // the memory is empty.
  EXPECT_EQ(s.send("M"), "m 0 60 C 2D74 7FC0\r");
  EXPECT_EQ(s.send("D"), ">\r");
}

TEST(Replies, CommandLinesAsTheyArrive) {
  Session s(smallLogger());
  // A command split over two reads, a stray LF, and LF after CR.
  s.sim.feed("I", 0);
  // The fed "I" has no line end yet, so the logger holds it and stays silent. The next send
  // completes that line, and the LF in between does not become part of the command.
  EXPECT_EQ(s.run(500), "");
  EXPECT_EQ(s.send("\n"), "i SIM00001 53270\r");
  EXPECT_EQ(s.send("M\n").substr(0, 5), "m 10 ");
  // An endless line is dropped whole; the logger answers the next one.
  EXPECT_EQ(s.send(std::string(5000, 'I')), "");
  EXPECT_EQ(s.send("I"), "i SIM00001 53270\r");
  // Unknown, lower-case and empty lines get no answer.
  for (const char* line : {"X", "i", "q", "", "II", "d"}) EXPECT_EQ(s.send(line), "") << line;
}

// Every acknowledgement is a line of more than one character that begins with a
// lower-case letter other than r and t, so the monitor counts it as one.
void expectAcknowledgement(const std::string& reply, char letter) {
  // At least two characters must come before the CR. ASSERT leaves only this helper, not the
  // calling test, but it keeps the indexing below from running on an empty reply.
  ASSERT_GT(reply.size(), 2u) << reply;
  EXPECT_EQ(reply[0], letter);
  EXPECT_NE(reply[0], 'r');
  EXPECT_NE(reply[0], 't');
  EXPECT_EQ(reply.back(), '\r');
  // The first CR must also be the last character, which rules out a second line or a prompt after
  // the acknowledgement.
  EXPECT_EQ(reply.find('\r'), reply.size() - 1) << "one line";
}

TEST(Configuration, SettingsChangeWhatTheLoggerReports) {
  Session s(smallLogger());
  // The start travels as decimal seconds since 2000 and comes back from M as hex words: 802051200
  // is 2FCE 5480.
  const std::string start = std::to_string(at("2025-06-01 00:00:00"));
  expectAcknowledgement(s.send("S 120 F " + start + " 3"), 's');
  // New settings restart logging: the records are gone.
  EXPECT_EQ(s.send("M"), "m 0 120 F 2FCE 5480\r");
  EXPECT_EQ(s.send("D"), ">\r");
  EXPECT_EQ(s.sim.memory().pointsCode, 3);

  expectAcknowledgement(s.send("J ROOM1 1"), 'j');
  EXPECT_EQ(s.send("I"), "i ROOM1 53270\r");
  EXPECT_EQ(s.sim.memory().sleep, 1);

  // A start mode starts logging at once, by the logger's own clock.
  const int64_t clockSetAt = s.now;
  expectAcknowledgement(s.send("C 788918400"), 'c');
  s.run(2000);
  // The session's time is in milliseconds and the logger's clock in whole seconds, hence the
  // division. This must be computed before the S command is sent, since sending may move the
  // session's time on.
  const uint32_t expected = 788918400 + static_cast<uint32_t>((s.now - clockSetAt) / 1000);
  // With mode 2 the start value 20 is ignored and the logger's clock is used, whereas mode 3 above
  // took the start value as given.
  expectAcknowledgement(s.send("S 60 C 20 2"), 's');
  EXPECT_EQ(s.sim.memory().firstTime, expected);
}

TEST(Configuration, OldFirmwareReadsClockValuesWithinItsBlock) {
  LoggerConfig c = smallLogger();
  c.version = "2.1";
  // The session's date matters here: February 2025 puts the logger in the block that starts in
  // 2024, from which it counts the values it receives.
  Session s(c, at("2025-02-01 00:00:00"));
  // The PC sends block-relative values; the logger counts them from the start of its
  // current block, a start time in the future included.
  const uint32_t start = at("2025-06-01 00:00:00") - at("2024-01-01 00:00:00");
  expectAcknowledgement(s.send("S 60 C " + std::to_string(start) + " 3"), 's');
  EXPECT_EQ(s.sim.memory().firstTime, at("2025-06-01 00:00:00"));
  // The same 517 days, 44668800 seconds, come back as 02A9 9780.
  EXPECT_EQ(s.send("M"), "m 0 60 C 02A9 9780\r");  // reported block-relative again

  const uint32_t clock = at("2025-03-01 10:00:00") - at("2024-01-01 00:00:00");
  const int64_t sentAt = s.now;
  expectAcknowledgement(s.send("C " + std::to_string(clock)), 'c');
  EXPECT_EQ(s.sim.clockAt(sentAt), at("2025-03-01 10:00:00"));
  EXPECT_EQ(s.sim.clockAt(sentAt + 61000), at("2025-03-01 10:01:01")) << "and runs on";
}

// The number of limits must fit the model exactly: two for 5302, four for 53270 and 53265, six for
// 53250. A wrong count gets no answer, and the limits are kept in the order sent.
TEST(Configuration, AlarmLimitsByModel) {
  const struct {
    const char* model;
    const char* good;
    std::vector<long> limits;
    const char* wrongCount;
  } cases[] = {
      {"5302", "A 703 650", {703, 650}, "A 703 650 1 2"},
      {"53270", "A -50 -100 300 100", {-50, -100, 300, 100}, "A -50 -100"},
      {"53265", "A -50 -100 800 200", {-50, -100, 800, 200}, "A 1 2 3 4 5 6"},
      {"53250", "A -50 -100 300 100 800 200", {-50, -100, 300, 100, 800, 200}, "A -50 -100 300 100"},
  };
  for (const auto& k : cases) {
    Session s(smallLogger(k.model));
    EXPECT_EQ(s.send(k.wrongCount), "") << k.model;
    expectAcknowledgement(s.send(k.good), 'a');
    EXPECT_EQ(s.sim.memory().alarmLimits, k.limits) << k.model;
  }
  Session s(smallLogger());
  EXPECT_EQ(s.send("A -50 x 300 100"), "");
}

// Model 53240 holds five calibration numbers and 53265 two, while 53270 has none and answers
// neither command. Writing is acknowledged with "w", because a reply starting with "r" would not
// count as an acknowledgement.
TEST(Configuration, CalibrationIsRememberedAndReadBack) {
  Session temperature(smallLogger("53240"));
  EXPECT_EQ(temperature.send("r"), "r 144 1000 2000 3000 4667\r>\r");
  expectAcknowledgement(temperature.send("R 586 500 400 300 134"), 'w');
  EXPECT_EQ(temperature.send("r"), "r 586 500 400 300 134\r>\r");
  EXPECT_EQ(temperature.send("R 1 2 3"), "");

  Session humidity(smallLogger("53265"));
  expectAcknowledgement(humidity.send("R -1.5 5"), 'w');
  EXPECT_EQ(humidity.send("r"), "r -1.5 5\r>\r");

  Session none(smallLogger("53270"));
  EXPECT_EQ(none.send("r"), "");
  EXPECT_EQ(none.send("R 1 2 3 4 5"), "");
}

TEST(Configuration, FaultsOfTheConfigurationCommands) {
  LoggerConfig c = smallLogger("53240");
  c.faults.caliMismatch = true;
  Session temperature(c);
  // The faulty write is acknowledged like a good one, so only reading back reveals the mismatch.
  expectAcknowledgement(temperature.send("R 586 500 400 300 134"), 'w');
  const std::string back = temperature.send("r");
  EXPECT_NE(back, "r 586 500 400 300 134\r>\r") << "stores other values than written";
  EXPECT_EQ(back.rfind("r ", 0), 0u) << back;

  c = smallLogger("53265");
  c.faults.caliMismatch = true;
  Session humidity(c);
  expectAcknowledgement(humidity.send("R -1.5 5"), 'w');
  EXPECT_NE(humidity.send("r"), "r -1.5 5\r>\r");

  c = smallLogger();
  c.faults.settingsUnanswered = true;
  Session silent(c);
  EXPECT_EQ(silent.send("S 60 C 20 3"), "");
  // -1 is the code held before any S command is accepted.
  EXPECT_EQ(silent.sim.memory().pointsCode, -1) << "and keeps its settings";
  expectAcknowledgement(silent.send("A 1 2 3 4"), 'a');
}

// Each line breaks one rule, such as a missing field, a zero rate, an unknown unit or a value out
// of range, and silence is the only sign of refusal.
TEST(Configuration, MalformedCommandsGetNoAnswer) {
  Session s(smallLogger("5305"));
  for (const char* line : {"S 60 C 20", "S 0 C 20 3", "S 60 K 20 3", "S 60 C 20 6", "C", "C -5", "C 12 13",
                           "J ROOM1", "J ROOM1 2"})
    EXPECT_EQ(s.send(line), "") << line;
  expectAcknowledgement(s.send("S 60 c 20 3"), 's');  // 5305 takes the humidity-alarm unit
  // The same line is refused by the default model, so the lower-case unit depends on the model.
  EXPECT_EQ(Session(smallLogger()).send("S 60 c 20 3"), "");
}

}  // namespace
}  // namespace loggersim
