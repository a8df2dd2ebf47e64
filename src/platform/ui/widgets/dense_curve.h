// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The curve of a graph control: a QCustomPlot graph that stays quick to draw when it holds
// many more points than the plot is pixels wide (16000 records over a thousand pixels, eight
// such curves in the group window).
//
// Where points are denser than two a pixel, QCustomPlot already reduces each pixel column to
// its lowest and highest value, but joins them in a zigzag (low, high, next low, next high):
// every column is stroked twice from bottom to top. Here each column is joined from the end
// nearer the line's last value (low-high, then high-low), so that a column is stroked once
// and the joins between columns stay short. What shows is the same band.
//
// On the screen a point mark is drawn once into a small picture that is then copied to every
// point: the painter fills a small square at a fractional position as slowly as a large path.
// Printers and PDF files get the shapes themselves.

#include <qcustomplot.h>

class DenseCurve : public QCPGraph {
 public:
  DenseCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

  // The points the line is drawn through for the data from `begin` to `end` (the part shown):
  // what a replot draws, for tests to check without painting.
  void lineData(QVector<QCPGraphData>* out, const QCPGraphDataContainer::const_iterator& begin,
                const QCPGraphDataContainer::const_iterator& end) const {
    getOptimizedLineData(out, begin, end);
  }

 protected:
  void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                            const QCPGraphDataContainer::const_iterator& begin,
                            const QCPGraphDataContainer::const_iterator& end) const override;
  void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                       const QCPScatterStyle& style) const override;

 private:
  // The picture of one mark and what it was drawn for.
  mutable QPixmap stamp_;
  mutable QString stampKey_;
};
