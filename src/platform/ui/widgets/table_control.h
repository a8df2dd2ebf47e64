#pragma once
// A table control: a view over a model of text cells with a text colour per cell. Whole
// columns are written as one block; there is no widget per cell.

#include <QAbstractTableModel>
#include <QColor>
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
  void setColumnCount(int columns);
  void setHeader(int column, const QString& text);
  void setCell(int row, int column, const QString& text);
  void setColumnBlock(int column, int firstRow, const QVector<QString>& texts);
  void setCellColor(int row, int column, QColor color);
  QString cell(int row, int column) const;
  QColor cellColor(int row, int column) const;

 private:
  struct Cell {
    QString text;
    QColor color = Qt::black;
  };
  void ensureColumns(int columns);
  int rows_ = 0;
  int columns_ = 0;
  QVector<QVector<Cell>> cells_;  // [column][row]
  QVector<QString> headers_;
};

class TableControl : public QTableView {
  Q_OBJECT
  Q_PROPERTY(int columns READ columns WRITE setColumns)

 public:
  explicit TableControl(QWidget* parent = nullptr);
  TableModel* tableModel() const { return model_; }
  int columns() const { return model_->columnCount(); }
  void setColumns(int n) { model_->setColumnCount(n); }

 private:
  TableModel* model_;
};
