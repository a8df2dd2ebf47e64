// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A graph control: plots kept under integer handles, a left and a right y axis that
// autoscale or keep a fixed range, an x axis that shows plot positions shifted by an
// offset or a set of custom labels, and up to two cursors that snap to plotted points.
//
// Plot positions are what the program thinks in (record 0 of the window is position 0);
// the offset only changes what the x axis prints. Drawing is batched: changes ask for one
// replot on the next pass of the event loop, so a whole redraw of several channels costs
// a single replot; an explicit refresh replots at once and cancels the pending one.

#include <qcustomplot.h>

#include <map>
#include <tuple>
#include <vector>

class OffsetTicker;

class GraphControl : public QCustomPlot {
  Q_OBJECT
  Q_PROPERTY(int cursorCount READ cursorCount WRITE setCursorCount)

 public:
  // Plot and point styles as the platform's graph functions name them (graph.h).
  enum Style { ThinLine = 0, ConnectedPoints = 1, VerticalBar = 3 };
  enum PointStyle { NoPoint = 0, SmallSolidSquare = 10, SolidCircle = 16 };
  enum LineStyle { SolidLine = 0, DashLine = 1, DotLine = 2 };

  explicit GraphControl(QWidget* parent = nullptr);
  ~GraphControl() override;

  int cursorCount() const { return static_cast<int>(cursors_.size()); }
  void setCursorCount(int n);

  // ---- plots (handles > 0; a handle is never reused by the same graph) ----
  // `data` must be sorted by key when `sorted` is true; the vector is taken over without
  // a copy of its elements.
  int addCurve(QVector<QCPGraphData> data, bool sorted, bool rightAxis, int style, int pointStyle,
               int lineStyle, QColor color);
  int addPoint(double x, double y, bool rightAxis, int pointStyle, QColor color);
  int addText(double x, double y, bool rightAxis, const QString& text, const QString& fontFamily,
              QColor textColor, QColor background /* invalid: transparent */);
  void deletePlot(int handle);  // unknown handles are ignored
  void deleteAllPlots();
  int plotCount() const { return static_cast<int>(plots_.size()); }
  bool hasPlot(int handle) const { return plots_.count(handle) != 0; }

  // ---- drawing ----
  void requestReplot();  // one replot on the next pass of the event loop
  void refresh();        // replot now

  // ---- axes ----
  void setAxisAutoscale(QCPAxis* axis, bool on);
  bool axisAutoscale(const QCPAxis* axis) const;
  void setXOffset(double offset);
  double xOffset() const;
  void clearXLabels();
  void insertXLabel(double axisValue, const QString& text);  // axisValue includes the offset
  void setXLabelMode(bool useLabels);
  bool xLabelMode() const { return useLabels_; }
  const std::vector<std::pair<double, QString>>& xLabels() const { return xLabels_; }

  // ---- zoom (graph_zoom.cpp): the part of the x axis shown, inside what is plotted ----
  void setZoomable(bool on);
  bool zoomed() const { return zoomed_; }
  QCPRange xView() const;                 // what is shown, in plot positions
  void setXView(double from, double to);  // silent; from >= to shows everything

  // ---- cursors (numbered from 0 here) ----
  struct CursorState {
    double x = 0.0;
    double y = 0.0;
    int plot = -1;   // handle of the plot it stands on, -1 when free
    int index = -1;  // point index on that plot in order of x, -1 when free
    bool snap = true;
  };
  const CursorState& cursor(int c) const { return cursors_[c].state; }
  void setCursorSnap(int c, bool snap);
  void setCursorPosition(int c, double x, double y);
  int activeCursor() const { return activeCursor_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  enum class Kind { Curve, Bars, Point, Text };
  using CloudKey = std::tuple<bool, int, QRgb>;  // right axis, point style, colour
  struct Plot {
    Kind kind = Kind::Curve;
    QCPGraph* graph = nullptr;  // Curve
    QCPBars* bars = nullptr;    // Bars
    QCPItemText* text = nullptr;
    CloudKey cloud{};  // Point
    double x = 0.0, y = 0.0;
  };
  // Single points of one look share one scatter plottable: a chart may mark thousands
  // of error records, and a plottable per point would make every replot crawl.
  struct Cloud {
    QCPGraph* graph = nullptr;
    bool stale = false;  // rebuild from the point handles before the next replot
  };
  struct Cursor {
    CursorState state;
    QCPItemStraightLine* line = nullptr;
    QCPItemTracer* tracer = nullptr;
  };

  int newHandle() { return nextHandle_++; }
  QCPAxis* valueAxis(bool rightAxis) const { return rightAxis ? yAxis2 : yAxis; }
  void prepareReplot();
  void rebuildClouds();
  void applyAutoscale();
  void fitCurvesToPixels();
  void rebuildTextTicker();

  // cursors (graph_cursors.cpp)
  bool isSnapTarget(const Plot& p) const;
  int pointCount(const Plot& p) const;
  QPointF pointAt(const Plot& p, int index) const;
  int nearestIndex(const Plot& p, double key) const;
  QCPAxis* plotValueAxis(const Plot& p) const;
  void placeOnPoint(Cursor& c, int handle, int index);
  void resnap(Cursor& c);
  void resnapAll();
  void moveCursorToPixel(int c, QPointF pos);
  bool moveCursorByKey(int c, int key);
  int cursorNear(double pixelX, double tolerance) const;
  int nearerCursor(double pixelX) const;
  void updateCursorItems();
  void redrawCursors();
  void fireCommit();
  void fireEvent(int event);

  // zoom (graph_zoom.cpp)
  bool plottedXRange(QCPRange& range) const;
  bool showView(QCPRange wanted);  // true when what is shown changed
  void showEverything();
  void zoomAt(double key, double notches);
  void panTo(QPointF pos);
  bool keepInView(double key);
  void clampViewToAxis();

  std::map<int, Plot> plots_;
  std::map<CloudKey, Cloud> clouds_;
  std::vector<Cursor> cursors_;
  QCPLayer* cursorLayer_ = nullptr;
  int nextHandle_ = 1;
  bool replotPending_ = false;
  bool autoX_ = true, autoY_ = true, autoY2_ = true;

  QSharedPointer<OffsetTicker> offsetTicker_;
  QSharedPointer<QCPAxisTickerText> textTicker_;
  std::vector<std::pair<double, QString>> xLabels_;  // axis values (offset included)
  bool useLabels_ = false;

  int activeCursor_ = 0;
  int dragCursor_ = -1;
  CursorState dragStart_;

  bool zoomable_ = false;
  bool zoomed_ = false;
  QCPRange view_;              // shown while zoomed
  bool clickPending_ = false;  // a press off the cursors of a zoomed graph: click or pan
  bool panning_ = false;
  QPointF pressAt_;
  QCPRange panStart_;
};
