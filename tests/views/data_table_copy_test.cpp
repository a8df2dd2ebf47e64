// SPDX-License-Identifier: GPL-3.0-or-later
// The data table's selection follows cursor 1, across pages too, and Ctrl+C copies the
// selected row under the column titles, with decimal points whatever the locale.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/clipboard.h"
#include "platform/ui/keys.h"
#include "support/locale_scope.h"
#include "views/data_table_fixture.h"

namespace {

using DataTableCopy = DataTable;

std::string copied() {
  SetClipboardText("");
  EXPECT_EQ(PressCtrlKeys(idTable, tablectl::kTable, "Ctrl+C"), 0);
  return GetClipboardText();
}

TEST_F(DataTableCopy, TheRowOfCursorOneIsSelectedOnEveryPage) {
  fill(1, 16000, [](int, int i) { return 20.0 + (i % 100) * 0.1; });
  openTable();
  const std::string titles = std::string("No.\tDate\tTime\t") + wTemp1C + "\n";
  const struct {
    int windowStart, position;
    std::string row;  // what Ctrl+C copies under the titles
  } moves[] = {
      {12300, 45, "12346\t2024-02-09\t01:45:00\t24.5\n"},  // page of records 12301-13300
      {15600, 78, "15679\t2024-02-11\t09:18:00\t27.8\n"},  // the last page, 15001-16000
      {0, 5, "6\t2024-01-31\t12:05:00\t20.5\n"},
      {0, 99, "100\t2024-01-31\t13:39:00\t29.9\n"},  // the same page, another row
  };
  for (const auto& m : moves) {
    setWindow(m.windowStart, 100);
    moveCursor(1, m.position);
    ASSERT_EQ(cursor1X, m.windowStart + m.position);
    EXPECT_EQ(copied(), titles + m.row) << cursor1X;
  }
}

TEST_F(DataTableCopy, CopiedValuesKeepTheirDecimalPointUnderACommaLocale) {
  LocaleScope locale(kCommaLocales[0]);
  ASSERT_TRUE(locale.active()) << kCommaLocales[0] << " is missing: run ./scripts/install-deps";
  fill(10, 30, [](int ch, int i) {
    if (ch == 1) return i == 3 ? 10007.0 : -5.0 - i * 0.2;
    return ch == 0 ? 20.0 + i * 0.1 : 45.0 + i * 0.5;
  });
  replyFields.eUnit = 'C';
  openTable();
  setWindow(0, 100);
  moveCursor(1, 3);
  EXPECT_EQ(copied(), std::string("No.\tDate\tTime\t") + wTemp1C + "\t" + wTemp2C + "\t" + wRh +
                          "\n4\t2024-01-31\t12:03:00\t20.3\tE07\t46.5\n");
  moveCursor(1, 12);
  EXPECT_EQ(copied().substr(copied().find('\n') + 1), "13\t2024-01-31\t12:12:00\t21.2\t-7.4\t51.0\n");
}

}  // namespace
