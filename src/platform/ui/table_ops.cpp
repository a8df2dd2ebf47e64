// SPDX-License-Identifier: GPL-3.0-or-later
// The table functions of table.h over TableControl.

#include "platform/ui/panel_internals.h"
#include "platform/ui/table.h"
#include "platform/ui/widgets/table_control.h"

using namespace uiimpl;

namespace {

// Finds the model behind a table control. On null, `status` holds the error that the callers
// return as it is; otherwise it is 0.
TableModel* modelOf(int panel, int control, int& status) {
  Control* c = findControl(panel, control);
  if (c == nullptr) {
    // The panel is looked up only after the control was not found, to tell which of the two
    // numbers was wrong.
    status = findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
    return nullptr;
  }
  auto* t = qobject_cast<TableControl*>(c->widget.data());
  status = t == nullptr ? UIE_BAD_CONTROL : 0;
  return t == nullptr ? nullptr : t->tableModel();
}

// Takes the public numbers, which start at 1, so an empty table has no valid cell.
bool validCell(const TableModel* m, int column, int row) {
  return column >= 1 && column <= m->columnCount() && row >= 1 && row <= m->rowCount();
}

bool validBlock(const TableModel* m, int column, int firstRow, int count) {
  // In a table of 10 rows, a block of 3 from row 8 gives 7 + 3 = 10 and fits; a block of 4 gives
  // 11 and does not. A count of 0 is refused.
  return count > 0 && validCell(m, column, firstRow) && firstRow - 1 + count <= m->rowCount();
}

int toRgb(QColor c) { return (c.red() << 16) | (c.green() << 8) | c.blue(); }
// The masks keep each part within 0 to 255 and ignore higher bits: 0xFF8000 becomes red 255, green
// 128, blue 0.
QColor fromRgb(int v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

}  // namespace

int SetTableCellRangeVals(int panel, int control, int column, int firstRow, int count,
                          const char* const* texts) {
  int status = 0;
  TableModel* m = modelOf(panel, control, status);
  if (m == nullptr) return status;
  if (texts == nullptr || !validBlock(m, column, firstRow, count)) return UIE_BAD_VALUE;
  // The model counts from 0. The block writers take the column first, while the colour and cell
  // calls take the row first; both are plain ints, so the compiler does not notice a swap.
  m->setColumnTexts(column - 1, firstRow - 1, texts, count);
  return 0;
}

int SetTableCellRangeVals(int panel, int control, int column, int firstRow, int count, const int* values) {
  int status = 0;
  TableModel* m = modelOf(panel, control, status);
  if (m == nullptr) return status;
  if (values == nullptr || !validBlock(m, column, firstRow, count)) return UIE_BAD_VALUE;
  m->setColumnNumbers(column - 1, firstRow - 1, values, count);
  return 0;
}

int SetTableCellColor(int panel, int control, int column, int row, int color) {
  int status = 0;
  TableModel* m = modelOf(panel, control, status);
  if (m == nullptr) return status;
  if (!validCell(m, column, row)) return UIE_BAD_VALUE;
  m->setCellColor(row - 1, column - 1, fromRgb(color));
  return 0;
}

int SetTableRangeTextColor(int panel, int control, int firstColumn, int firstRow, int lastColumn, int lastRow,
                           int color) {
  int status = 0;
  TableModel* m = modelOf(panel, control, status);
  if (m == nullptr) return status;
  // Corners in reverse order are refused, not swapped; equal corners colour a single cell.
  if (!validCell(m, firstColumn, firstRow) || !validCell(m, lastColumn, lastRow) ||
      lastColumn < firstColumn || lastRow < firstRow)
    return UIE_BAD_VALUE;
  m->setRangeColor(firstRow - 1, firstColumn - 1, lastRow - 1, lastColumn - 1, fromRgb(color));
  return 0;
}

int GetTableCellText(int panel, int control, int column, int row, std::string& text) {
  int status = 0;
  TableModel* m = modelOf(panel, control, status);
  if (m == nullptr) return status;
  // On an error `text` keeps what the caller had in it.
  if (!validCell(m, column, row)) return UIE_BAD_VALUE;
  text = m->cell(row - 1, column - 1).toStdString();
  return 0;
}

int GetTableCellColor(int panel, int control, int column, int row, int& color) {
  int status = 0;
  TableModel* m = modelOf(panel, control, status);
  if (m == nullptr) return status;
  if (!validCell(m, column, row)) return UIE_BAD_VALUE;
  color = toRgb(m->cellColor(row - 1, column - 1));
  return 0;
}

int SelectTableCell(int panel, int control, int column, int row) {
  // Lives until the function returns, so it spans the selectCell() call.
  const ProgramChange change;
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  // The selection belongs to the control and not to its model, so the control is looked up here
  // without modelOf().
  auto* t = qobject_cast<TableControl*>(c->widget.data());
  if (t == nullptr) return UIE_BAD_CONTROL;
  if (!validCell(t->tableModel(), column, row)) return UIE_BAD_VALUE;
  t->selectCell(row - 1, column - 1);
  return 0;
}

int GetActiveTableCell(int panel, int control, int& column, int& row) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  auto* t = qobject_cast<TableControl*>(c->widget.data());
  if (t == nullptr) return UIE_BAD_CONTROL;
  const QModelIndex current = t->currentIndex();
  // Having no current cell is not an error: both numbers become 0, which no real cell has, and the
  // result is still 0.
  column = current.isValid() ? current.column() + 1 : 0;
  row = current.isValid() ? current.row() + 1 : 0;
  return 0;
}

int DeleteTableRows(int panel, int control, int firstRow, int count) {
  const ProgramChange change;
  int status = 0;
  TableModel* m = modelOf(panel, control, status);
  if (m == nullptr) return status;
  // One past the last row is allowed, so that "to the end" also works on an empty table: row 1
  // with -1 gives a count of 0 and passes.
  if (firstRow < 1 || firstRow > m->rowCount() + 1) return UIE_BAD_VALUE;
  // Any negative count means to the end: from row 8 of 10 that is 10 - 8 + 1 = 3 rows.
  if (count < 0) count = m->rowCount() - firstRow + 1;
  // A count that is too large is refused as a whole, not cut down to the rows that exist.
  if (firstRow - 1 + count > m->rowCount()) return UIE_BAD_VALUE;
  m->removeRowsAt(firstRow - 1, count);
  return 0;
}
