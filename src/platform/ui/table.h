// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Table controls: cells written a column block at a time, text colours per cell or per
// rectangle, the current cell. Columns and rows count from 1; colours are 0xRRGGBB.
// Row count, column count and headings are in ui.h (InsertTableRows, ATTR_NUM_COLUMNS,
// SetTableColumnAttribute).

#include <string>

#include "platform/ui/ui.h"

// Writes `count` cells of `column` from `firstRow` down; a null text is an empty cell.
// UIE_BAD_VALUE, and nothing written, when the block does not fit in the table.
int SetTableCellRangeVals(int panel, int control, int column, int firstRow, int count,
                          const char* const* texts);
int SetTableCellRangeVals(int panel, int control, int column, int firstRow, int count, const int* values);

int SetTableCellColor(int panel, int control, int column, int row, int color);
int SetTableRangeTextColor(int panel, int control, int firstColumn, int firstRow, int lastColumn, int lastRow,
                           int color);
int GetTableCellText(int panel, int control, int column, int row, std::string& text);
int GetTableCellColor(int panel, int control, int column, int row, int& color);
// Makes the cell the current one, its whole row the selection, and scrolls it into view.
int SelectTableCell(int panel, int control, int column, int row);
// The current cell (columns and rows from 1); 0 and 0 when there is none.
int GetActiveTableCell(int panel, int control, int& column, int& row);
// Removes `count` rows from `firstRow` (-1: every row to the end).
int DeleteTableRows(int panel, int control, int firstRow, int count);
