// SPDX-License-Identifier: GPL-3.0-or-later
// The graph functions of graph.h over GraphControl.

#include <cmath>

#include "platform/ui/graph.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/graph_control.h"

using namespace uiimpl;

namespace {

// Resolves a panel and control number to a GraphControl and carries out one plotting, axis, cursor
// or view operation on it. The functions share one order: graphOf finds the widget or sets the
// error status, the arguments are checked where there is a rule for them, and only then is the
// widget called. Curves, points, texts and Y ranges go to the axis named by the control entry's
// activeYAxis, which is only read here. Colours arrive as 0xRRGGBB integers, so 0xFF8000 becomes
// red 255, green 128, blue 0.
QColor rgb(int v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

bool validStyle(int style) {
  return style == VAL_THIN_LINE || style == VAL_CONNECTED_POINTS || style == VAL_VERTICAL_BAR;
}

// Shared by the PlotY and PlotXY overloads, for double and int values alike. A null `x` means that
// each point's position is its key: y values 5, 7, 6 are plotted at 0, 1, 2.
template <class Y>
int plotArrays(int panel, int control, const double* x, const Y* y, int count, int style, int pointStyle,
               int lineStyle, int color) {
  int status = 0;
  Control* c = nullptr;
  GraphControl* g = graphOf(panel, control, status, &c);
  // graphOf sets the status whenever it returns null, and sets `c` whenever it finds the graph, so
  // `c` needs no check of its own below.
  if (g == nullptr) return status;
  // The count must be known to be positive before it sizes the vector on the next line.
  if (y == nullptr || count <= 0 || !validStyle(style)) return UIE_BAD_VALUE;
  QVector<QCPGraphData> data(count);
  // Written through a plain pointer: the vector's own index operator checks for sharing at
  // every point, a third of the cost of plotting 16000 of them.
  QCPGraphData* out = data.data();
  // Tells addCurve whether the keys already run in ascending order. Equal neighbours keep the
  // flag, so 1, 2, 2, 3 counts as sorted, while 1, 3, 2 clears it at the third point.
  bool sorted = true;
  for (int i = 0; i < count; ++i) {
    out[i].key = x != nullptr ? x[i] : i;
    out[i].value = static_cast<double>(y[i]);
    if (i > 0 && out[i].key < out[i - 1].key) sorted = false;
  }
  // The move hands the points over without copying them, so neither `data` nor `out` may be used
  // after this call.
  return g->addCurve(std::move(data), sorted, c->activeYAxis == VAL_RIGHT_YAXIS, style, pointStyle, lineStyle,
                     rgb(color));
}

// Callers number cursors from 1, the widget from 0. With two cursors, 1 and 2 become 0 and 1,
// while 0 and 3 give -1, which each caller must turn into UIE_BAD_VALUE before it touches the
// widget.
int cursorOf(GraphControl* g, int cursor) {
  return cursor >= 1 && cursor <= g->cursorCount() ? cursor - 1 : -1;
}

}  // namespace

int PlotY(int panel, int control, const double* y, int count, int style, int pointStyle, int lineStyle,
          int color) {
  return plotArrays<double>(panel, control, nullptr, y, count, style, pointStyle, lineStyle, color);
}

int PlotXY(int panel, int control, const double* x, const double* y, int count, int style, int pointStyle,
           int lineStyle, int color) {
  // plotArrays takes a null `x` as a request to plot against positions, so a missing array has to
  // be refused here or it would quietly draw the wrong curve.
  if (x == nullptr) return UIE_BAD_VALUE;
  return plotArrays(panel, control, x, y, count, style, pointStyle, lineStyle, color);
}

int PlotXY(int panel, int control, const double* x, const int* y, int count, int style, int pointStyle,
           int lineStyle, int color) {
  if (x == nullptr) return UIE_BAD_VALUE;
  return plotArrays(panel, control, x, y, count, style, pointStyle, lineStyle, color);
}

int PlotPoint(int panel, int control, double x, double y, int pointStyle, int color) {
  int status = 0;
  Control* c = nullptr;
  GraphControl* g = graphOf(panel, control, status, &c);
  if (g == nullptr) return status;
  return g->addPoint(x, y, c->activeYAxis == VAL_RIGHT_YAXIS, pointStyle, rgb(color));
}

int PlotText(int panel, int control, double x, double y, const std::string& text, const std::string& font,
             int textColor, int bgColor) {
  int status = 0;
  Control* c = nullptr;
  GraphControl* g = graphOf(panel, control, status, &c);
  if (g == nullptr) return status;
  // Transparent is passed on as an invalid QColor, which no packed colour can produce. It has to
  // be tested first, since rgb would mask the constant into an ordinary colour.
  return g->addText(x, y, c->activeYAxis == VAL_RIGHT_YAXIS, QString::fromStdString(text),
                    QString::fromStdString(font), rgb(textColor),
                    bgColor == VAL_TRANSPARENT ? QColor() : rgb(bgColor));
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  if (plotHandle == VAL_ALL_PLOTS)
    g->deleteAllPlots();
  else
    g->deletePlot(plotHandle);
  // Passing another value lets a caller delete several plots and then call RefreshGraph once.
  if (refresh == VAL_IMMEDIATE_DRAW) g->refresh();
  return 0;
}

int RefreshGraph(int panel, int control) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  g->refresh();
  return 0;
}

int GetGraphPlotCount(int panel, int control, int& count) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  count = g->plotCount();
  return 0;
}

int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode, double yMin,
                 double yMax) {
  int status = 0;
  Control* c = nullptr;
  GraphControl* g = graphOf(panel, control, status, &c);
  if (g == nullptr) return status;
  // The limits count only in manual mode, where they must be finite and strictly ascending: 0 to
  // 10 passes, 5 to 5 does not. In the other two modes they may hold anything.
  auto valid = [](int mode, double lo, double hi) {
    if (mode == VAL_AUTOSCALE || mode == VAL_NO_CHANGE) return true;
    return mode == VAL_MANUAL && std::isfinite(lo) && std::isfinite(hi) && lo < hi;
  };
  // Both axes are checked before either is changed, so a bad Y range does not leave a new X range
  // behind.
  if (!valid(xMode, xMin, xMax) || !valid(yMode, yMin, yMax)) return UIE_BAD_VALUE;
  auto apply = [g](QCPAxis* axis, int mode, double lo, double hi) {
    if (mode == VAL_NO_CHANGE) return;
    // Manual mode switches autoscaling off first, so the range is set on an axis that no longer
    // scales itself.
    g->setAxisAutoscale(axis, mode == VAL_AUTOSCALE);
    if (mode == VAL_MANUAL) axis->setRange(lo, hi);
  };
  apply(g->xAxis, xMode, xMin, xMax);
  apply(c->activeYAxis == VAL_RIGHT_YAXIS ? g->yAxis2 : g->yAxis, yMode, yMin, yMax);
  return 0;
}

int GetAxisRange(int panel, int control, int& xMode, double& xMin, double& xMax, int& yMode, double& yMin,
                 double& yMax) {
  int status = 0;
  Control* c = nullptr;
  GraphControl* g = graphOf(panel, control, status, &c);
  if (g == nullptr) return status;
  // The limits are those the axis has now, even under autoscaling, and the mode is never
  // VAL_NO_CHANGE. SetAxisRange takes the same six values, so a saved state can be handed back
  // while the same Y axis is active.
  auto read = [g](const QCPAxis* axis, int& mode, double& lo, double& hi) {
    mode = g->axisAutoscale(axis) ? VAL_AUTOSCALE : VAL_MANUAL;
    lo = axis->range().lower;
    hi = axis->range().upper;
  };
  read(g->xAxis, xMode, xMin, xMax);
  read(c->activeYAxis == VAL_RIGHT_YAXIS ? g->yAxis2 : g->yAxis, yMode, yMin, yMax);
  return 0;
}

int SetGraphXOffset(int panel, int control, double offset) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  g->setXOffset(offset);
  return 0;
}

int ClearAxisItems(int panel, int control) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  g->clearXLabels();
  return 0;
}

int InsertAxisItem(int panel, int control, double value, const std::string& label) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  g->insertXLabel(value, QString::fromStdString(label));
  return 0;
}

int SetXLabelMode(int panel, int control, int useLabels) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  g->setXLabelMode(useLabels != 0);
  return 0;
}

int SetCursorSnap(int panel, int control, int cursor, int snapToPoints) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  const int c = cursorOf(g, cursor);
  if (c < 0) return UIE_BAD_VALUE;
  g->setCursorSnap(c, snapToPoints != 0);
  return 0;
}

int GetGraphCursor(int panel, int control, int cursor, double& x, double& y) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  const int c = cursorOf(g, cursor);
  if (c < 0) return UIE_BAD_VALUE;
  x = g->cursor(c).x;
  y = g->cursor(c).y;
  return 0;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  const int c = cursorOf(g, cursor);
  // The position is refused as a whole if either coordinate is infinite or not a number, so the
  // cursor never moves along one axis only.
  if (c < 0 || !std::isfinite(x) || !std::isfinite(y)) return UIE_BAD_VALUE;
  g->setCursorPosition(c, x, y);
  return 0;
}

int GetGraphCursorIndex(int panel, int control, int cursor, int& plotHandle, int& pointIndex) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  const int c = cursorOf(g, cursor);
  if (c < 0) return UIE_BAD_VALUE;
  plotHandle = g->cursor(c).plot;
  pointIndex = g->cursor(c).index;
  return 0;
}

int SetGraphZoomable(int panel, int control, int zoomable) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  g->setZoomable(zoomable != 0);
  return 0;
}

int GetGraphXView(int panel, int control, double& from, double& to, int& zoomed) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  const QCPRange v = g->xView();
  from = v.lower;
  to = v.upper;
  zoomed = g->zoomed() ? 1 : 0;
  return 0;
}

int SetGraphXView(int panel, int control, double from, double to) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  if (!std::isfinite(from) || !std::isfinite(to)) return UIE_BAD_VALUE;
  g->setXView(from, to);
  return 0;
}

int GetAxisItemCount(int panel, int control, int& count) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  count = static_cast<int>(g->xLabels().size());
  return 0;
}

int GetAxisItem(int panel, int control, int index, double& value, std::string& label) {
  int status = 0;
  GraphControl* g = graphOf(panel, control, status);
  if (g == nullptr) return status;
  // Indexes run from 0: with three labels, 0 to 2 are valid and 3 is refused before the list is
  // read.
  if (index < 0 || index >= static_cast<int>(g->xLabels().size())) return UIE_BAD_VALUE;
  value = g->xLabels()[index].first;
  label = g->xLabels()[index].second.toStdString();
  return 0;
}

GraphControl* uiimpl::graphOf(int panel, int control, int& status, Control** ctrl) {
  Control* c = findControl(panel, control);
  if (c == nullptr) {
    // findControl returns null for a missing panel and a missing control alike, so the panel is
    // looked up again to tell the two errors apart.
    status = findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
    return nullptr;
  }
  // The cast gives null for a control of another kind, which is reported as UIE_BAD_CONTROL.
  // `ctrl` is filled even then, so callers go by the returned pointer.
  auto* g = qobject_cast<GraphControl*>(c->widget.data());
  status = g == nullptr ? UIE_BAD_CONTROL : 0;
  if (ctrl != nullptr) *ctrl = c;
  return g;
}
