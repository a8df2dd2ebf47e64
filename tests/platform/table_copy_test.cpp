// SPDX-License-Identifier: GPL-3.0-or-later
// The table's row selection and its copy: the program selects a whole row and scrolls it into
// view; Ctrl+C puts the selected rows on the clipboard as tab-separated text under the column
// titles of the columns shown.

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/clipboard.h"
#include "platform/ui/keys.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets/table_control.h"

namespace {

constexpr int kTablePanel = 8, kTable = 2;

class TableCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h = LoadPanel(0, "Velmo.uir", kTablePanel);
    ASSERT_GT(h, 0);
    uiimpl::Control* c = uiimpl::findControl(h, kTable);
    ASSERT_NE(c, nullptr);
    t = qobject_cast<TableControl*>(c->widget.data());
    ASSERT_NE(t, nullptr);
    InsertTableRows(h, kTable, -1, 1000);
    SetCtrlAttribute(h, kTable, ATTR_NUM_COLUMNS, 4);
    const char* titles[] = {"No.", "Date", "Time", "Temp"};
    for (int column = 1; column <= 4; ++column)
      SetTableColumnAttribute(h, kTable, column, ATTR_LABEL_TEXT, titles[column - 1]);
    // A fifth column holds text from an earlier, wider layout: it is not shown, nor copied.
    std::vector<std::string> texts(1000);
    std::vector<const char*> pointers(1000);
    std::vector<int> numbers(1000);
    for (int column = 2; column <= 5; ++column) {
      for (int i = 0; i < 1000; ++i) {
        texts[i] = "c" + std::to_string(column) + "r" + std::to_string(i + 1);
        pointers[i] = texts[i].c_str();
        numbers[i] = 301 + i;
      }
      SetTableCellRangeVals(h, kTable, column, 1, 1000, pointers.data());
    }
    SetTableCellRangeVals(h, kTable, 1, 1, 1000, numbers.data());
    DisplayPanel(h);
    QApplication::processEvents();
  }
  void TearDown() override {
    DiscardPanel(h);
    QApplication::processEvents();
  }
  int h = 0;
  TableControl* t = nullptr;
};

TEST_F(TableCopyTest, SelectingARowSelectsItWholeAndScrollsItIntoView) {
  for (int row : {900, 5, 1000}) {
    ASSERT_EQ(SelectTableCell(h, kTable, 1, row), 0);
    QApplication::processEvents();
    const QModelIndexList selected = t->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1) << row;
    EXPECT_EQ(selected[0].row(), row - 1);
    const QRect shown = t->visualRect(t->model()->index(row - 1, 0));
    EXPECT_TRUE(t->viewport()->rect().contains(shown)) << row << " is not in view";
  }
}

TEST_F(TableCopyTest, CtrlCCopiesTheSelectedRowsUnderTheTitlesOfTheColumnsShown) {
  SelectTableCell(h, kTable, 1, 10);
  // The user extends the selection by two rows with the keyboard.
  t->setFocus();
  QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
  QApplication::clipboard()->clear();
  QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(GetClipboardText(),
            "No.\tDate\tTime\tTemp\n"
            "310\tc2r10\tc3r10\tc4r10\n"
            "311\tc2r11\tc3r11\tc4r11\n"
            "312\tc2r12\tc3r12\tc4r12\n");

  // The same through the platform's key entry, which tests of the layers above use; tabs and
  // line ends inside a title or a cell would break the columns and are written as blanks.
  SetTableColumnAttribute(h, kTable, 4, ATTR_LABEL_TEXT, "Temp\t1\n(C)");
  SelectTableCell(h, kTable, 3, 1000);
  ASSERT_EQ(PressCtrlKeys(h, kTable, "Ctrl+C"), 0);
  EXPECT_EQ(GetClipboardText(), "No.\tDate\tTime\tTemp 1 (C)\n1300\tc2r1000\tc3r1000\tc4r1000\n");
  EXPECT_EQ(PressCtrlKeys(h, 99, "Ctrl+C"), UIE_BAD_CONTROL);
  EXPECT_EQ(PressCtrlKeys(h, kTable, ""), UIE_BAD_VALUE);
}

// Ctrl+End and Ctrl+Home go to the last and the first row and select it: the row highlighted is
// the row the table's current cell names, which a window's command takes.
TEST_F(TableCopyTest, CtrlEndAndCtrlHomeSelectTheRowTheyGoTo) {
  SelectTableCell(h, kTable, 1, 160);
  t->setFocus();
  for (const auto& [key, row] : {std::pair{Qt::Key_End, 1000}, std::pair{Qt::Key_Home, 1}}) {
    QTest::keyClick(t, key, Qt::ControlModifier);
    const QModelIndexList selected = t->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1) << row;
    EXPECT_EQ(selected[0].row(), row - 1);
    int column = 0, current = 0;
    ASSERT_EQ(GetActiveTableCell(h, kTable, column, current), 0);
    EXPECT_EQ(current, row);
  }
  // Shift still extends the selection from there.
  QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(t->selectionModel()->selectedRows().size(), 3);
}

TEST_F(TableCopyTest, ClipboardTextRoundTrips) {
  SetClipboardText(
      "a\tb\n1.5\t\xC2\xB0"
      "C\n");
  EXPECT_EQ(GetClipboardText(),
            "a\tb\n1.5\t\xC2\xB0"
            "C\n");
}

}  // namespace
