// SPDX-License-Identifier: GPL-3.0-or-later
// Records: what they hold, the pace at which they stream, stopping them, and the faults
// the simulator shows on request.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "sim_session.h"

namespace loggersim {
namespace {

// Checks a simulated logger's records from the place where they are made to the bytes that leave
// on the line. RecordSource and parseValuesText are tested directly, while the other tests give a
// LoggerConfig to a Session, feed it commands ended by CR and compare the replies. Time is the
// session's virtual clock, which moves on in run and send, so the results do not depend on the
// speed of the machine. Faults are switched on in the config before the session is built from it.
TEST(Records, ValuesFileRecordsGoOutAsGiven) {
  LoggerConfig c = smallLogger();
  c.records = 3;
  Session s(c, RecordSource(14, {{"215", "E3"}, {"-53", "456"}, {"0", "E12"}}));
  // The first number counts values, not records: 3 records of 2 values each give 6.
  EXPECT_EQ(s.send("M"), "m 6 60 C 2D74 7FC0\r");
  EXPECT_EQ(s.send("D"), "d 215 E3\rd -53 456\rd 0 E12\r");
}

TEST(Records, ValuesFileParsing) {
  // This text mixes what the parser must tolerate: a comment line, a blank line, CR LF and LF
  // ends, leading and trailing blanks, and a tab between values.
  const ValuesFile good = parseValuesText("# two channels\r\n215 E3\n\n  -53\t456  \n", 2);
  ASSERT_EQ(good.error, "");
  EXPECT_EQ(good.records, (std::vector<RecordValues>{{"215", "E3"}, {"-53", "456"}}));

  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"215 180\n215\n", "line 2: 1 values where the model sends 2"},
      {"215 180\n\n21.5 180\n", "line 3: \"21.5\" is neither a whole number nor an error code E<n>"},
      {"215 E\n", "line 1: \"E\" is neither a whole number nor an error code E<n>"},
      {"215 e3\n", "line 1: \"e3\" is neither a whole number nor an error code E<n>"},
  };
  for (const auto& k : bad) EXPECT_EQ(parseValuesText(k.text, 2).error, k.error) << k.text;
}

// The deterministic records look like a real room: every value in its range, no jumps.
TEST(Records, GeneratedSequenceIsSmoothAndWithinRange) {
  const struct {
    int model;
    std::vector<std::pair<long, long>> ranges;  // per value
  } cases[] = {
      {1, {{75, 5109}}},                 // thermistor counts
      {5, {{-400, 900}}},                // tenths of a degree
      {14, {{-400, 900}, {-400, 900}}},  // two temperatures
      {24, {{-400, 900}, {0, 1000}}},    // temperature and tenths of %RH
      {13, {{-400, 900}, {-400, 900}, {0, 1000}}},
  };
  for (const auto& k : cases) {
    const RecordSource source(k.model);
    // The start values lie far outside every range, so the first record replaces both the low and
    // the high of each value.
    std::vector<long> low(k.ranges.size(), 1 << 30), high(k.ranges.size(), -(1 << 30));
    RecordValues previous;
    for (int i = 0; i < 2000; ++i) {
      const RecordValues r = source.record(i, 'C');
      ASSERT_EQ(r.size(), k.ranges.size());
      for (size_t v = 0; v < r.size(); ++v) {
        const long n = std::stol(r[v]);
        EXPECT_GE(n, k.ranges[v].first);
        EXPECT_LE(n, k.ranges[v].second);
        // The first record has no predecessor; from the second on, no value may move by more than
        // 15 from one record to the next.
        if (!previous.empty()) {
          EXPECT_LE(std::labs(n - std::stol(previous[v])), 15) << "record " << i;
        }
        low[v] = std::min(low[v], n);
        high[v] = std::max(high[v], n);
      }
      previous = r;
    }
    // A constant sequence would pass the range and step checks, so each value must also spread
    // over more than 40 within the 2000 records.
    for (size_t v = 0; v < low.size(); ++v)
      EXPECT_GT(high[v] - low[v], 40) << "model " << k.model << " varies";
  }
}

TEST(Records, FahrenheitFollowsTheUnitExceptOnCelsiusModels) {
  const RecordSource twoChannel(14), celsiusOnly(4);
  for (int i = 0; i < 50; ++i) {
    const RecordValues c = twoChannel.record(i, 'C'), f = twoChannel.record(i, 'F');
    // Values are tenths of a degree, so the offset of 32 becomes 320: 216 (21.6 C) gives 388.8 +
    // 320 = 708.8, sent as 709. The tolerance of 0.5 leaves room for just this rounding to a whole
    // number.
    EXPECT_NEAR(std::stol(f[0]), std::stol(c[0]) * 1.8 + 320, 0.5);
    EXPECT_NEAR(std::stol(f[1]), std::stol(c[1]) * 1.8 + 320, 0.5);
    EXPECT_EQ(celsiusOnly.record(i, 'F'), celsiusOnly.record(i, 'C'));
  }
}

// With an error on every 4th record of a three-value model, record 3 carries E1 in its first
// value, record 7 E2 in its second and record 11 E3 in its third. Both the code and the channel
// therefore advance with each error.
TEST(Records, ErrorCodesOnEveryNthRecord) {
  RecordSource source(13);
  source.setErrorEvery(4);
  for (int i = 0; i < 12; ++i) {
    const RecordValues r = source.record(i, 'C');
    const auto error = std::find_if(r.begin(), r.end(), [](const std::string& v) { return v[0] == 'E'; });
    if ((i + 1) % 4 != 0) {
      EXPECT_EQ(error, r.end()) << "record " << i;
      continue;
    }
    // This has to be an ASSERT, because the lines below dereference the iterator.
    ASSERT_NE(error, r.end()) << "record " << i;
    const int n = (i + 1) / 4;
    EXPECT_EQ(*error, "E" + std::to_string(n)) << "record " << i;
    EXPECT_EQ(error - r.begin(), n - 1) << "the channel moves on";
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& v) { return v[0] == 'E'; }), 1);
  }
}

// A byte takes ten bit times on the line, so 1200 baud gives 120 bytes in a second and 60 in the
// half second after it. The 8000 records keep the stream from running dry at the highest rate.
TEST(Pacing, BytesPerVirtualSecondFollowTheBaudRate) {
  for (int baud : {1200, 9600, 19200}) {
    LoggerConfig c = smallLogger();
    c.records = 8000;
    c.baud = baud;
    Session fine(c), coarse(c);
    fine.sim.feed("D\r", 0);
    coarse.sim.feed("D\r", 0);
    const std::string out = fine.run(1000, 1);
    EXPECT_EQ(out.size(), static_cast<size_t>(baud / 10)) << baud;
    // However seldom the line is looked at, the same bytes have gone out by then.
    EXPECT_EQ(coarse.run(1000, 1000), out) << baud;
    // The session's clock stands at 1000 ms by now, so this covers 1000 to 1500 ms and shows that
    // the pace holds beyond the first second.
    EXPECT_EQ(fine.run(500, 1).size(), static_cast<size_t>(baud / 20)) << baud;
  }
}

TEST(Pacing, RepliesTakeTheirLineTime) {
  LoggerConfig c = smallLogger();
  c.baud = 1200;  // 8.33 ms per byte
  Session s(c);
  s.sim.feed("I\r", 0);
  const std::string reply = "i SIM00001 53270\r";  // 17 bytes: 141.7 ms
  // At 141 ms sixteen bytes are through (133.3 ms) but the seventeenth is not (141.7 ms). The next
  // wake time is rounded up to 142, since waking at 141 would find nothing to send; -1 means that
  // nothing is waiting.
  EXPECT_EQ(s.sim.poll(141), reply.substr(0, 16));
  EXPECT_EQ(s.sim.nextWakeMs(), 142);
  EXPECT_EQ(s.sim.poll(142), "\r");
  EXPECT_EQ(s.sim.nextWakeMs(), -1);
}

TEST(Stop, QuitEndsTheStreamWithAPrompt) {
  LoggerConfig c = smallLogger();
  c.records = 1000;
  Session s(c);
  s.sim.feed("D\r", 0);
  const std::string before = s.run(100);
  const int sentBefore = countRecords(before);
  EXPECT_GT(sentBefore, 5);
  // The cut at 100 ms may fall inside a record. Its tail then opens this output without the
  // leading "d " and is not counted as a record here.
  const std::string after = s.send("Q", 3000);
  // At most the record on the line is finished, then the prompt, then silence.
  const std::vector<std::string> lines = linesOf(after);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), ">");
  EXPECT_LE(countRecords(after), 1);
  // Joining both parts mends a record split by the cut, so every line except the prompt must be a
  // whole record.
  EXPECT_EQ(countRecords(before + after), static_cast<int>(linesOf(before + after).size()) - 1);
  EXPECT_EQ(s.send("Q"), ">\r") << "a stop without a stream is answered too";
}

TEST(Stop, DownloadAgainStartsFromTheFirstRecord) {
  LoggerConfig c = smallLogger();
  c.records = 1000;
  Session s(c);
  const std::string first = s.send("D", 50);
  const std::string again = s.send("D", 50);
  // The record on the line when the second download came is finished first.
  const std::vector<std::string> lines = linesOf(first + again);
  // The first record must turn up once for each download. The two outputs are joined before
  // splitting because the first window may end in the middle of a record.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), lines.front()), 2);
  EXPECT_GT(countRecords(again), 3);
}

TEST(Faults, NoAnswer) {
  LoggerConfig c = smallLogger();
  c.faults.noAnswer = true;
  Session s(c);
  for (const char* line : {"I", "M", "t", "D", "Q", "S 60 C 20 3"}) EXPECT_EQ(s.send(line), "") << line;
}

TEST(Faults, HandshakeThatNeverCompletes) {
  LoggerConfig c = smallLogger();
  c.faults.promptOnly = true;
  Session prompt(c);
  for (const char* line : {"I", "M", "t", "D", "Q"}) EXPECT_EQ(prompt.send(line), ">\r") << line;
  // The same config is reused, so this fault is cleared to let the second session show the other
  // one alone.
  c.faults.promptOnly = false;
  c.faults.memoryJunk = true;
  Session junk(c);
  EXPECT_EQ(junk.send("I"), "i SIM00001 53270\r");
  EXPECT_EQ(junk.send("M"), "x 0\r");
}

TEST(Faults, GarbledLinesPrecedeEveryLine) {
  LoggerConfig c = smallLogger();
  c.faults.garbled = true;
  Session s(c);
  const std::string out = s.send("I") + s.send("t") + s.send("D");
  const std::vector<std::string> lines = linesOf(out);
  // "I" gives one line and "t" gives two, its value and the prompt. The five records of
  // smallLogger follow.
  const std::vector<std::string> expectedReal = {"i SIM00001 53270", "t 0", ">"};
  // Each real line has a noise line before it: 2 * (3 + 5) = 16 lines, with noise at even indexes
  // and replies at odd ones.
  ASSERT_EQ(lines.size(), 2 * (expectedReal.size() + 5));
  for (size_t i = 0; i < lines.size(); i += 2) {
    const std::string& noise = lines[i];
    EXPECT_GE(noise.size(), 2u) << "a one-byte line would be ignored, not garbled";
    // The bytes are read as unsigned char because islower is undefined for negative values other
    // than EOF.
    for (unsigned char ch : noise) {
      EXPECT_FALSE(std::islower(ch)) << "noise must name no reply keyword";
      EXPECT_NE(ch, '>');
      EXPECT_NE(ch, '\n');
      EXPECT_NE(ch, 0);
    }
    if (i / 2 < expectedReal.size())
      EXPECT_EQ(lines[i + 1], expectedReal[i / 2]);
    else
      EXPECT_EQ(lines[i + 1].rfind("d ", 0), 0u);
  }
  EXPECT_NE(lines[0], lines[2]) << "the noise changes from line to line";
}

TEST(Faults, CrLfLineEnds) {
  LoggerConfig c = smallLogger();
  c.faults.crlf = true;
  Session s(c);
  EXPECT_EQ(s.send("I"), "i SIM00001 53270\r\n");
  EXPECT_EQ(s.send("t"), "t 0\r\n>\r\n");
}

TEST(Faults, PartialLinesArriveInTwoParts) {
  LoggerConfig c = smallLogger();
  c.faults.partial = true;
  Session s(c);
  s.sim.feed("I\r", 0);
  const std::string first = s.run(200);
  // The reply has 17 bytes with its CR, and the first part is 8 of them. The pause outlasts the
  // silent window up to 290 ms, and the rest has come by 390 ms.
  EXPECT_EQ(first, "i SIM000") << "the first half, then a pause";
  EXPECT_EQ(s.run(90), "");
  EXPECT_EQ(first + s.run(100), "i SIM00001 53270\r");
}

TEST(Faults, UnsolicitedRecordsAfterTheStatusQuery) {
  LoggerConfig c = smallLogger();
  c.records = 1000;
  c.faults.unsolicited = true;
  Session s(c);
  EXPECT_EQ(s.send("I"), "i SIM00001 53270\r");
  // No "D" is sent: the records start by themselves behind the complete status reply, whose six
  // bytes are compared first.
  const std::string out = s.send("t", 200);
  EXPECT_EQ(out.substr(0, 6), "t 0\r>\r");
  EXPECT_GT(countRecords(out), 5);
  EXPECT_EQ(linesOf(s.send("Q")).back(), ">");
  // After "Q" the stream must stay silent, and the second "t" must not start it again.
  EXPECT_EQ(s.run(2000), "");
  EXPECT_EQ(s.send("t"), "t 0\r>\r") << "once only";
}

TEST(Faults, RecordCountsAgainstTheAnnouncedCount) {
  // A stopEarly of -1 leaves that fault off. A limit beyond the stored records changes nothing, so
  // 50 still yields all 10.
  const struct {
    const char* name;
    int extra, stopEarly, lateStop;
    int expected;
  } cases[] = {
      {"extra-records", 4, -1, 0, 14},
      {"stop-early", 0, 3, 0, 3},
      {"stop-early past the end", 0, 50, 0, 10},
  };
  for (const auto& k : cases) {
    LoggerConfig c = smallLogger();
    c.records = 10;
    c.faults.extraRecords = k.extra;
    c.faults.stopEarly = k.stopEarly;
    Session s(c);
    // The announced count stays at 10 * 2 = 20 values under each of these faults; it is the
    // download that departs from it.
    EXPECT_EQ(s.send("M").substr(0, 8), "m 20 60 ") << k.name;
    EXPECT_EQ(countRecords(s.send("D")), k.expected) << k.name;
  }
}

TEST(Faults, LateStopSendsRecordsAfterTheStop) {
  LoggerConfig c = smallLogger();
  c.records = 1000;
  c.faults.lateStop = 3;
  Session s(c);
  s.sim.feed("D\r", 0);
  s.run(50);
  const std::string after = s.send("Q");
  // Three records follow the stop on request, and a fourth may be counted if it was just going out
  // when "Q" came.
  EXPECT_GE(countRecords(after), 3);
  EXPECT_LE(countRecords(after), 4);  // and the one on the line
  EXPECT_EQ(linesOf(after).back(), ">");
}

TEST(Faults, UnplugInTheMiddleOfADownload) {
  LoggerConfig c = smallLogger();
  c.records = 100;
  c.faults.unplugAfter = 7;
  Session s(c);
  // This reply does not use up the limit of 7, which counts records.
  EXPECT_EQ(s.send("I"), "i SIM00001 53270\r");
  EXPECT_FALSE(s.sim.unplugged());
  const std::string out = s.send("D");
  EXPECT_EQ(countRecords(out), 7);
  EXPECT_EQ(out.back(), '\r') << "the last record is whole";
  EXPECT_TRUE(s.sim.unplugged());
  EXPECT_EQ(s.sim.nextWakeMs(), -1);
  EXPECT_EQ(s.send("I"), "");
}

}  // namespace
}  // namespace loggersim
