// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/main_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "i18n/local_strings.h"
#include "model/chart_window.h"
#include "model/device_model.h"
#include "model/link_core.h"
#include "model/main_panel.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "views/channels.h"
#include "views/chart_rules.h"
#include "views/chart_scratch.h"
#include "views/cursors.h"
#include "views/data_table.h"
#include "views/limits.h"
#include "views/table_state.h"

namespace {

// Draws the main chart: a window of the stored records given by an offset and a gain, with the
// model's channels, their limit lines, the x labels and two cursors. Changes of offset, gain or
// scale all lead to updateTemperatureChart, which reads the settings, drops the old plots, sets
// the axes and plots channel by channel. The channels share the scratch arrays, so each must be
// plotted before the next one fills them. Zooming only renews the labels. Clearing the records
// also resets the logger state and empties the table.
constexpr int kRed = 0xFF0000;

// `values` borrows an array of loggedData and may be null, so this is built anew for each drawing
// and not kept.
struct Channel {
  double* values;
  const char* word;
  int color;
  int axis;
};

// Both temperatures share the left axis and humidity has the right one. Any number but 0 and 1
// means humidity.
Channel channelOf(int channel) {
  const LoggedData& d = loggedData;
  switch (channel) {
    case 0: return {d.vTemPtr, twoProbeModel() ? wTemperature_53270 : wTemperature, 0x000000, VAL_LEFT_YAXIS};
    case 1:
      return {d.vTem2Ptr, twoProbeModel() ? wTemperature2_53270 : wTemperature2, 0x800080, VAL_LEFT_YAXIS};
    default: return {d.vRhPtr, wHumidity, 0x0000FF, VAL_RIGHT_YAXIS};
  }
}

// The channel's limits in force, dashed across the window in the channel's colour, on its axis.
void drawLimitLines(int channel, int n, int color) {
  const char unit = replyFields.eUnit == 'F' || replyFields.eUnit == 'f' ? 'F' : 'C';
  // Relies on the chart's channel numbers 0, 1, 2 being the profile's indexes. The limits are
  // converted to the records' unit, as the plotted values are not.
  const ChannelLimits l = profileInUnit(activeLimitProfile(), unit).channels[channel];
  for (const std::optional<double> limit : {l.high, l.low}) {
    if (!limit) continue;
    // Positions count from the start of the window: 100 records give 0 to 99. A single record
    // still gets a line of length 1.
    const double x[2] = {0.0, static_cast<double>(std::max(n - 1, 1))};
    const double y[2] = {*limit, *limit};
    PlotXY(idMonitor, mainctl::kChart, x, y, 2, VAL_THIN_LINE, VAL_NO_POINT, VAL_DASH, color);
  }
}

int disLength() { return windowLength(chartOffset, chartGain, loggedData.loggedLength); }

void updateChannelChart(int channel) {
  const Channel c = channelOf(channel);
  if (c.values == nullptr) return;
  // Plots go to whichever y axis is active, so it is chosen before anything is drawn.
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, c.axis);
  // Never more than the arrays were allocated for, even if the logged length says more.
  const int count = std::min<int>(loggedData.loggedLength, loggedData.capacity);
  // Error records are bridged: they take the last measurement (the first one for those
  // before it) and get a red marker.
  double last = 0.0;
  // Counts the records before the first measurement. For error, error, 5.0, error the loop leaves
  // lead = 2 and the values 0, 0, 5.0, 5.0; the second loop then puts 5.0 in the first two.
  int lead = 0;
  bool any = false;
  // Runs over all records, not just the window, so an error record at the window's left edge can
  // take a measurement from before it.
  for (int i = 0; i < count; ++i) {
    const double v = c.values[i];
    if (v == kEmptyValue) {
      // A position no record was stored in (a record number the file skipped) is no reading:
      // the line breaks there.
      tmpValArray[i] = std::numeric_limits<double>::quiet_NaN();
      chartFlag[i] = 0;
      if (i == lead) ++lead;
    } else if (v > kAbsentChannel) {
      tmpValArray[i] = last;
      chartFlag[i] = 1;
      if (i == lead) ++lead;
    } else {
      tmpValArray[i] = v;
      chartFlag[i] = 0;
      last = v;
      any = true;
    }
  }
  // Without a measurement there is nothing to draw, and `lead` would equal `count`, an index past
  // the data.
  if (!any) return;
  for (int i = 0; i < lead; ++i)
    if (c.values[i] != kEmptyValue) tmpValArray[i] = tmpValArray[lead];
  const int n = disLength();
  if (n <= 0) return;
  const double* window = tmpValArray + chartOffset;
  // Markers use positions within the window; the x offset set in updateTemperatureChart turns them
  // into record numbers.
  for (int i = 0; i < n; ++i)
    if (chartFlag[chartOffset + i])
      PlotPoint(idMonitor, mainctl::kChart, i, window[i], VAL_SOLID_CIRCLE, kRed);
  PlotY(idMonitor, mainctl::kChart, window, n, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE, VAL_SOLID,
        c.color);
  // The channel's name goes to the first point that has a value. The search stops at n - 1 to stay
  // inside the window, so the test below is still needed when every point is a gap.
  int labelAt = 0;
  while (labelAt < n - 1 && std::isnan(window[labelAt])) ++labelAt;
  if (!std::isnan(window[labelAt]))
    PlotText(idMonitor, mainctl::kChart, labelAt, static_cast<float>(window[labelAt]), c.word, "NIDialog",
             c.color, VAL_TRANSPARENT);
  drawLimitLines(channel, n, c.color);
}

// Labels the records from `offset` on, `gain` of them: the chart window, or the part of it
// a zoomed chart shows.
void xLabelString(int offset, int gain) {
  // Old labels go first, since the new ones may stand on other records. Positions without a text
  // get no label.
  ClearAxisItems(idMonitor, mainctl::kChart);
  const XLabelPositions p = xLabelPositions(offset, gain, loggedData.loggedLength);
  const std::vector<std::string> texts = clockLabelTexts(p, loggedData.rtcPtr);
  for (int k = 0; k < 11; ++k)
    if (!texts[k].empty()) InsertAxisItem(idMonitor, mainctl::kChart, p.records[k], texts[k]);
}

// The labels follow what a zoomed chart shows.
void labelShownRecords() {
  double from = 0.0, to = 0.0;
  int zoomed = 0;
  GetGraphXView(idMonitor, mainctl::kChart, from, to, zoomed);
  if (!zoomed) {
    xLabelString(chartOffset, chartGain);
    return;
  }
  // The view's bounds are positions in the window; chartOffset is needed to find the records
  // behind them.
  const ShownRecords shown = shownRecords(from, to, chartOffset);
  xLabelString(shown.offset, shown.gain);
}

// A cursor whose record is still in the window stands on it again after a redraw.
void keepCursorRecords(int first, int count) {
  // Cursors are numbered from 1, the array from 0. With a window from record 200, a cursor on 250
  // goes to position 50; a cursor outside the window is not moved here.
  const int records[] = {cursor1X, cursor2X};
  for (int c = 1; c <= 2; ++c)
    if (records[c - 1] >= first && records[c - 1] < first + count)
      SetGraphCursor(idMonitor, mainctl::kChart, c, records[c - 1] - first, 0.0);
}

// Each axis must be made active before its range is set. The right one always scales itself, and
// the left one is active on return.
void setLeftAxisScaling() {
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  SetAxisRange(idMonitor, mainctl::kChart, VAL_AUTOSCALE, 0, 0, VAL_AUTOSCALE, 0, 0);
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  // Modes 0 and 1 are also the indexes of the stored extremes; any other mode scales to all plots
  // on the axis.
  if (leftYScalMode == 0 || leftYScalMode == 1) {
    const int m = leftYScalMode;
    // Whole units that hold both extremes; equal extremes still get one unit.
    const double low = std::floor(loggedData.lpMinVal[m]);
    double high = std::ceil(loggedData.lpMaxVal[m]);
    // Extremes of 2.3 and 7.8 give 2 to 8. Two extremes of exactly 5 would give an empty range, so
    // it becomes 5 to 6.
    if (!(high > low)) high = low + 1.0;
    SetAxisRange(idMonitor, mainctl::kChart, VAL_AUTOSCALE, 0, 0, VAL_MANUAL, low, high);
  } else {
    SetAxisRange(idMonitor, mainctl::kChart, VAL_AUTOSCALE, 0, 0, VAL_AUTOSCALE, 0, 0);
  }
}

void clearTheData() {
  // Both tests come before any change, so a refusal leaves everything as it was. During a download
  // the second one is not asked.
  if (refusedWhileDownloading() || !mayClearRecords()) return;
  monitorLink.forgetLogger();
  // Clears this one bit and keeps the others; the cast brings the int result of ~ back to the
  // flag's width.
  linkState.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  SetLoggerDisable();
  SetCtrlVal(idMonitor, mainctl::kIdText, "ID=");
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus, "");
  loggedData.loggedLength = 0;
  // Called directly because updateTemperatureChart returns at once when there are no records and
  // would leave the old plots.
  ClearTemperatureChart();
  // The table shows only empty rows, even while its window is hidden.
  flagOfDataTableOn = 1;
  updateTable();
}

void chooseScaling(int menuBar, int item, int mode) {
  int checked = 0;
  GetMenuBarAttribute(menuBar, item, ATTR_CHECKED, checked);
  // Choosing the mode already in use does nothing, so the chart is not redrawn.
  if (checked) return;
  leftYScalMode = mode;
  for (int i : {scalemenu::kTemp, scalemenu::kTemp2, scalemenu::kAll})
    SetMenuBarAttribute(menuBar, i, ATTR_CHECKED, 0);
  SetMenuBarAttribute(menuBar, item, ATTR_CHECKED, 1);
  // The same window on a new scale: a zoomed chart stays zoomed where it was.
  double from = 0.0, to = 0.0;
  int zoomed = 0;
  // The view is read before the redraw, which scales the x axis afresh, and put back after it. The
  // labels come last, as the redraw has labelled the whole window.
  GetGraphXView(idMonitor, mainctl::kChart, from, to, zoomed);
  updateTemperatureChart();
  if (zoomed) {
    SetGraphXView(idMonitor, mainctl::kChart, from, to);
    labelShownRecords();
  }
}

}  // namespace

void updateTemperatureChart() {
  // Leaves the chart as it is; emptying it is the task of ClearTemperatureChart.
  if (loggedData.loggedLength == 0) return;
  // First of all, since the labels, the offset and the plots below depend on chartOffset and
  // chartGain.
  getDisplayControlSetting();
  SetGraphZoomable(idMonitor, mainctl::kChart, 1);
  xLabelString(chartOffset, chartGain);
  updateUnit(replyFields.eUnit);
  // Delayed, so that the old plots do not vanish from the screen before the new ones are ready.
  DeleteGraphPlot(idMonitor, mainctl::kChart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  // The x axis counts records from 1.
  SetGraphXOffset(idMonitor, mainctl::kChart, chartOffset + 1);
  setLeftAxisScaling();
  // Draws the channels the model type has; an unknown type gets axes and labels but no plot.
  switch (loggerType(currDeviceId)) {
    case 0: updateChannelChart(0); break;
    case 1:
      updateChannelChart(0);
      updateChannelChart(2);
      break;
    case 2:
      updateChannelChart(0);
      updateChannelChart(1);
      break;
    case 3:
      updateChannelChart(0);
      updateChannelChart(1);
      updateChannelChart(2);
      break;
    default: break;
  }
  // Plotting humidity leaves the right axis active, so the left one is made active again for what
  // follows.
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  // The cursors go back onto their records before updateCursorLocation works with them.
  keepCursorRecords(chartOffset, disLength());
  updateCursorLocation();
}

void ClearTemperatureChart() {
  DeleteGraphPlot(idMonitor, mainctl::kChart, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW);
}

int mDataChartCallBack(int panel, int, int event, void*, int eventData1, int eventData2) {
  switch (event) {
    case EVENT_COMMIT: updateCursorLocation(); break;
    case EVENT_ZOOM: labelShownRecords(); break;
    case EVENT_RIGHT_CLICK:
      // The menu appears only while fLeftYScalEnable is set; the click's position is passed on to
      // place it.
      if (fLeftYScalEnable) RunPopupMenu(scalMenuHandle, scalemenu::kMenu, panel, eventData1, eventData2);
      break;
    case EVENT_GOT_FOCUS: sendUserMessage(msg6); break;
    case EVENT_LOST_FOCUS: sendUserMessage(""); break;
    default: break;
  }
  return 0;
}

int sChartOffsetCallBack(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_VAL_CHANGED: updateTemperatureChart(); break;
    case EVENT_GOT_FOCUS:
      sendUserMessage(msg7);
      // The colour marks the field with the focus and is taken back when the focus leaves.
      SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, 0xFFFF00);
      break;
    case EVENT_LOST_FOCUS:
      sendUserMessage("");
      SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, 0x000000);
      break;
    default: break;
  }
  return 0;
}

int sChartGainCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) updateTemperatureChart();
  if (event == EVENT_GOT_FOCUS) sendUserMessage(msg8);
  if (event == EVENT_LOST_FOCUS) sendUserMessage("");
  return 0;
}

int tTitle1CallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) clearTheData();
  return 0;
}

int sXLabelCallBack(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  int useTimes = 0;
  GetCtrlVal(panel, control, useTimes);
  // Changes how the labels read, not the plots, so a refresh is enough and a zoomed view is not
  // rescaled.
  SetXLabelMode(idMonitor, mainctl::kChart, useTimes);
  RefreshGraph(idMonitor, mainctl::kChart);
  return 0;
}

void mXAxisScalTempCallback(int menuBar, int item, void*, int) { chooseScaling(menuBar, item, 0); }
void mXAxisScalTemp2Callback(int menuBar, int item, void*, int) { chooseScaling(menuBar, item, 1); }
// 255 is neither 0 nor 1, so setLeftAxisScaling takes its autoscale branch.
void mXAxisScalAllCallback(int menuBar, int item, void*, int) { chooseScaling(menuBar, item, 255); }

void registerMainChartCallbacks() {
  RegisterCallback("mDataChartCallBack", mDataChartCallBack);
  RegisterCallback("sChartOffsetCallBack", sChartOffsetCallBack);
  RegisterCallback("sChartGainCallBack", sChartGainCallBack);
  RegisterCallback("tTitle1CallBack", tTitle1CallBack);
  RegisterCallback("sXLabelCallBack", sXLabelCallBack);
  RegisterMenuCallback("mXAxisScalTempCallback", mXAxisScalTempCallback);
  RegisterMenuCallback("mXAxisScalTemp2Callback", mXAxisScalTemp2Callback);
  RegisterMenuCallback("mXAxisScalAllCallback", mXAxisScalAllCallback);
}
