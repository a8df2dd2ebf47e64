// SPDX-License-Identifier: GPL-3.0-or-later
// A data file's text read into values before anything of the program changes, and the
// fields the writer composes: where reading stops and why, what each record and the header
// carry, and that what the writer writes reads back.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "i18n/local_settings.h"
#include "model/device_table.h"
#include "model/records.h"
#include "support/locale_scope.h"

namespace {

using namespace std::string_literals;

const std::string kHead =
    "Date: 2024-01-31\r\nID= ROOM1\r\nSample_Rate= 00:01:30\r\nTotal_Records= 4\r\nUnit: F\r\n";

// `count` one-value record lines numbered from 1, a minute apart.
std::string recordLines(int count) {
  // The minute is i % 60 padded to two digits, because a time needs both: record 5 is at 12:05:00
  // and record 60 at 12:00:00 again. Clocks therefore repeat after an hour, which does no harm
  // where only the number of records is compared.
  std::string out;
  for (int i = 1; i <= count; ++i)
    out += std::to_string(i) + " 2024-01-31 12:" + (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) +
           ":00 20.0\r\n";
  return out;
}

// Clock values are seconds from 2000-01-01 00:00:00, the date recordLineHead writes for 0. The 1
// is taken off because bRtc2Days counts that first day as 1, not 0.
std::uint32_t clockOf(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::uint32_t>((bRtc2Days(year, month, day) - 1) * 86400 + hour * 3600 + minute * 60 +
                                    second);
}

class DataFileParseTest : public ::testing::Test {
 protected:
  // Date order 2 is year, month, day, the order of all dates in these texts. The order is a
  // program-wide setting, so it is set again before each test.
  void SetUp() override { sLocal.dateFormat = 2; }
};

TEST_F(DataFileParseTest, ReadingStopsWhereTheTextSaysAndSaysWhy) {
  // endLine counts from 1. At textEnd it is one past the last line, so an empty text gives 1 and a
  // lone model line gives 2. For the other ends it is the line that stopped the reading. The model
  // can also follow from the records: "#7" with two values on a line becomes 9, while "#8" with
  // one value stays 8. In the two long cases endLine and the record count are the same, and only
  // the end tells a full store from a text that just fits.
  const struct {
    std::string text;
    int currentModel;
    long long model;
    DataFileEnd end;
    std::size_t endLine;
    std::size_t records;
  } cases[] = {
      {"   #9\r\n" + kHead + recordLines(3), 1, 9, DataFileEnd::textEnd, 10, 3},
      {"   #1\n" + kHead + recordLines(2), 1, 1, DataFileEnd::textEnd, 9, 2},  // LF alone ends a line too
      {"   #1\r\n" + kHead + "1 2024-01-31 12:00:00 20.0\r\n2 2024-01-31\r\n" + recordLines(2), 1, 1,
       DataFileEnd::shortLine, 8, 1},
      {"   #99\r\n" + kHead + recordLines(1), 1, 99, DataFileEnd::unknownModel, 1, 0},
      {"   #-1\r\n" + kHead + recordLines(1), 1, -1, DataFileEnd::unknownModel, 1, 0},
      {"   #\r\n" + kHead + recordLines(1), 4, 4, DataFileEnd::textEnd, 8, 1},  // the current model
      {"data\r\n" + kHead + recordLines(1), 4, 1, DataFileEnd::textEnd, 8, 1},  // no "#": model 1
      {"   #7\r\n" + kHead + "1 2024-01-31 12:00:00 20.0 30.0\r\n", 1, 9, DataFileEnd::textEnd, 8, 1},
      {"   #8\r\n" + kHead + "1 2024-01-31 12:00:00 20.0\r\n", 1, 8, DataFileEnd::textEnd, 8, 1},
      {"   #1\r\n" + kHead, 1, 1, DataFileEnd::textEnd, 7, 0},
      {"   #1", 1, 1, DataFileEnd::textEnd, 2, 0},
      {"", 3, 1, DataFileEnd::textEnd, 1, 0},
      // Model 10 holds 5333 records a channel: the line after them is where reading stopped.
      {"   #10\r\n" + kHead + recordLines(5334), 1, 10, DataFileEnd::storeFull, 7 + 5333, 5333},
      {"   #10\r\n" + kHead + recordLines(5333), 1, 10, DataFileEnd::textEnd, 7 + 5333, 5333},
  };
  // No case yields model 5 or seven records, so a parser that stored its result in the program
  // would show up in the two checks after the loop.
  currDeviceId = 5;
  loggedData.loggedLength = 7;
  for (const auto& c : cases) {
    // The texts run to thousands of lines, so only their first 40 characters, the model line and
    // the start of the header, go into a failure message.
    SCOPED_TRACE(c.text.substr(0, 40));
    const DataFileText file = parseDataFile(c.text, c.currentModel);
    EXPECT_EQ(file.model, c.model);
    EXPECT_EQ(file.end, c.end);
    EXPECT_EQ(file.endLine, c.endLine);
    EXPECT_EQ(file.records.size(), c.records);
  }
  // Reading leaves the program as it was: a file of an unknown model must change nothing.
  EXPECT_EQ(currDeviceId, 5);
  EXPECT_EQ(loggedData.loggedLength, 7);
}

TEST_F(DataFileParseTest, RecordsCarryTheirPositionClockAndTheChannelsOfTheLayout) {
  // Seven lines give five records: numbers 0 and 5334 are passed over without ending the reading,
  // while the impossible date keeps its record with clock 0. The s suffix makes the literal a
  // std::string that keeps the zero byte and what follows it. An octal escape takes at most three
  // digits, so the 9 after \000 is a character of its own, and it is dropped with the rest of that
  // word before 8.5 is read as the second value.
  const std::string text = "   #10\r\n" + kHead +
                           "    3  2024-01-31 12:00:00  23.5  21.0  45.0\r\n"
                           "    1  2024-01-31 12:01:00 E05  -5.2\r\n"       // no humidity
                           "    0  2024-01-31 12:02:00  1.0  2.0  3.0\r\n"  // no position
                           " 5334  2024-01-31 12:02:00  1.0  2.0  3.0\r\n"  // past model 10's store
                           "    2  2024-13-31 12:03:00  1.0  2.0  3.0\r\n"  // no such date
                           "    5  2024-01-31 12:04:00  1.0  2.0" +
                           std::string(50, ' ') +
                           "3.0\r\n"                                        // the humidity lies past the cut
                           "    4  2024-01-31 12:05:00 7.5\0009 8.5\r\n"s;  // a zero byte ends a value
  // The view is given its length, as one built from the pointer alone would end at the zero byte
  // in the last line.
  const DataFileText file = parseDataFile(std::string_view(text.data(), text.size()), 1);
  const struct {
    int position;
    std::uint32_t clock;
    // Records stay in the order of their lines, and position is the written number less one: 3
    // becomes 2. E05 is read as 10000 + 5.
    double tem, tem2, rh;
  } expected[] = {
      {2, clockOf(2024, 1, 31, 12, 0, 0), 23.5, 21.0, 45.0},
      {0, clockOf(2024, 1, 31, 12, 1, 0), 10005.0, -5.2, kAbsentChannel},
      {1, 0, 1.0, 2.0, 3.0},
      {4, clockOf(2024, 1, 31, 12, 4, 0), 1.0, 2.0, kAbsentChannel},
      {3, clockOf(2024, 1, 31, 12, 5, 0), 7.5, 8.5, kAbsentChannel},
  };
  // This must stop the test, because the loop indexes file.records by the length of the expected
  // table.
  ASSERT_EQ(file.records.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const DataFileRecord& r = file.records[i];
    EXPECT_EQ(r.position, expected[i].position);
    EXPECT_EQ(r.clock, expected[i].clock);
    EXPECT_DOUBLE_EQ(r.values.tem, expected[i].tem);
    EXPECT_DOUBLE_EQ(r.values.tem2, expected[i].tem2);
    // A comparison with NaN never holds, so kAbsentChannel has to be a value that equals itself.
    EXPECT_DOUBLE_EQ(r.values.rh, expected[i].rh);
  }
}

TEST_F(DataFileParseTest, HeaderFieldsAreTheSecondWordsOfTheirLines) {
  // A line without a second word leaves its field empty, and so does a rate that cannot be read.
  // Numbers are read as far as their digits go, 12abc as 12, and the unit is the first character
  // of its word. A negative total is handed on as it stands. In the last row "ID= " takes 4 of the
  // 78 characters, which leaves 74 for the name.
  const struct {
    std::string head;
    std::optional<std::string> id;
    std::optional<int> rate;
    std::optional<std::int32_t> total;
    std::optional<char> unit;
  } cases[] = {
      {kHead, "ROOM1", 90, 4, 'F'},
      {"Date:\r\nID=\r\nSample_Rate= xx\r\nTotal_Records=\r\nUnit:\r\n", std::nullopt, std::nullopt,
       std::nullopt, std::nullopt},
      {"x\r\nID= A B\r\nSample_Rate= 60sec.\r\nTotal_Records= 12abc\r\nUnit: Celsius\r\n", "A", 60, 12, 'C'},
      {"x\r\nID= " + std::string(90, 'i') + "\r\nx\r\nTotal_Records= -3\r\nUnit: C\r\n", std::string(74, 'i'),
       std::nullopt, -3, 'C'},  // a line is cut at 78 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const DataFileText file = parseDataFile("   #1\r\n" + c.head, 1);
    EXPECT_EQ(file.id, c.id);
    EXPECT_EQ(file.sampleRate, c.rate);
    EXPECT_EQ(file.totalRecords, c.total);
    EXPECT_EQ(file.unit, c.unit);
  }
}

TEST_F(DataFileParseTest, SampleRatesReadBackAsWrittenAndOddOnesAreRefused) {
  // The values sit on both sides of each carry: 59 and 60 for minutes, 3599 and 3600 for hours,
  // 359999 (99:59:59) and 360000 (100:00:00) for a third hour digit. INT_MAX is written as
  // 596523:14:07.
  for (int rate : {0, 1, 59, 60, 3599, 3600, 359999, 360000, 86400 * 365, INT_MAX}) {
    // Starting from -1 shows a call that returns true without storing a result, even for the rate
    // 0.
    int read = -1;
    EXPECT_TRUE(parseSampleRate("Sample_Rate= " + sampleRateText(rate), read)) << rate;
    EXPECT_EQ(read, rate) << sampleRateText(rate);
  }
  const struct {
    std::string line;
    bool ok;
    int seconds;
  } cases[] = {
      {"Sample_Rate= 1:30:00", true, 5400},
      {"Sample_Rate= 100:00:00", true, 360000},
      {"Sample_Rate= " + std::string(100, '0') + "60sec.", true, 60},  // a word longer than a line
      {"Sample_Rate= -5sec.", false, 0},
      {"Sample_Rate= 596523:14:08", false, 0},  // one second past the largest int
      {"Sample_Rate= 2147483648sec.", false, 0},
  };
  for (const auto& c : cases) {
    int read = -1;
    EXPECT_EQ(parseSampleRate(c.line, read), c.ok) << c.line;
    // The result is compared only after success, so these tests fix nothing about its value when a
    // line is refused.
    if (c.ok) {
      EXPECT_EQ(read, c.seconds) << c.line;
    }
  }
}

TEST_F(DataFileParseTest, WrittenFieldsRoundAsPrintfDoesWhateverTheLocale) {
  // A field is one space and then the number, at least five wide with one decimal, and longer
  // numbers are not cut. Values above 10000 are error codes: the fraction is dropped and what
  // exceeds 10000 follows the E, so 10100.0 gives E100, up to the largest int. 9999.96 is below
  // that limit and stays a number although it rounds to 10000.0.
  const struct {
    double value;
    const char* text;
  } values[] = {{0.25, "   0.2"},  // an exact half goes to the even digit
                {0.75, "   0.8"},
                {0.35, "   0.3"},  // just below a half in binary
                {0.05, "   0.1"},  // just above
                {-0.04, "  -0.0"},
                {-0.0, "  -0.0"},
                {9999.96, " 10000.0"},
                {-123456.78, " -123456.8"},
                {-1e20, " -100000000000000000000.0"},
                {10000.5, " E00"},
                {10100.0, " E100"},
                {1e300, " E2147483647"}};
  auto checkFields = [&values] {
    for (const auto& v : values) EXPECT_EQ(BuildFileValStr(v.value), v.text) << v.value;
    EXPECT_EQ(sampleRateText(0), "00:00:00");
    EXPECT_EQ(sampleRateText(360000), "100:00:00");
    // The writers do not check their input: negative rates and totals appear as they are, and a
    // record number wider than its five columns pushes the rest of the line to the right.
    EXPECT_EQ(sampleRateText(-5), "00:00:-5");
    EXPECT_EQ(recordLineHead(7, clockOf(2024, 1, 31, 12, 0, 5)), "    7  2024-01-31 12:00:05");
    EXPECT_EQ(recordLineHead(123456, 0), "123456  2000-01-01 00:00:00");
    EXPECT_EQ(dataFileHeader(10, "2026-12-14", "", -1, INT_MIN, 'C'),
              "   #10\r\nDate: 2026-12-14\r\nID= \r\nSample_Rate= 00:00:-1\r\nTotal_Records= -2147483648\r\n"
              "Unit: C\r\n");
  };
  // The first run uses the locale the test starts in, so a failure there is one of format and not
  // of the decimal sign.
  checkFields();
  for (const char* name : kCommaLocales) {
    LocaleScope locale(name);
    // A missing locale fails the test rather than being skipped, since the checks would then only
    // repeat the first run.
    ASSERT_TRUE(locale.active()) << name << " is missing: run ./scripts/install-deps";
    SCOPED_TRACE(name);
    checkFields();
  }
}

}  // namespace
