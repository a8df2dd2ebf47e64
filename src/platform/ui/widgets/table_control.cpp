// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/widgets/table_control.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "platform/ui/clipboard.h"

// Holds a table's texts and colours column by column and shows them in a view that works in whole
// rows. Setters write into the cells first and then tell the view; texts are announced at once,
// while colours are gathered and announced together on a later pass of the event loop. Rows arrive
// in pages: the view's fetch raises one request, and no other follows until rows are inserted or
// the program states again whether more exist. Storage may be wider than the columns shown, so a
// column can be filled before it appears.
QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= cells_.size() || index.row() >= cells_[index.column()].size())
    return {};
  const Cell& c = cells_[index.column()][index.row()];
  if (role == Qt::DisplayRole) return c.text;
  if (role == Qt::ForegroundRole) return c.color;
  return {};
}

// A column without a stored header gets a blank one; rows are numbered from 1.
QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < headers_.size() ? headers_[section] : QString();
  return section + 1;
}

// Only ever grows the storage. A new column starts with rows_ empty cells, which keeps every
// column the same length; the row checks against rows_ in the setters rely on that.
void TableModel::ensureColumns(int columns) {
  while (cells_.size() < columns) cells_.append(QVector<Cell>(rows_));
  while (headers_.size() < columns) headers_.append(QString());
}

void TableModel::insertRowsAt(int index, int count) {
  if (count <= 0) return;
  // An index outside the table appends: with 5 rows, index 9 and count 3 add rows 5 to 7.
  if (index < 0 || index > rows_) index = rows_;
  beginInsertRows({}, index, index + count - 1);
  for (auto& column : cells_) column.insert(index, count, Cell{});
  rows_ += count;
  // Cleared before endInsertRows, so a view that reacts to the new rows by checking canFetchMore
  // can already ask for the next page.
  asked_ = false;
  endInsertRows();
}

void TableModel::setMoreRows(bool more) {
  more_ = more;
  asked_ = false;
}

bool TableModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && more_ && !asked_;
}

// The flag is set before the signal is queued, so repeated calls while the view scrolls raise a
// single request. Queuing keeps the receiver from inserting rows while the view is still inside
// its own call.
void TableModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  asked_ = true;
  QMetaObject::invokeMethod(this, &TableModel::moreRowsWanted, Qt::QueuedConnection);
}

// A range that doesn't fit is refused whole, not shortened: with 10 rows, index 8 and count 3
// remove nothing.
void TableModel::removeRowsAt(int index, int count) {
  if (count <= 0 || index < 0 || index + count > rows_) return;
  beginRemoveRows({}, index, index + count - 1);
  for (auto& column : cells_) column.remove(index, count);
  rows_ -= count;
  endRemoveRows();
}

// Narrowing hides columns but keeps their cells, so going from 3 columns to 2 and back to 3 brings
// the old third column back.
void TableModel::setColumnCount(int columns) {
  if (columns < 0 || columns == columns_) return;
  beginResetModel();
  ensureColumns(columns);
  columns_ = columns;
  endResetModel();
}

void TableModel::setHeader(int column, const QString& text) {
  ensureColumns(column + 1);
  headers_[column] = text;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::setCell(int row, int column, const QString& text) {
  if (row < 0 || row >= rows_ || column < 0) return;
  ensureColumns(column + 1);
  cells_[column][row].text = text;
  emit dataChanged(index(row, column), index(row, column));
}

void TableModel::setColumnBlock(int column, int firstRow, const QVector<QString>& texts) {
  if (column < 0 || firstRow < 0 || firstRow >= rows_) return;
  ensureColumns(column + 1);
  // Texts past the last row are dropped: with 10 rows, firstRow 8 and 5 texts, last is 9 and only
  // the first two are written.
  const int last = std::min<int>(rows_, firstRow + texts.size()) - 1;
  for (int r = firstRow; r <= last; ++r) cells_[column][r].text = texts[r - firstRow];
  emit dataChanged(index(firstRow, column), index(last, column));
}

// Unlike setColumnBlock, a run that passes the last row is refused entirely. The texts are read as
// UTF-8, a null entry empties its cell, and the whole run costs one dataChanged.
void TableModel::setColumnTexts(int column, int firstRow, const char* const* texts, int count) {
  if (column < 0 || firstRow < 0 || count <= 0 || firstRow + count > rows_) return;
  ensureColumns(column + 1);
  QVector<Cell>& cells = cells_[column];
  for (int i = 0; i < count; ++i)
    cells[firstRow + i].text = texts[i] != nullptr ? QString::fromUtf8(texts[i]) : QString();
  emit dataChanged(index(firstRow, column), index(firstRow + count - 1, column), {Qt::DisplayRole});
}

void TableModel::setColumnNumbers(int column, int firstRow, const int* values, int count) {
  if (column < 0 || firstRow < 0 || count <= 0 || firstRow + count > rows_) return;
  ensureColumns(column + 1);
  QVector<Cell>& cells = cells_[column];
  for (int i = 0; i < count; ++i) cells[firstRow + i].text = QString::number(values[i]);
  emit dataChanged(index(firstRow, column), index(firstRow + count - 1, column), {Qt::DisplayRole});
}

void TableModel::setCellColor(int row, int column, QColor color) {
  if (row < 0 || row >= rows_ || column < 0) return;
  ensureColumns(column + 1);
  cells_[column][row].color = color;
  colorsChanged(row, column, row, column);
}

void TableModel::setRangeColor(int firstRow, int firstColumn, int lastRow, int lastColumn, QColor color) {
  if (firstRow < 0 || firstColumn < 0 || lastRow >= rows_ || firstRow > lastRow || firstColumn > lastColumn)
    return;
  ensureColumns(lastColumn + 1);
  for (int column = firstColumn; column <= lastColumn; ++column)
    for (int row = firstRow; row <= lastRow; ++row) cells_[column][row].color = color;
  colorsChanged(firstRow, firstColumn, lastRow, lastColumn);
}

// Merges changes into one bounding rectangle, with columns as x and rows as y. Colouring row 1,
// column 0 and then row 4, column 2 announces rows 1 to 4 of columns 0 to 2; unchanged cells in
// between are merely announced too.
void TableModel::colorsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  const QRect changed(QPoint(firstColumn, firstRow), QPoint(lastColumn, lastRow));
  // A valid rectangle also means that announceColors is already queued, so a burst of colour
  // changes queues it once.
  const bool queued = pendingColors_.isValid();
  pendingColors_ = queued ? pendingColors_.united(changed) : changed;
  if (!queued) QMetaObject::invokeMethod(this, &TableModel::announceColors, Qt::QueuedConnection);
}

void TableModel::announceColors() {
  const QRect r = pendingColors_;
  // Emptied before the signal goes out, so a colour set by a receiver starts a new rectangle and
  // queues its own announcement.
  pendingColors_ = QRect();
  if (!r.isValid() || rows_ == 0 || columns_ == 0) return;
  // Cells past the current size (rows removed, fewer columns shown) are not announced.
  const int lastRow = std::min(r.bottom(), rows_ - 1), lastColumn = std::min(r.right(), columns_ - 1);
  if (r.top() > lastRow || r.left() > lastColumn) return;
  emit dataChanged(index(r.top(), r.left()), index(lastRow, lastColumn), {Qt::ForegroundRole});
}

// Reads from storage, so a column that is filled but not shown still gives its text; a position
// outside it gives an empty string.
QString TableModel::cell(int row, int column) const {
  if (column < 0 || column >= cells_.size() || row < 0 || row >= cells_[column].size()) return {};
  return cells_[column][row].text;
}

QColor TableModel::cellColor(int row, int column) const {
  if (column < 0 || column >= cells_.size() || row < 0 || row >= cells_[column].size()) return {};
  return cells_[column][row].color;
}

namespace {
// A tab or a line end inside a cell would start another column or row.
QString oneField(QString text) {
  // Replaced one for one, so a carriage return followed by a line feed leaves two spaces.
  for (QChar& ch : text)
    if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) ch = QLatin1Char(' ');
  return text;
}
}  // namespace

// The header line comes first, even with nothing selected, then the selected rows over all the
// model's columns, separated by tabs; the last line ends with a line feed too.
QString TableControl::selectedRowsText() const {
  const int columns = model_->columnCount();
  QStringList lines;
  QStringList fields;
  for (int column = 0; column < columns; ++column)
    fields << oneField(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  lines << fields.join(QLatin1Char('\t'));
  // The selection lists one index per cell, so a row turns up once for each column and must be
  // kept only once. Sorting gives table order whatever order the rows were selected in.
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes())
    if (!rows.contains(index.row())) rows << index.row();
  std::sort(rows.begin(), rows.end());
  for (int row : rows) {
    fields.clear();
    for (int column = 0; column < columns; ++column) fields << oneField(model_->cell(row, column));
    lines << fields.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TableControl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    SetClipboardText(selectedRowsText().toStdString());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

// In extended selection Qt lets Ctrl with a movement key move the current cell without selecting.
// Here such a move selects the row it lands on; with Shift held as well, Qt's own range selection
// applies.
QItemSelectionModel::SelectionFlags TableControl::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  if (event != nullptr && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers held = key->modifiers();
    const bool moves = key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Up ||
                       key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                       key->key() == Qt::Key_PageDown;
    if (moves && (held & Qt::ControlModifier) && !(held & Qt::ShiftModifier))
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return QTableView::selectionCommand(index, event);
}

// A position outside the model leaves selection and scrolling as they are.
void TableControl::selectCell(int row, int column) {
  const QModelIndex cell = model_->index(row, column);
  if (!cell.isValid()) return;
  selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(cell);
}

// Section 0 can speak for all of them because setFitColumns sets the mode for every section at
// once.
bool TableControl::fitColumns() const {
  return horizontalHeader()->sectionResizeMode(0) == QHeaderView::ResizeToContents;
}

void TableControl::setFitColumns(bool fit) {
  horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
  // A stretched last section takes the remaining width instead of fitting its contents, so
  // stretching is on only while the columns are not fitted.
  horizontalHeader()->setStretchLastSection(!fit);
}

// The model is created as a child of the view, which therefore deletes it.
TableControl::TableControl(QWidget* parent) : QTableView(parent), model_(new TableModel(this)) {
  setModel(model_);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // A table emptied to be filled anew starts at its top: kept scrolled to its end, it would show
  // the end of the new rows at once, and ask for the next page of them unseen.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    if (model_->rowCount() == 0) scrollToTop();
  });
}
