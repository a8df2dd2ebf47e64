#include "platform/ui/widgets/table_control.h"

#include <QHeaderView>

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= cells_.size() || index.row() >= cells_[index.column()].size())
    return {};
  const Cell& c = cells_[index.column()][index.row()];
  if (role == Qt::DisplayRole) return c.text;
  if (role == Qt::ForegroundRole) return c.color;
  return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return section < headers_.size() ? headers_[section] : QString();
  return section + 1;
}

void TableModel::ensureColumns(int columns) {
  while (cells_.size() < columns) cells_.append(QVector<Cell>(rows_));
  while (headers_.size() < columns) headers_.append(QString());
}

void TableModel::insertRowsAt(int index, int count) {
  if (count <= 0) return;
  if (index < 0 || index > rows_) index = rows_;
  beginInsertRows({}, index, index + count - 1);
  for (auto& column : cells_) column.insert(index, count, Cell{});
  rows_ += count;
  endInsertRows();
}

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
  const int last = std::min<int>(rows_, firstRow + texts.size()) - 1;
  for (int r = firstRow; r <= last; ++r) cells_[column][r].text = texts[r - firstRow];
  emit dataChanged(index(firstRow, column), index(last, column));
}

void TableModel::setCellColor(int row, int column, QColor color) {
  if (row < 0 || row >= rows_ || column < 0) return;
  ensureColumns(column + 1);
  cells_[column][row].color = color;
  emit dataChanged(index(row, column), index(row, column), {Qt::ForegroundRole});
}

QString TableModel::cell(int row, int column) const {
  if (column < 0 || column >= cells_.size() || row < 0 || row >= cells_[column].size()) return {};
  return cells_[column][row].text;
}

QColor TableModel::cellColor(int row, int column) const {
  if (column < 0 || column >= cells_.size() || row < 0 || row >= cells_[column].size()) return {};
  return cells_[column][row].color;
}

TableControl::TableControl(QWidget* parent) : QTableView(parent), model_(new TableModel(this)) {
  setModel(model_);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setStretchLastSection(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
}
