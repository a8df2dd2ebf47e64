// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table control: a view over a model of text cells with a text colour per cell. Whole
// columns are written as one block; there is no widget per cell. Colour changes are
// gathered and announced to the view once per pass of the event loop, so colouring a
// page cell by cell costs one repaint. Whole rows are selected; Ctrl+C copies them.

#include <QAbstractTableModel>
#include <QColor>
#include <QRect>
#include <QTableView>
#include <QVector>

class TableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void insertRowsAt(int index, int count);
  void removeRowsAt(int index, int count);
  void setColumnCount(int columns);
  void setHeader(int column, const QString& text);
  void setCell(int row, int column, const QString& text);
  void setColumnBlock(int column, int firstRow, const QVector<QString>& texts);
  // `count` cells of one column from `firstRow`; a null text is an empty cell.
  void setColumnTexts(int column, int firstRow, const char* const* texts, int count);
  void setColumnNumbers(int column, int firstRow, const int* values, int count);
  void setCellColor(int row, int column, QColor color);
  void setRangeColor(int firstRow, int firstColumn, int lastRow, int lastColumn, QColor color);
  QString cell(int row, int column) const;
  QColor cellColor(int row, int column) const;

  // Rows follow the last one: the view asks for them (moreRowsWanted) when it shows the last
  // row, once until the program answers by appending rows or by setting this again.
  void setMoreRows(bool more);
  bool moreRows() const { return more_; }
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // Delivered from the event loop, never inside the program's own change that scrolled the view.
  void moreRowsWanted();

 private:
  void colorsChanged(int firstRow, int firstColumn, int lastRow, int lastColumn);
  void announceColors();
  struct Cell {
    QString text;
    QColor color = Qt::black;
  };
  void ensureColumns(int columns);
  int rows_ = 0;
  int columns_ = 0;
  QVector<QVector<Cell>> cells_;  // [column][row]
  QVector<QString> headers_;
  QRect pendingColors_;  // columns x, rows y, of colour changes not yet announced
  bool more_ = false;
  bool asked_ = false;  // the view asked for more rows, and no row has come since
};

class TableControl : public QTableView {
  Q_OBJECT
  Q_PROPERTY(int columns READ columns WRITE setColumns)
  // Columns as wide as their widest cell (for short lists; a long table keeps fixed widths).
  Q_PROPERTY(bool fitColumns READ fitColumns WRITE setFitColumns)

 public:
  explicit TableControl(QWidget* parent = nullptr);
  TableModel* tableModel() const { return model_; }
  int columns() const { return model_->columnCount(); }
  void setColumns(int n) { model_->setColumnCount(n); }
  bool fitColumns() const;
  void setFitColumns(bool fit);
  void selectCell(int row, int column);  // makes its row the selection and shows it
  // The selected rows, top to bottom, as tab-separated lines under a line of the column
  // titles; only the columns shown.
  QString selectedRowsText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A key with Ctrl that moves to another row (Ctrl+End, Ctrl+Home) selects the row it moves
  // to, as a key without it does: the row highlighted is always the row a command takes, and
  // the row a screen reader reads. Shift still extends the selection.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;

 private:
  TableModel* model_;
};
