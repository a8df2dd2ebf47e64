// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Graph controls: plots under handles, axes, x-axis labels and cursors. Controls are
// addressed by (panel handle, control id) as everywhere in ui.h; colours are 0xRRGGBB.
//
// Plots are drawn at plot positions; the x axis prints position + the x offset, or the
// custom labels. Plotting and axis changes are drawn together once the program's
// callback returns (one redraw for a whole chart); VAL_IMMEDIATE_DRAW and RefreshGraph
// draw at once.

#include <string>

#include "platform/ui/ui.h"

// ---- redraw ---------------------------------------------------------------------
constexpr int VAL_DELAYED_DRAW = 0;    // the change shows with the next redraw
constexpr int VAL_IMMEDIATE_DRAW = 1;  // redraw now

// ---- axis scaling -----------------------------------------------------------------
constexpr int VAL_MANUAL = 0;     // the given range
constexpr int VAL_AUTOSCALE = 1;  // the range of what is plotted on the axis
constexpr int VAL_NO_CHANGE = 2;  // the axis keeps its mode and range

// ---- plot styles ------------------------------------------------------------------
constexpr int VAL_THIN_LINE = 0;         // a line through the points
constexpr int VAL_CONNECTED_POINTS = 1;  // a line with the point style at every point
constexpr int VAL_VERTICAL_BAR = 3;      // one bar per point, as wide as the point spacing

// ---- point styles -----------------------------------------------------------------
constexpr int VAL_NO_POINT = 0;
constexpr int VAL_SMALL_SOLID_SQUARE = 10;
constexpr int VAL_SOLID_CIRCLE = 16;  // a marker that stands out from a curve's points

// ---- line styles ------------------------------------------------------------------
constexpr int VAL_SOLID = 0;
constexpr int VAL_DASH = 1;
constexpr int VAL_DOT = 2;

constexpr int VAL_TRANSPARENT = 0x1000000;  // a background colour: none
constexpr int VAL_ALL_PLOTS = -1;           // DeleteGraphPlot: every plot of the graph

// ---- plots ------------------------------------------------------------------------
// Each returns a plot handle > 0, or a negative UIE_ code. Plots go on the active y axis
// (ATTR_ACTIVE_YAXIS). PlotY draws y[i] at position i.
int PlotY(int panel, int control, const double* y, int count, int style, int pointStyle, int lineStyle,
          int color);
int PlotXY(int panel, int control, const double* x, const double* y, int count, int style, int pointStyle,
           int lineStyle, int color);
// Integer y, for histogram counts.
int PlotXY(int panel, int control, const double* x, const int* y, int count, int style, int pointStyle,
           int lineStyle, int color);
int PlotPoint(int panel, int control, double x, double y, int pointStyle, int color);
// `font` is a font family; one this desktop lacks falls back to the graph's font.
int PlotText(int panel, int control, double x, double y, const std::string& text, const std::string& font,
             int textColor, int bgColor);
// plotHandle VAL_ALL_PLOTS deletes every plot and text; a handle that is gone already is
// ignored (0), so callers may keep stale handles. refresh: VAL_DELAYED_DRAW or
// VAL_IMMEDIATE_DRAW.
int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh);
int RefreshGraph(int panel, int control);
int GetGraphPlotCount(int panel, int control, int& count);  // plots and texts held

// ---- axes -------------------------------------------------------------------------
// Scaling of the x axis and of the active y axis; a manual range needs min < max.
int SetAxisRange(int panel, int control, int xMode, double xMin, double xMax, int yMode, double yMin,
                 double yMax);
// Reads back the scaling mode (VAL_MANUAL or VAL_AUTOSCALE) and range of the x axis and of
// the active y axis. The range of an autoscaled axis is the one of the last drawing.
int GetAxisRange(int panel, int control, int& xMode, double& xMin, double& xMax, int& yMode, double& yMin,
                 double& yMax);
// The value the x axis shows at plot position 0.
int SetGraphXOffset(int panel, int control, double offset);
// Custom x-axis labels, at axis values as shown (offset included); SetXLabelMode chooses
// between the numbers (0) and these labels (1).
int ClearAxisItems(int panel, int control);
int InsertAxisItem(int panel, int control, double value, const std::string& label);
int SetXLabelMode(int panel, int control, int useLabels);

// ---- cursors (numbered from 1) ----------------------------------------------------
// Positions are plot positions (no offset); y is the value of the point the cursor
// stands on, in the units of that plot's axis.
int SetCursorSnap(int panel, int control, int cursor, int snapToPoints);
int GetGraphCursor(int panel, int control, int cursor, double& x, double& y);
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
// The plot and the point index (in order of x) under the cursor; both -1 when the
// cursor stands on no plot.
int GetGraphCursorIndex(int panel, int control, int cursor, int& plotHandle, int& pointIndex);

// ---- zooming the x axis -------------------------------------------------------------
// A zoomable graph lets the user show part of what is plotted: the wheel zooms around the
// pointer, dragging off the cursors (or with the middle button) pans, and a double click
// or Home shows everything again. The view stays inside what is plotted. Each change the
// user makes is an EVENT_ZOOM of the control; changes made by the program are silent, and
// setting the x axis scaling (SetAxisRange) or deleting every plot shows everything again.
constexpr int EVENT_ZOOM = 20;
int SetGraphZoomable(int panel, int control, int zoomable);
// The part of the x axis shown, in plot positions; `zoomed` is 1 when that is less than
// everything plotted.
int GetGraphXView(int panel, int control, double& from, double& to, int& zoomed);
// Shows plot positions from..to, kept inside what is plotted; from >= to shows everything.
int SetGraphXView(int panel, int control, double from, double to);
// The custom x-axis labels, in the order they were inserted.
int GetAxisItemCount(int panel, int control, int& count);
int GetAxisItem(int panel, int control, int index, double& value, std::string& label);

// ---- the user's hand on a graph ---------------------------------------------------------
// Real input events sent to the graph, through the same handlers as the mouse and the
// keyboard, so that tests and tools drive a graph the way a user does. Positions are plot
// positions along the x axis, at the vertical middle of the plot area.
constexpr int VAL_KEY_LEFT = 1;
constexpr int VAL_KEY_RIGHT = 2;
constexpr int VAL_KEY_PAGE_UP = 3;
constexpr int VAL_KEY_PAGE_DOWN = 4;
constexpr int VAL_KEY_HOME = 5;
constexpr int VAL_KEY_END = 6;
constexpr int VAL_KEY_TAB = 7;
constexpr int VAL_KEY_BACKTAB = 8;
// Gives the graph the keyboard focus, then presses and releases the key.
int SendGraphKey(int panel, int control, int key);
// Turns the wheel by `notches` at a position: positive zooms in, negative out.
int SendGraphWheel(int panel, int control, double position, double notches);
// Presses the left button at `from`, moves in a few steps to `to` and releases there.
int SendGraphDrag(int panel, int control, double from, double to);
int SendGraphDoubleClick(int panel, int control, double position);
