// The data table window while a data file of another channel layout is loaded.

#include <gtest/gtest.h>

#include <string>

#include "files/data_files.h"
#include "views/data_table_fixture.h"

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

}  // namespace
