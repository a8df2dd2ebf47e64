// SPDX-License-Identifier: GPL-3.0-or-later
// Reply lines read into typed values: words, fields, the reply kinds and their forms.

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>
#include <variant>
#include <vector>

#include "protocol/replies.h"

namespace {

constexpr ReplyContext kPlain{};

std::vector<Reply> readAll(std::string_view line, ReplyContext context = kPlain) {
  ReplyReader reader(line);
  std::vector<Reply> out;
  while (auto r = reader.next(context)) out.push_back(*r);
  return out;
}

template <class T>
T only(std::string_view line, ReplyContext context = kPlain) {
  const std::vector<Reply> replies = readAll(line, context);
  EXPECT_EQ(replies.size(), 1u) << line;
  if (replies.empty() || !std::holds_alternative<T>(replies.front())) {
    ADD_FAILURE() << "no reply of the kind asked for in " << line;
    return T{};
  }
  return std::get<T>(replies.front());
}

// The values of a one-value record: how a number word reads.
std::int32_t numberOf(const std::string& word) { return only<RecordReply>("d " + word).values[0]; }

TEST(ReplyReader, WordsAreAtMostTenCharactersAndDelimitersMakeEmptyWords) {
  // An eleven-character word loses its eleventh character: "ABCDEFGHIJi" is no keyword, but
  // the "i" after the lost character starts a reply.
  EXPECT_TRUE(readAll("ABCDEFGHIJKi X Y").size() == 1u);
  EXPECT_TRUE(readAll("ABCDEFGHIJi X Y").empty()) << "the eleventh character is lost";
  // Two blanks in a row: an empty field between them reads as missing.
  EXPECT_EQ(only<Identification>("i  ROOM1").id, "");
  EXPECT_EQ(only<Identification>("i  ROOM1").modelCode, "ROOM1");
  // Tab, CR and LF delimit as a blank does; a line may start with the LF of a CR LF before it.
  EXPECT_EQ(only<RecordReply>("\nd\t1").values[0], 1);
  EXPECT_EQ(only<StatusReply>("x\ty\rt 1").disabled, true);
  EXPECT_TRUE(readAll("").empty());
}

TEST(ReplyReader, NeverReadsPastTheLineNorPastAZeroByte) {
  const std::string full(kMaxReplyLineBytes + 50, 'x');
  EXPECT_TRUE(readAll(full).empty());
  // What follows a zero byte is no part of the line.
  EXPECT_EQ(only<Identification>(std::string("i A\0 B", 6)).modelCode, "");
  std::string longLine(kMaxReplyLineBytes - 2, ' ');
  longLine += " t 1";
  // Only the first 1024 bytes are the line: the status word is read, its field is cut off.
  EXPECT_FALSE(only<StatusReply>(longLine).disabled);
}

TEST(ReplyReader, MissingFieldsReadAsZeroOrEmpty) {
  const MemoryStatus m = only<MemoryStatus>("m 3000");
  EXPECT_EQ(m.values, 3000);
  EXPECT_EQ(m.sampleRate, 65536) << "a missing rate reads as 0";
  EXPECT_EQ(m.unit, 0);
  EXPECT_EQ(m.firstClock, 0u);
  const Identification i = only<Identification>("i X");
  EXPECT_EQ(i.id, "X");
  EXPECT_EQ(i.modelCode, "");
  ReplyContext three;
  three.valuesPerRecord = 3;
  const RecordReply d = only<RecordReply>("d 7", three);
  EXPECT_EQ(d.count, 3);
  EXPECT_EQ(d.values, (std::array<std::int32_t, 3>{7, 0, 0}));
}

// Only plain decimal digits are numbers, read the same under any C locale.
TEST(ReplyReader, NumbersAreDecimalDigitsInEveryLocale) {
  const struct {
    const char* word;
    int value;
  } cases[] = {{"12", 12},
               {"-7", -7},
               {"+5", 5},
               {"0x1F", 0},
               {"1e3", 1},
               {"inf", 0},
               {"nan", 0},
               {"1,5", 1},
               {"1.5", 1},
               {"\v12", 0},
               {"\f12", 0},
               {"E3", 100030},
               {"Einf", 100000},
               {"E0x2", 100000},
               {"4x", 4},
               {"E", 100000},
               {"9999999999", INT_MAX},
               {"E999999999", INT_MAX},
               {"-9999999999", -999999999}};
  const std::string original = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) == nullptr) continue;
    for (const auto& c : cases) EXPECT_EQ(numberOf(c.word), c.value) << locale << " " << c.word;
  }
  std::setlocale(LC_ALL, original.c_str());
}

TEST(ReplyReader, MemoryStatusAndItsRateForms) {
  const MemoryStatus m = only<MemoryStatus>("m 3000 60 C 0001 E240");
  EXPECT_EQ(m.values, 3000);
  EXPECT_EQ(m.sampleRate, 60);
  EXPECT_EQ(m.unit, 'C');
  EXPECT_EQ(m.firstClock, 123456u);
  // Only the first four characters of a clock word count; a character that is no hex digit is 0.
  EXPECT_EQ(only<MemoryStatus>("m 1 1 C 0 1E240").firstClock, 0x1E24u);
  EXPECT_EQ(only<MemoryStatus>("m 1 1 C 0 g1").firstClock, 0x01u);
  const struct {
    const char* word;
    int rate;
  } rates[] = {{"-1", 65535},   {"--", 32768},  {"E5", 32762}, {"0", 65536},
               {"\x0B", 32767}, {"3725", 3725}, {"-", 65536}};
  for (const auto& r : rates)
    EXPECT_EQ(only<MemoryStatus>(std::string("m 10 ") + r.word + " C 0 0").sampleRate, r.rate) << r.word;
}

TEST(ReplyReader, RecordsTakeTheModelsValuesOrNone) {
  ReplyContext two;
  two.valuesPerRecord = 2;
  const RecordReply d = only<RecordReply>("d 215 E3", two);
  EXPECT_EQ(d.count, 2);
  EXPECT_EQ(d.values[0], 215);
  EXPECT_EQ(d.values[1], 100030);
  // A record not taken leaves its words to the scan: a keyword among them starts a reply.
  ReplyContext notTaken = two;
  notTaken.takeRecord = false;
  const std::vector<Reply> replies = readAll("d 5 t 1", notTaken);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(std::get<RecordReply>(replies[0]).count, 0);
  EXPECT_TRUE(std::get<StatusReply>(replies[1]).disabled);
}

TEST(ReplyReader, CalibrationByTheModelsKind) {
  ReplyContext temperature;
  temperature.calibrationKind = 1;
  EXPECT_EQ(only<CalibrationReply>("r 144 1000 2000 3000 4667", temperature).temperature,
            (std::array<std::int32_t, 5>{144, 1000, 2000, 3000, 4667}));
  EXPECT_EQ(only<CalibrationReply>("r 9", temperature).temperature,
            (std::array<std::int32_t, 5>{9, 0, 0, 0, 0}));
  ReplyContext humidity;
  humidity.calibrationKind = 2;
  const CalibrationReply h = only<CalibrationReply>("r -1.5000000 15.0000000", humidity);
  EXPECT_EQ(h.zero, "-1.5000000");
  EXPECT_EQ(h.span, "15.0000000");
  EXPECT_EQ(only<CalibrationReply>("r 2", humidity).span, "");
}

TEST(ReplyReader, SeveralRepliesOnOneLineAndTheContextBetweenThem) {
  ReplyReader reader("i ROOM1 5356 d 1 2 >");
  ReplyContext context;
  const auto first = reader.next(context);
  ASSERT_TRUE(first && std::holds_alternative<Identification>(*first));
  context.valuesPerRecord = 2;  // the identification named a two-value model
  const auto second = reader.next(context);
  ASSERT_TRUE(second && std::holds_alternative<RecordReply>(*second));
  EXPECT_EQ(std::get<RecordReply>(*second).values[1], 2);
  const auto third = reader.next(context);
  EXPECT_TRUE(third && std::holds_alternative<PromptReply>(*third));
  EXPECT_FALSE(reader.next(context));
}

TEST(ReplyReader, NoiseAndWhichLinesAcknowledge) {
  EXPECT_TRUE(ReplyReader("x").noise());
  EXPECT_TRUE(ReplyReader("t").noise()) << "a lone keyword letter is noise too";
  EXPECT_FALSE(ReplyReader(">").noise());
  EXPECT_TRUE(readAll("t").empty());
  const struct {
    const char* line;
    bool acknowledges;
  } cases[] = {{">", true},      {"i X 5302", true}, {"s 0", true}, {"a 0", true},    {"t 0", false},
               {"r 1 2", false}, {"\nd 1", true},    {"\n>", true}, {"\n\n>", false}, {"\nt 0", false},
               {"X 1", false},   {"q 0", true},      {"z 1", true}, {"{", false},     {"", false}};
  for (const auto& c : cases) EXPECT_EQ(ReplyReader(c.line).acknowledges(), c.acknowledges) << c.line;
}

}  // namespace
