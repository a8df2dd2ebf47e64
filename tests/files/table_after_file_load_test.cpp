// SPDX-License-Identifier: GPL-3.0-or-later
// The data table window while a data file of another channel layout is loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/csv_export.h"
#include "core/data_file_format.h"
#include "files/data_files.h"
#include "trip/limits.h"
#include "views/data_table_fixture.h"
#include "views/limits.h"

namespace {

TEST_F(DataTable, AChannelTheRecordsLackOrNoRecordsMatchNothing) {
  fill(10, 20, [](int ch, int) { return ch == 2 ? 50.0 : 40.0; });
  openTable();
  process({2, 1, 30.0, 10.0, 1, 1, 1});
  ASSERT_EQ(cellColor(6, 1), kMatchColor);
  ASSERT_EQ(counter(tablectl::kUsage), 20);

  // A one-channel file is loaded while the window stays open with humidity chosen.
  const std::string file = folder.file("single.txt");
  folder.write(
      "single.txt",
      "   #1\r\nDate: 2024-01-31\r\nID= A1\r\nSample_Rate= 00:01:00\r\nTotal_Records= 3\r\nUnit: C\r\n"
      "    1  2024-01-31 12:00:00   50.0\r\n    2  2024-01-31 12:01:00   50.0\r\n"
      "    3  2024-01-31 12:02:00  E03\r\n");
  ASSERT_EQ(readDataFile(file), 0);
  ASSERT_EQ(loggedData.loggedLength, 3);
  ASSERT_EQ(cell(4, 1), "50.0");
  process({2, 1, 30.0, 10.0, 1, 1, 1});
  for (int row = 1; row <= 3; ++row)
    for (int column = 4; column <= 6; ++column)
      EXPECT_EQ(cellColor(column, row), 0x000000) << column << "," << row;
  EXPECT_EQ(counter(tablectl::kUsage), 0);
  EXPECT_EQ(counter(tablectl::kCounter), 0);

  // With no records at all, processing temperature only clears the colours.
  process({0, 1, 30.0, 10.0, 1, 1, 1});
  ASSERT_EQ(counter(tablectl::kUsage), 3);
  loggedData.loggedLength = 0;
  process({0, 1, 30.0, 10.0, 1, 1, 1});
  EXPECT_EQ(cellColor(4, 1), 0x000000);
  EXPECT_EQ(counter(tablectl::kUsage), 0);
  EXPECT_EQ(counter(tablectl::kCounter), 0);
}

// Records stand where their numbers say; a number the file skips is a position without a
// record: the table says so instead of a reading at 2000-01-01, the verdict judges every
// record after the jump and lists the skipped ones among the gaps, and a repeated number is
// named on the status line.
TEST_F(DataTable, RecordNumbersThatJumpOrRepeat) {
  LimitProfile cold;
  cold.channels[0] = {8.0, 2.0, 0, std::nullopt};
  ASSERT_TRUE(saveLimitProfile("JUMP1", cold));
  const std::string header =
      "   #1\r\nDate: 2024-01-31\r\nID= JUMP1\r\nSample_Rate= 00:01:00\r\nTotal_Records= 6\r\nUnit: C\r\n";
  folder.write("jump.txt", header +
                               "    1  2024-01-31 12:00:00    5.0\r\n    2  2024-01-31 12:01:00    5.0\r\n"
                               "    3  2024-01-31 12:02:00    5.0\r\n   10  2024-01-31 12:09:00    9.5\r\n"
                               "   11  2024-01-31 12:10:00    9.5\r\n   12  2024-01-31 12:11:00    5.0\r\n");
  openTable();
  ASSERT_EQ(readDataFile(folder.file("jump.txt")), 0);
  ASSERT_EQ(loggedData.loggedLength, 12) << "the records after the jump are held";
  EXPECT_EQ(cell(2, 3), "2024-01-31");
  for (int row = 4; row <= 9; ++row) {
    EXPECT_EQ(cell(2, row), "no record") << row;
    EXPECT_EQ(cell(4, row), "") << row;
  }
  EXPECT_EQ(cell(4, 10), "9.5");
  EXPECT_EQ(cell(3, 11), "12:10:00");

  const TripEvaluation e = evaluateShownRecords();
  EXPECT_EQ(e.overall, Verdict::fail);
  ASSERT_EQ(e.excursions.size(), 1u);
  EXPECT_EQ(e.excursions[0].first, 9);
  EXPECT_EQ(e.excursions[0].last, 10);
  EXPECT_EQ(e.channels[0].values, 6);
  EXPECT_EQ(e.channels[0].min, 5.0) << "no reading of 0.0 from a skipped number";
  ASSERT_EQ(e.gaps.size(), 1u);
  EXPECT_TRUE(e.gaps[0].missing);
  EXPECT_EQ(e.gaps[0].first, 3);
  EXPECT_EQ(e.gaps[0].last, 8);

  // Saved again, the file holds the six records under their own numbers, and no others; so
  // does the CSV export.
  const DataFileText saved = parseDataFile(dataFileText(storedRecords()), 1);
  std::vector<int> positions;
  for (const DataFileRecord& r : saved.records) positions.push_back(r.position);
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 9, 10, 11}));
  const std::string csv = recordsAsCsv(storedRecords());
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7) << csv;
  EXPECT_EQ(csv.find("2000-01-01"), std::string::npos) << csv;

  folder.write("repeat.txt",
               header +
                   "    2  2024-01-31 12:01:00    5.0\r\n    3  2024-01-31 12:02:00    5.0\r\n"
                   "    3  2024-01-31 12:02:00    5.5\r\n    4  2024-01-31 12:03:00    5.0\r\n");
  ASSERT_EQ(readDataFile(folder.file("repeat.txt")), 0);
  EXPECT_EQ(text(idMonitor, mainctl::kStatusLine),
            "Record numbers that occur more than once: 3; the last line of each is shown.");
  EXPECT_EQ(loggedData.loggedLength, 4);
  EXPECT_EQ(cell(2, 1), "no record");
  // The chart window starts on record 1, which the file lacks: the time it would have had.
  EXPECT_NE(text(idMonitor, mainctl::kWindowFirst).find("12:00:00"), std::string::npos)
      << text(idMonitor, mainctl::kWindowFirst);
  EXPECT_EQ(cell(4, 3), "5.5");
  const TripEvaluation r = evaluateShownRecords();
  EXPECT_EQ(r.overall, Verdict::pass);
  EXPECT_EQ(r.channels[0].values, 3);
}

}  // namespace
