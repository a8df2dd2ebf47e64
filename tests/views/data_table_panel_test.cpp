// SPDX-License-Identifier: GPL-3.0-or-later
// The data table window on real panels: the page that follows cursor 1, the columns of each
// channel layout, and the processing box's colours and counters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/data_table_fixture.h"
#include "views/main_chart.h"

namespace {

// The page starts at the cursor's record index rounded down to a hundred: 12345 gives 12300, so
// row 1 holds record 12301. The start never passes the record count minus the 1000 rows.
TEST_F(DataTable, PageFollowsCursorOneByTheHundredAndStopsBeforeTheLastThousand) {
  // The index counts from 0 while the table's numbers count from 1, so the error value at index
  // 12301 is record 12302 and shows in row 2 of the page.
  fill(1, 16000, [](int, int i) { return i == 12301 ? 10003.0 : 20.0 + (i % 100) * 0.1; });
  openTable();
  ASSERT_EQ(flagOfDataTableOn, 1);
  setWindow(12300, 100);
  moveCursor(1, 45);
  ASSERT_EQ(cursor1X, 12345);
  EXPECT_EQ(cell(1, 1), "12301");
  EXPECT_EQ(cell(2, 1), "2024-02-09");  // 12300 minutes after 2024-01-31 12:00
  EXPECT_EQ(cell(3, 1), "01:00:00");
  EXPECT_EQ(cell(4, 1), "20.0");
  EXPECT_EQ(cell(4, 2), "E03");
  EXPECT_EQ(cell(4, 3), "20.2");
  EXPECT_EQ(cell(1, 1000), "13300");

  // Index 15678 would start the page at 15600, but only 400 records follow that; the start is held
  // at 16000 - 1000 = 15000, so row 1 is record 15001.
  setWindow(15600, 100);
  moveCursor(1, 78);
  ASSERT_EQ(cursor1X, 15678);
  EXPECT_EQ(cell(1, 1), "15001");
  EXPECT_EQ(cell(1, 1000), "16000");
  EXPECT_EQ(cell(4, 1000), "29.9");

  // A closed table is left as it is.
  FirePanelEvent(idTable, EVENT_CLOSE);
  EXPECT_EQ(flagOfDataTableOn, 0);
  EXPECT_FALSE(PanelVisible(idTable));
  // Cursor index 5 would bring record 1 to the first row if the window were open; the panel's
  // cells can still be read after closing, and they keep the old page.
  setWindow(0, 100);
  moveCursor(1, 5);
  EXPECT_EQ(cell(1, 1), "15001");
}

// Channel values are fixed numbers, not list positions: 0 and 1 are the temperatures and 2 is the
// humidity, so model 2 lists 0 and 2 with no 1 between them.
TEST_F(DataTable, ColumnsHeadingsAndChannelsFollowTheModel) {
  const struct {
    int model;
    char unit;
    int columns;
    std::vector<std::string> headings;  // columns 4 and on
    std::vector<std::string> channels;
    std::vector<int> values;
    std::vector<std::string> row2;  // value cells of record 2
  } cases[] = {
      {1, 'C', 4, {wTemp1C}, {wTemperature}, {0}, {"20.1"}},
      {2, 'C', 5, {wTemp1C, wRh}, {wTemperature, wHumidity}, {0, 2}, {"20.1", "46.0"}},
      {14,
       'F',
       5,
       {wTemp1F_53270, wTemp2F_53270},
       {wTemperature_53270, wTemperature2_53270},
       {0, 1},
       {"20.1", "-5.2"}},
      {10,
       'c',
       6,
       {wTemp1C, wTemp2C, wRh},
       {wTemperature, wTemperature2, wHumidity},
       {0, 1, 2},
       {"20.1", "-5.2", "46.0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // Each channel gets its own range of values, so a column bound to the wrong channel shows up
    // in row 2, where i is 1: 20.1, -5.2 and 46.0.
    fill(c.model, 30, [](int ch, int i) {
      return ch == 0 ? 20.0 + i * 0.1 : ch == 1 ? -5.0 - i * 0.2 : 45.0 + i;
    });
    replyFields.eUnit = c.unit;
    openTable();
    int columns = 0;
    GetCtrlAttribute(idTable, tablectl::kTable, ATTR_NUM_COLUMNS, columns);
    EXPECT_EQ(columns, c.columns);
    // Number, date and time take columns 1 to 3, so value column k is 4 + k.
    for (std::size_t k = 0; k < c.headings.size(); ++k) {
      std::string heading;
      GetTableColumnAttribute(idTable, tablectl::kTable, 4 + static_cast<int>(k), ATTR_LABEL_TEXT, heading);
      EXPECT_EQ(heading, c.headings[k]) << "column " << 4 + k;
      EXPECT_EQ(cell(4 + static_cast<int>(k), 2), c.row2[k]) << "column " << 4 + k;
    }
    int items = 0;
    GetNumListItems(idTable, tablectl::kChannel, items);
    ASSERT_EQ(items, static_cast<int>(c.channels.size()));
    for (int k = 0; k < items; ++k) {
      std::string word;
      // No channel has the value -1, so a read that leaves it untouched fails the comparison.
      int value = -1;
      GetLabelFromIndex(idTable, tablectl::kChannel, k, word);
      GetValueFromIndex(idTable, tablectl::kChannel, k, value);
      EXPECT_EQ(word, c.channels[k]);
      EXPECT_EQ(value, c.values[k]);
    }
    EXPECT_EQ(cell(1, 31), "31");
    EXPECT_EQ(cell(4, 31), "") << "rows past the records are empty";
  }
}

// Condition 1 accepts a record that meets either limit, condition 0 asks for every limit switched
// on. A match is a value at or above high, or at or below low, so "all" with high 20 and low 25
// selects the band 20 to 25. Limits are rounded to one decimal but values are not: 24.96 misses a
// limit of 25.0.
TEST_F(DataTable, ProcessingColoursTheMatchesAndCountsThemWithTheirStretches) {
  const struct {
    const char* name;
    Processing box;
    std::vector<double> values;
    const char* pattern;  // 'y' where the record matches
    int hits, runs;
  } cases[] = {
      {"any, inclusive limits, errors counted",
       {0, 1, 30.0, 10.0, 1, 1, 1},
       {30.0, 10.0, 29.95, 10003, 10.05, 20.0, 31.0},
       "yy.y..y",
       4,
       3},
      {"any, errors left out",
       {0, 1, 30.0, 10.0, 1, 1, 0},
       {30.0, 10.0, 29.95, 10003, 10.05, 20.0, 31.0},
       "yy....y",
       3,
       2},
      {"all, between high and low",
       {0, 0, 20.0, 25.0, 1, 1, 1},
       {19.95, 20.0, 22.5, 25.0, 25.05, 10004, 30.0},
       ".yyy.y.",
       4,
       2},
      {"all, no value is above 30 and below 10",
       {0, 0, 30.0, 10.0, 1, 1, 0},
       {30.0, 10.0, 20.0, 10003, 35.0, 5.0, 15.0},
       ".......",
       0,
       0},
      {"high limit alone, 25.04 taken as 25.0",
       {0, 0, 25.04, 10.0, 1, 0, 0},
       {25.0, 25.04, 24.96, 30.0, 10003, 24.0, 25.01},
       "yy.y..y",
       4,
       3},
      {"low limit alone, -3.26 taken as -3.3",
       {0, 1, 30.0, -3.26, 0, 1, 0},
       {-3.3, -3.28, -3.26, -4.0, 10003, 0.0, -3.31},
       "y..y..y",
       3,
       3},
  };
  fill(1, 7, [](int, int) { return 20.0; });
  openTable();
  // The table stays open from case to case, because opening it again clears the colours and would
  // hide any left over from the previous processing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(1, 7, [&c](int, int i) { return c.values[i]; });
    updateTemperatureChart();
    process(c.box);
    EXPECT_EQ(dimmed(tablectl::kHigh), c.box.highOn ? 0 : 1);
    EXPECT_EQ(dimmed(tablectl::kLow), c.box.lowOn ? 0 : 1);
    // Colours of the previous processing are gone.
    for (int row = 1; row <= 8; ++row) {
      // Row 8 lies past the seven records and must stay uncoloured.
      const bool match = row <= 7 && c.pattern[row - 1] == 'y';
      EXPECT_EQ(cellColor(4, row), match ? kMatchColor : 0x000000) << "row " << row;
      EXPECT_EQ(cellColor(3, row), 0x000000) << "row " << row;
    }
    // kUsage holds the matching records and kCounter the unbroken runs of them: "yy.y..y" gives 4
    // and 3.
    EXPECT_EQ(counter(tablectl::kUsage), c.hits);
    EXPECT_EQ(counter(tablectl::kCounter), c.runs);
  }
  // These are the last case's limits: -3.26 became -3.3, and the high limit was stored as 30.0
  // even though its check was off.
  EXPECT_DOUBLE_EQ(tabLo, -3.3);
  EXPECT_DOUBLE_EQ(tabHi, 30.0);
}

TEST_F(DataTable, ReopeningClearsTheMatchColoursOfEveryLayout) {
  // Models with four, five, five and six columns.
  for (int model : {1, 4, 9, 10}) {
    SCOPED_TRACE("model " + std::to_string(model));
    fill(model, 5, [](int, int) { return 35.0; });
    openTable();
    process({0, 1, 30.0, 10.0, 1, 1, 1});
    // This proves that there was a colour to clear; without it the loop below could pass on a
    // table that was never coloured.
    ASSERT_EQ(cellColor(4, 1), kMatchColor);
    openTable();
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(cellColor(4, row), 0x000000) << "row " << row;
  }
}

// The bound is exclusive: 10000.0 is still shown as a measurement, while 10000.5 already reads as
// error code 0.
TEST_F(DataTable, OnlyValuesAbove10000AreErrorCodesAndTheCountersHaveTheirCaptions) {
  const std::vector<double> values = {10000.0, 10000.5, 9999.9, 10012.0};
  fill(1, 4, [&values](int, int i) { return values[i]; });
  openTable();
  const char* expected[] = {"10000.0", "E00", "9999.9", "E12"};
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(cell(4, row), expected[row - 1]) << "row " << row;
  // The stretches show in one box, the records in the other, each under its own caption.
  EXPECT_EQ(label(idTable, tablectl::kCounter), "Stretches");
  EXPECT_EQ(label(idTable, tablectl::kUsage), "Records");
}

}  // namespace
