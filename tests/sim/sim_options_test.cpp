// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's command line and the logger it sets up.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "sim_options.h"
#include "sim_session.h"

namespace loggersim {
namespace {

// Checks how command line words become Options and how Options become a logger that can be run.
// The parse helper feeds parseOptions, whose result carries either an error text or the options.
// PrepareTest then passes those options to prepareLogger with a fixed clock time and looks at the
// config, the notes and the error that come out. Some tests go one step further and run the
// prepared logger in a Session, to see that its replies agree with the options.
ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args); }

// Values are accepted both as the next word and after an equals sign. A fault with a number takes
// it from the word that follows, even when the fault itself was written as --fault=unplug-after.
// Repeated --fault options add up instead of replacing each other.
TEST(Options, EveryOptionIsRead) {
  const ParsedOptions p = parse({"--link",
                                 "/tmp/logger",
                                 "--model",
                                 "53250",
                                 "--version=2.1",
                                 "--id",
                                 "ROOM7",
                                 "--records",
                                 "40",
                                 "--rate",
                                 "--",
                                 "--unit",
                                 "F",
                                 "--first-time",
                                 "2024-03-01 12:00:00",
                                 "--now",
                                 "2029-12-31T23:59:30",
                                 "--baud",
                                 "19200",
                                 "--error-every",
                                 "9",
                                 "--disabled",
                                 "--quiet",
                                 "--fault",
                                 "no-answer",
                                 "--fault",
                                 "garbled",
                                 "--fault",
                                 "crlf",
                                 "--fault",
                                 "partial",
                                 "--fault",
                                 "unsolicited",
                                 "--fault",
                                 "prompt-only",
                                 "--fault",
                                 "memory-junk",
                                 "--fault",
                                 "extra-records",
                                 "5",
                                 "--fault",
                                 "stop-early",
                                 "6",
                                 "--fault=unplug-after",
                                 "7",
                                 "--fault",
                                 "late-stop",
                                 "2",
                                 "--fault",
                                 "cali-mismatch",
                                 "--fault",
                                 "settings-unanswered"});
  ASSERT_EQ(p.error, "");
  const Options& o = p.options;
  EXPECT_EQ(o.linkPath, "/tmp/logger");
  EXPECT_EQ(o.logger.modelCode, "53250");
  EXPECT_EQ(o.logger.version, "2.1");
  EXPECT_EQ(o.logger.id, "ROOM7");
  EXPECT_EQ(o.records, 40);
  // The word "--" means no rate at all, which is kept apart from a rate of 0 by an empty optional.
  EXPECT_FALSE(o.logger.rate.has_value());
  EXPECT_EQ(o.logger.unit, 'F');
  // Blank and T both separate date and time: --first-time is given here with a blank and --now
  // with a T, and both are read.
  EXPECT_EQ(o.firstTime, at("2024-03-01 12:00:00"));
  EXPECT_EQ(o.now, at("2029-12-31 23:59:30"));
  EXPECT_EQ(o.logger.baud, 19200);
  EXPECT_EQ(o.errorEvery, 9);
  EXPECT_TRUE(o.logger.disabled);
  EXPECT_TRUE(o.quiet);
  const Faults& f = o.logger.faults;
  EXPECT_TRUE(f.noAnswer && f.garbled && f.crlf && f.partial && f.unsolicited && f.promptOnly &&
              f.memoryJunk);
  EXPECT_EQ(f.extraRecords, 5);
  EXPECT_EQ(f.stopEarly, 6);
  EXPECT_EQ(f.unplugAfter, 7);
  EXPECT_EQ(f.lateStop, 2);
  EXPECT_TRUE(f.caliMismatch && f.settingsUnanswered);
  EXPECT_FALSE(o.help);
}

TEST(Options, BadCommandLinesAreRefused) {
  // Each case breaks one rule, so the message can be compared in full. Dates are checked against
  // the calendar, which is why 30 February is refused, and some rules tie two options together,
  // such as --records with --values.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "--link PATH is required (see --help)"},
      {{"--link"}, "--link needs a value"},
      {{"--link", "x", "--speed", "9600"}, "unknown option \"--speed\" (see --help)"},
      {{"--link", "x", "--version", "2.21"}, "--version takes a version of the form X.Y, such as 2.1"},
      {{"--link", "x", "--records", "-1"}, "--records takes a whole number from 0 to 1000000, not \"-1\""},
      {{"--link", "x", "--rate", "1m"}, "--rate takes seconds from 0 to 65535, or -- for none"},
      {{"--link", "x", "--unit", "K"}, "--unit takes C or F (c or f for model 5305)"},
      {{"--link", "x", "--unit", "c"}, "the units c and f belong to model 5305 alone"},
      {{"--link", "x", "--id", "ROOM 1"}, "--id takes one word without blanks"},
      {{"--link", "x", "--first-time", "2024-02-30 00:00:00"},
       "--first-time takes \"YYYY-MM-DD hh:mm:ss\" from 2000 to 2099"},
      {{"--link", "x", "--now", "2027-01-03"}, "--now takes \"YYYY-MM-DDThh:mm:ss\" from 2000 to 2099"},
      {{"--link", "x", "--now", "1999-12-31T23:59:59"},
       "--now takes \"YYYY-MM-DDThh:mm:ss\" from 2000 to 2099"},
      {{"--link", "x", "--records", "5", "--values", "v.txt"},
       "--records and --values exclude each other: the file gives the records"},
      {{"--link", "x", "--fault", "slow"}, "unknown fault \"slow\" (see --help)"},
      {{"--link", "x", "--fault", "stop-early"}, "--fault stop-early needs a value"},
      {{"--link", "x", "--quiet=yes"}, "--quiet takes no value"},
  };
  for (const auto& k : cases) EXPECT_EQ(parse(k.args).error, k.error) << ::testing::PrintToString(k.args);
  // The lower-case unit refused above is accepted once the model is 5305, so the check depends on
  // both options.
  EXPECT_EQ(parse({"--link", "x", "--model", "5305", "--unit", "f"}).error, "");
  EXPECT_TRUE(parse({"--help"}).options.help) << "help needs no link";
}

TEST(Options, HelpDocumentsEveryOptionAndFault) {
  const std::string help = helpText();
  // This is a plain substring search. A new option or fault is covered here only after its word
  // has been added to the list.
  for (const char* word :
       {"--link",       "--model",   "--version",     "--id",  "--records",  "--rate",      "--unit",
        "--first-time", "--values",  "--error-every", "--now", "--disabled", "--baud",      "--quiet",
        "--help",       "no-answer", "garbled",       "crlf",  "partial",    "unsolicited", "extra-records",
        "stop-early",   "late-stop", "unplug-after",  "53071", "5377"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

// Gives each test a folder of its own for values files and the link path, and removes it with its
// contents afterwards.
class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-sim-XXXXXX").string();
    // mkdtemp creates the folder and writes the chosen name over the six X characters, so it needs
    // a writable buffer and the result is read back from pattern.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // Runs the two stages in turn, parsing and then preparing. The required --link is put in front,
  // so tests list only the options they are about. An empty result means that the options were
  // refused and error says why.
  std::optional<PreparedLogger> prepare(std::vector<std::string> args) {
    args.insert(args.begin(), {"--link", folder + "/logger"});
    const ParsedOptions p = parse(args);
    // EXPECT is used because ASSERT can only return from a function without a result.
    EXPECT_EQ(p.error, "");
    // Both members are emptied first, so after a call they tell about that call alone and a test
    // may call prepare several times.
    notes.clear();
    error.clear();
    // The clock time is fixed, so default record times can be compared exactly.
    return prepareLogger(p.options, at("2026-12-14 09:05:03"), notes, error);
  }
  std::string folder;
  std::vector<std::string> notes;
  std::string error;
};

TEST_F(PrepareTest, RecordsFitTheModelsMemory) {
  // The capacities are 16000 divided by 1, 2 and 3 and rounded down: 16000, 8000 and 5333.
  const struct {
    const char* model;
    int capacity;
  } cases[] = {{"5302", 16000}, {"53270", 8000}, {"53250", 5333}};
  for (const auto& k : cases) {
    auto fits = prepare({"--model", k.model, "--records", std::to_string(k.capacity)});
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->config.records, k.capacity);
    EXPECT_TRUE(notes.empty());
    // One record too many is no error: the count is cut to the capacity and a single note tells of
    // it.
    auto capped = prepare({"--model", k.model, "--records", std::to_string(k.capacity + 1)});
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->config.records, k.capacity) << k.model;
    EXPECT_EQ(notes.size(), 1u);
  }
}

TEST_F(PrepareTest, DefaultFirstRecordTimeEndsTheRecordsNow) {
  auto logger = prepare({"--records", "100", "--rate", "30"});
  ASSERT_TRUE(logger);
  // 100 records at 30 seconds span 3000 seconds. The clock reads 09:05:03, but the records are
  // reckoned from 09:05:00, so the first one lies at 08:15:00.
  EXPECT_EQ(logger->config.firstTime, at("2026-12-14 09:05:00") - 3000);
  // A time given on the command line replaces the computed one.
  logger = prepare({"--first-time", "2024-03-01 12:00:00"});
  EXPECT_EQ(logger->config.firstTime, at("2024-03-01 12:00:00"));
}

TEST_F(PrepareTest, ValuesFileGivesTheRecords) {
  // The stream is a temporary, so the file is closed and its contents written out at the end of
  // this statement, before prepare reads it.
  std::ofstream(folder + "/values.txt") << "215 E3\n-53 456\n";
  auto logger = prepare({"--values", folder + "/values.txt", "--first-time", "2024-03-01 12:00:00"});
  ASSERT_TRUE(logger) << error;
  // The file has two lines, so the count follows from it without --records; the memory reply then
  // announces 2 * 2 = 4 values.
  EXPECT_EQ(logger->config.records, 2);
  Session s(logger->config, logger->records);
  EXPECT_EQ(s.send("M"), "m 4 60 C 2D74 7FC0\r");
  EXPECT_EQ(s.send("D"), "d 215 E3\rd -53 456\r");

  std::ofstream(folder + "/three.txt") << "215 180 550\n";
  EXPECT_FALSE(prepare({"--values", folder + "/three.txt"}));
  // The parser's own message has no file name, so the path is set in front of its line number.
  EXPECT_EQ(error, folder + "/three.txt, line 1: 3 values where the model sends 2");
  EXPECT_FALSE(prepare({"--values", folder + "/missing.txt"}));
  EXPECT_EQ(error, "cannot read the values file " + folder + "/missing.txt");
}

TEST_F(PrepareTest, UnlistedCodesAndLongTokensAreNoted) {
  auto logger = prepare({"--model", "9999", "--id", "ABCDEFGHIJKL"});
  ASSERT_TRUE(logger);
  // An unlisted model code and a twelve-character id are each worth a note, yet the logger is
  // still prepared with both.
  EXPECT_EQ(notes.size(), 2u);
  Session s(logger->config, logger->records);
  // A record is the keyword "d" followed by its values, so two words mean one value. Only the
  // first line is needed, hence the short window.
  EXPECT_EQ(wordsOf(linesOf(s.send("D", 100)).front()).size(), 2u) << "one value, as a thermistor logger";
}

}  // namespace
}  // namespace loggersim
