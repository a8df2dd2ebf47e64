#pragma once
// A graph control: a plot with a left and a right y axis and up to two cursors.
// Drawing operations are reached through the platform's graph functions.

#include <qcustomplot.h>

class GraphControl : public QCustomPlot {
  Q_OBJECT
  Q_PROPERTY(int cursorCount READ cursorCount WRITE setCursorCount)

 public:
  explicit GraphControl(QWidget* parent = nullptr);
  int cursorCount() const { return cursorCount_; }
  void setCursorCount(int n) { cursorCount_ = n; }

 private:
  int cursorCount_ = 0;
};
