// SPDX-License-Identifier: GPL-3.0-or-later
// A table read a page at a time: with ATTR_MORE_ROWS set, the view asks for the rows after the
// last one (EVENT_MORE_ROWS) when it comes to show that row, once until the program answers;
// without it, never.

#include <QApplication>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/panel_fixture.h"
#include "platform/ui/keys.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "support/wait_until.h"

namespace {

// The archive window's downloads table, bound to its callback's name.
constexpr int kArchivePanel = 11, kTable = 11;

std::vector<int> asked;  // the rows the table held at each EVENT_MORE_ROWS

int recordAsking(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_MORE_ROWS) return 0;
  int rows = 0;
  GetCtrlAttribute(panel, control, ATTR_NUM_ROWS, rows);
  asked.push_back(rows);
  return 0;
}

class TableMoreRowsTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    asked.clear();
    RegisterCallback("tArchiveDownloadsCallBack", recordAsking);
    h = load(kArchivePanel);
    ASSERT_GT(h, 0);
    DisplayPanel(h);
  }
  void append(int count) {
    ASSERT_EQ(InsertTableRows(h, kTable, -1, count), 0);
    std::vector<int> numbers(static_cast<std::size_t>(count), 7);
    ASSERT_EQ(SetTableCellRangeVals(h, kTable, 1, rows() - count + 1, count, numbers.data()), 0);
  }
  int rows() const {
    int n = 0;
    GetCtrlAttribute(h, kTable, ATTR_NUM_ROWS, n);
    return n;
  }
  // What is pending is handled: for a check that nothing came.
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  static bool askedFor(const std::vector<int>& expected) {
    return waitUntil([&] { return asked.size() >= expected.size(); }) && asked == expected;
  }
  int h = 0;
};

TEST_F(TableMoreRowsTest, TheTableAsksForMoreRowsOnlyWhenToldThereAreAndOnceUntilAnswered) {
  append(300);
  settle();
  // Nothing follows: the end of the table asks for nothing.
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+End"), 0);
  settle();
  EXPECT_TRUE(asked.empty());

  ASSERT_EQ(SetCtrlAttribute(h, kTable, ATTR_MORE_ROWS, 1), 0);
  int more = 0;
  EXPECT_EQ(GetCtrlAttribute(h, kTable, ATTR_MORE_ROWS, more), 0);
  EXPECT_EQ(more, 1);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+Home"), 0);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+End"), 0);
  // Asked from the event loop, not inside the key's handling.
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(askedFor({300}));
  // Unanswered, going back and down again asks no second time.
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+Home"), 0);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+End"), 0);
  settle();
  EXPECT_EQ(asked, std::vector<int>{300});

  // Answered with a page, the new end asks again; so does the program's own move to it, after
  // its change.
  append(300);
  settle();
  ASSERT_EQ(SelectTableCell(h, kTable, 1, rows()), 0);
  EXPECT_EQ(asked, std::vector<int>{300});
  EXPECT_TRUE(askedFor({300, 600}));

  // The last page: nothing more.
  append(10);
  ASSERT_EQ(SetCtrlAttribute(h, kTable, ATTR_MORE_ROWS, 0), 0);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+End"), 0);
  settle();
  EXPECT_EQ(asked, (std::vector<int>{300, 600}));
}

// A table scrolled to its end and then filled anew shows its first rows, and asks for more only
// when the user comes to its end again.
TEST_F(TableMoreRowsTest, ATableFilledAnewStartsAtItsTop) {
  append(300);
  settle();
  ASSERT_EQ(SetCtrlAttribute(h, kTable, ATTR_MORE_ROWS, 1), 0);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+Home"), 0);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+End"), 0);
  ASSERT_TRUE(askedFor({300}));
  ASSERT_EQ(SetCtrlAttribute(h, kTable, ATTR_MORE_ROWS, 0), 0);
  ASSERT_EQ(DeleteTableRows(h, kTable, 1, -1), 0);
  append(100);
  ASSERT_EQ(SetCtrlAttribute(h, kTable, ATTR_MORE_ROWS, 1), 0);
  settle();
  EXPECT_EQ(asked, std::vector<int>{300});
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+Home"), 0);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+End"), 0);
  EXPECT_TRUE(askedFor({300, 100}));
}

TEST_F(TableMoreRowsTest, ATableShowingItsLastRowAsksForMoreByItself) {
  append(3);
  ASSERT_EQ(SetCtrlAttribute(h, kTable, ATTR_MORE_ROWS, 1), 0);
  EXPECT_TRUE(askedFor({3}));
}

}  // namespace
