// Reply lines: tokens, fields, records and the acknowledgement of the outstanding command.

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "link/reply_parser.h"
#include "model/datetime.h"
#include "model/device_table.h"
#include "model/records.h"
#include "support/program_folder.h"
#include "views/views_state.h"

namespace {

// Puts one line into the receive buffer as if nothing had come before it. Lines longer than
// kMaxLineBytes are clipped, and three zero bytes follow the copied part, so rxBuf has to hold at
// least kMaxLineBytes + 3 bytes.
void receive(const std::string& line) {
  LinkState& l = linkState;
  std::memset(l.rxBuf, 'Z', sizeof l.rxBuf);  // stale bytes behind the line must not be read
  const std::size_t n = std::min<std::size_t>(line.size(), kMaxLineBytes);
  std::memcpy(l.rxBuf, line.data(), n);
  l.rxLen = static_cast<int>(n);
  std::memset(l.rxBuf + n, 0, 3);
}

// As the link receives a line: written over whatever the earlier lines left in the buffer.
void receiveOver(const std::string& line) {
  // Nothing is clipped here, so the caller's line must fit the buffer together with its three
  // zeros. Bytes after those zeros keep their old content, which lets a scan that runs past the
  // end pick up fields of an earlier line.
  LinkState& l = linkState;
  std::memcpy(l.rxBuf, line.data(), line.size());
  l.rxLen = static_cast<int>(line.size());
  std::memset(l.rxBuf + line.size(), 0, 3);
}

// Collects what nextToken returns until it raises endOfBuf. The flag is cleared first, or the loop
// would not run at all. The token of the call that raises the flag is still kept, so even an empty
// line yields one entry. Null tokens are written as "<null>" to make them comparable.
std::vector<std::string> tokens(const std::string& line) {
  receive(line);
  linkState.endOfBuf = 0;
  std::vector<std::string> out;
  bool restart = true;
  while (!linkState.endOfBuf) {
    const char* t = nextToken(restart);
    restart = false;
    out.push_back(t == nullptr ? "<null>" : t);
  }
  return out;
}

// Each test starts from reset global state with the store laid out for model 1. The store pointer
// is set before ValPtrInit, which places the channel arrays in it. parse() then runs a line
// through the whole parser, and a test that needs another model sets currDeviceId itself first.
class ReplyParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetViewsState();
    loggedData.ldPtr = obtainRecordStore();
    ValPtrInit(1);
    clearLoggedData();
  }
  void parse(const std::string& line) {
    receive(line);
    eiPaser();
  }
  ProgramFolder folder;
};

TEST_F(ReplyParserTest, TokensAreAtMostTenCharactersAndDelimitersMakeNullTokens) {
  // Ten characters fill the first token, the eleventh, K, is swallowed, and the next token starts
  // at L.
  EXPECT_EQ(tokens("ABCDEFGHIJKL"), (std::vector<std::string>{"ABCDEFGHIJ", "L"}));
  // The first space ends "a"; the second has nothing before it and so gives a null token.
  EXPECT_EQ(tokens("a  b"), (std::vector<std::string>{"a", "<null>", "b"}));
  EXPECT_EQ(tokens("\nd 1"), (std::vector<std::string>{"<null>", "d", "1"}));
  EXPECT_EQ(tokens("x\ty\rz"), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(tokens(""), (std::vector<std::string>{"<null>"}));
}

TEST_F(ReplyParserTest, LineOfTheFullLengthWithoutDelimitersEndsInsideTheBuffer) {
  const std::vector<std::string> t = tokens(std::string(kMaxLineBytes, 'x'));
  // Tokens of ten with the eleventh character lost: 1024 = 93 x 11 + 1.
  ASSERT_GE(t.size(), 94u);
  EXPECT_EQ(t.front(), std::string(10, 'x'));
  // The scan position may end one past the last byte, but not beyond.
  EXPECT_LE(linkState.mLast, linkState.rxBuf + sizeof linkState.rxBuf);
}

TEST_F(ReplyParserTest, KeywordsNumbersCharactersAndHexWords) {
  EXPECT_EQ(lookupCommand("i", "i"), 1);
  // The whole word has to match: a command that merely starts with the keyword gives 0.
  EXPECT_EQ(lookupCommand("id", "i"), 0);
  EXPECT_EQ(lookupCommand(">", ">"), 1);
  const struct {
    // Both cases of the hex letters count, and characters that are no hex digit read as 0.
    char c;
    int v;
  } hex[] = {{'0', 0}, {'1', 1}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 0}, {'-', 0}};
  for (const auto& h : hex) EXPECT_EQ(hex2Dec(h.c), h.v) << h.c;

  receive("12 -7 E3 4x x E 1E240 ab");
  linkState.endOfBuf = 0;
  // isNumber and the other field readers take no restart argument: they go on from mLast, so it is
  // put at the start of the line by hand.
  linkState.mLast = linkState.rxBuf;
  EXPECT_EQ(isNumber(), 12);
  EXPECT_EQ(isNumber(), -7);
  // An E followed by n reads as 100000 + 10n, so E3 gives 100030 and the bare E further on gives
  // 100000.
  EXPECT_EQ(isNumber(), 100030);
  EXPECT_EQ(isNumber(), 4);
  EXPECT_EQ(isNumber(), 0);
  EXPECT_EQ(isNumber(), 100000);
  EXPECT_EQ(isHexNumber(), 0x1E24) << "only the first four characters count";
  EXPECT_EQ(isCharacter(), 'a');
  EXPECT_EQ(isNumber(), 0) << "past the end: missing fields read as 0";
}

TEST_F(ReplyParserTest, IdentificationReply) {
  parse("i ABC123 53270");
  EXPECT_STREQ(replyFields.eId, "ABC123");
  EXPECT_EQ(currDeviceId, 14);
  EXPECT_TRUE(linkState.gFlag & kFlagIdentified);
  // The identifier has exactly the ten characters a token can hold. The V suffix is split from the
  // model code, leaving 5302 for index 1 and 1.9 as the version.
  parse("i ABCDEFGHIJ 5302V1.9");
  EXPECT_STREQ(replyFields.eId, "ABCDEFGHIJ");
  EXPECT_EQ(currDeviceId, 1);
  EXPECT_FLOAT_EQ(replyFields.eVersion, 1.9f);
}

TEST_F(ReplyParserTest, MemoryStatusReplyAndItsRateForms) {
  // The last two fields are the high and low hex words of the time: 0x0001 and 0xE240 make
  // 0x0001E240, which is 123456.
  parse("m 3000 60 C 0001 E240");
  EXPECT_EQ(replyFields.eLength, 3000);
  EXPECT_EQ(replyFields.eSampleRate, 60);
  EXPECT_EQ(replyFields.eUnit, 'C');
  EXPECT_EQ(replyFields.eSampleTime, 123456u);  // current firmware: absolute already
  EXPECT_TRUE(linkState.gFlag & kFlagMemoryRead);

  const struct {
    const char* token;
    int rate;
  } rates[] = {{"-1", 65535}, {"--", 32768}, {"E5", 32762}, {"0", 65536}, {"\x0B", 32767}, {"3725", 3725}};
  for (const auto& r : rates) {
    parse(std::string("m 10 ") + r.token + " C 0 0");
    EXPECT_EQ(replyFields.eSampleRate, r.rate) << r.token;
  }
  parse("m 10");
  EXPECT_EQ(replyFields.eSampleRate, 65536) << "a missing rate reads as 0";
}

TEST_F(ReplyParserTest, MissingFieldsReadAsZeroWhateverEarlierLinesLeftInTheBuffer) {
  const struct {
    const char* earlier;
    const char* line;
    int model;
  } cases[] = {
      {"i ABC123 53270", "m 3000", 14},
      {"m 3000 60 C 0001 E240 77 88", "m 5", 14},
      {"r 144 1000 2000 3000 4667 123456", "r 9", 12},
      {"r -1.5000000 15.0000000", "r 2", 18},
      {"d 215 -53 456 789 1011", "d 7", 10},
      {"i ABC123 53270", "i X", 14},
  };
  for (const auto& c : cases) {
    resetViewsState();
    loggedData.ldPtr = obtainRecordStore();
    currDeviceId = c.model;
    ValPtrInit(c.model);
    // Without a running download a "d" line would count as an unwanted stream and set the stop
    // state instead of being taken as a record.
    linkState.fDownloadNow = 1;
    receiveOver(c.earlier);
    eiPaser();
    receiveOver(c.line);
    eiPaser();
    const ReplyFields& r = replyFields;
    const LoggerParams& p = loggerParams;
    SCOPED_TRACE(std::string(c.earlier) + " / " + c.line);
    switch (c.line[0]) {
      case 'm':
        EXPECT_EQ(r.eSampleRate, 65536);
        EXPECT_EQ(r.eUnit, 0);
        EXPECT_EQ(r.eSampleTime, log2Pc(0));
        break;
      case 'r':
        // Model 12 takes the "r" fields as five numbers, model 18 as two strings, so the same
        // reply letter is checked in two ways.
        if (c.model == 12) {
          EXPECT_EQ(p.tempCaliData[0], 9);
          // The earlier line filled these four with 1000 to 4667; the short line must overwrite
          // them with 0.
          for (int i = 1; i < 5; ++i) EXPECT_EQ(p.tempCaliData[i], 0) << i;
        } else {
          EXPECT_STREQ(p.rhCaliZstr, "2");
          EXPECT_STREQ(p.rhCaliSstr, "");
        }
        break;
      case 'd':
        EXPECT_EQ(r.eValue1, 7);
        EXPECT_EQ(r.eValue2, 0);
        EXPECT_EQ(r.eValue3, 0);
        break;
      case 'i':
        EXPECT_STREQ(r.eId, "X");
        EXPECT_STREQ(r.eDeviceName, "");
        break;
    }
    // The position may reach the terminator at most, so leftovers behind it are not scanned.
    EXPECT_LE(linkState.mLast, linkState.rxBuf + std::strlen(c.line)) << "the scan stays on the line";
  }
}

// Only plain decimal digits are numbers, read the same under any C locale.
TEST_F(ReplyParserTest, NumbersAreDecimalDigitsInEveryLocale) {
  // Reading stops at the first character that is no digit, so "0x1F" gives 0 and "1e3" gives 1.
  // Unlike strtol, a leading vertical tab or form feed is not skipped. Too large a value is held
  // at INT_MAX, also after the E form is applied: 100000 + 10 x 999999999 does not fit an int.
  const struct {
    const char* token;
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
               {"9999999999", INT_MAX},

               {"E999999999", INT_MAX}};
  // Copied into a string because later setlocale calls may overwrite the text the pointer refers
  // to.
  const std::string original = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, locale) == nullptr) {
      // GTEST_SKIP returns from the test at once, so the locale has to be restored before it.
      std::setlocale(LC_ALL, original.c_str());
      GTEST_SKIP() << locale << " is not installed";
    }
    for (const auto& c : cases) {
      receiveOver(c.token);
      linkState.endOfBuf = 0;
      linkState.mLast = linkState.rxBuf;
      EXPECT_EQ(isNumber(), c.value) << locale << " " << c.token;
    }
  }
  std::setlocale(LC_ALL, original.c_str());
}

TEST_F(ReplyParserTest, RecordsAreStoredOnlyDuringADownload) {
  currDeviceId = 9;
  ValPtrInit(9);
  linkState.fDownloadNow = 1;
  // Starts at a value other than 15, so that the 15 below shows the record reset it.
  linkState.fRecvD = 3;
  parse("d 215 E3");
  EXPECT_EQ(replyFields.eValue1, 215);
  EXPECT_EQ(replyFields.eValue2, 100030);
  EXPECT_EQ(loggedData.loggedLength, 1);
  EXPECT_EQ(linkState.fRecvD, 15);

  // Stopping: records still reset the silence count but are not stored.
  linkState.keyEnd = 1;
  parse("d 1 2");
  EXPECT_EQ(loggedData.loggedLength, 1);
  EXPECT_EQ(linkState.fRecvD, 15);

  // No download: the logger's stream is stopped and nothing is stored.
  linkState = {};
  parse("d 216 217");
  EXPECT_EQ(loggedData.loggedLength, 1);
  EXPECT_EQ(linkState.keyEnd, 1);
  EXPECT_EQ(linkState.fEndCnt, 20);
}

TEST_F(ReplyParserTest, CalibrationAndStatusReplies) {
  currDeviceId = 12;
  linkState.keyTempCali = 2;
  parse("r 144 1000 2000 3000 4667");
  EXPECT_EQ(loggerParams.tempCaliData[0], 144);
  EXPECT_EQ(loggerParams.tempCaliData[4], 4667);
  EXPECT_EQ(linkState.keyTempCali, 0);
  currDeviceId = 18;
  parse("r -1.5000000 15.0000000");
  EXPECT_STREQ(loggerParams.rhCaliZstr, "-1.500000") << "cut to the 9 characters it holds";
  // This string is cut shorter than the first, to 8 characters.
  EXPECT_STREQ(loggerParams.rhCaliSstr, "15.00000");

  parse("t 1");
  EXPECT_TRUE(linkState.gFlag & kFlagEnableApplied);
}

TEST_F(ReplyParserTest, WhichLinesAcknowledgeTheOutstandingCommand) {
  // Three outcomes occur: the command is cleared together with the failure flag ("q 0"), only the
  // failure flag is cleared ("s 0"), or neither changes ("q" without its argument).
  const struct {
    const char* line;
    char before;
    char after;
    int failAfter;
  } cases[] = {
      {">", 't', 0, 0},     {"i X 5302", 'I', 0, 0}, {"s 0", 'S', 'S', 0},   {"a 0", 'A', 'A', 0},
      {"t 0", 't', 't', 1}, {"r 1 2", 'r', 'r', 1},  {"\nd 1", 'D', 'D', 1}, {"x", 'I', 'I', 1},
      {"X 1", 'I', 'I', 1}, {"q 0", 'Q', 0, 0},      {"q", 'Q', 'Q', 1},     {"z 1", 'J', 'J', 0},
  };
  for (const auto& c : cases) {
    linkState = {};
    linkState.sendCmdChar = c.before;
    // Raised beforehand, so that a line which clears the flag differs from one that leaves it
    // alone.
    linkState.fCmdFail = 1;
    parse(c.line);
    EXPECT_EQ(linkState.sendCmdChar, c.after) << c.line;
    EXPECT_EQ(linkState.fCmdFail, c.failAfter) << c.line;
  }
}

}  // namespace
