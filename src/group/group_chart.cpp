// SPDX-License-Identifier: GPL-3.0-or-later
#include "group/group_chart.h"

#include <cmath>
#include <limits>

#include "core/datetime.h"
#include "core/more_texts.h"
#include "group/group_slots.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/records.h"
#include "panels/group_panel.h"
#include "panels/panel_handles.h"
#include "platform/text/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"
#include "views/chart_rules.h"
#include "views/chart_scratch.h"
#include "views/cursors.h"

namespace {

// Draws the comparison slots over one shared window of record numbers and writes the values under
// the cursor as text. updateMTempChart leads: it reads the window from the controls, deletes old
// plots, has updateMChannelChart draw each channel of the slot's layout and ends with
// updateMCursorLocation for the readouts. The window, cursor index, logNo and tmpValArray are
// shared globals, so the window must be read before a channel is drawn. In a slot, a plot handle
// of 0 means nothing is drawn.
constexpr int kYellow = 0xFFFF00;
constexpr int kNavy = 0x000080;
constexpr int kWhite = 0xFFFFFF;

// One channel's view into a GroupSlot, so drawing, deleting and readout share the same code. plot
// and label point at the slot's own handle fields, so writing through them changes the slot;
// values may be null.
struct ChannelPlot {
  double* values;
  const char* word;
  int* plot;
  int* label;
  int axis;
};

ChannelPlot channelPlot(int channel, GroupSlot& s) {
  const bool probes = modelFacts(s.deviceId).probeWords;
  switch (channel) {
    case 0:
      return {s.temPtr, probes ? wTemperature_53270 : wTemperature, &s.handlerTem, &s.handlerTemText,
              VAL_LEFT_YAXIS};
    case 1:
      return {s.tem2Ptr, probes ? wTemperature2_53270 : wTemperature2, &s.handlerTem2, &s.handlerTem2Text,
              VAL_LEFT_YAXIS};
    default: return {s.rhPtr, wHumidity, &s.handlerRh, &s.handlerRhText, VAL_RIGHT_YAXIS};
  }
}

void readWindow() {
  GetCtrlVal(idMonitors, groupctl::kOffset, vChartOffset);
  GetCtrlVal(idMonitors, groupctl::kRange, vChartGain);
  // The offset is clamped before the range because the range limit depends on it. With kMaxRecords
  // at 16000, offset 15900 and range 1000 leave a range of 100.
  if (vChartOffset < 0) vChartOffset = 0;
  if (vChartOffset > kMaxRecords - 1) vChartOffset = kMaxRecords - 1;
  if (vChartOffset + vChartGain >= kMaxRecords) vChartGain = kMaxRecords - vChartOffset;
}

void deleteSlotPlots(GroupSlot& s) {
  // Covers all three channels rather than those of the present layout, so a plot of a channel the
  // slot's model lacks does not stay behind.
  for (int channel = 0; channel < 3; ++channel) {
    const ChannelPlot c = channelPlot(channel, s);
    if (*c.plot == 0) continue;
    DeleteGraphPlot(idMonitors, groupctl::kChart, *c.plot, VAL_DELAYED_DRAW);
    DeleteGraphPlot(idMonitors, groupctl::kChart, *c.label, VAL_DELAYED_DRAW);
    *c.plot = 0;
    *c.label = 0;
  }
}

// The channels a layout draws, in the order of its record fields.
int channelsOf(int type, int (&out)[3]) {
  switch (type) {
    case 0: out[0] = 0; return 1;
    case 1: out[0] = 0, out[1] = 2; return 2;
    case 2: out[0] = 0, out[1] = 1; return 2;
    case 3: out[0] = 0, out[1] = 1, out[2] = 2; return 3;
    // An unknown layout draws nothing, and slotReadout then shows the date and time without
    // values.
    default: return 0;
  }
}

// Reads the slot's arrays at vCursorX without a check of its own; updateMCursorLocation calls it
// only for an index within the slot's length and capacity.
std::string slotReadout(int slot) {
  GroupSlot& s = groupSlots[slot];
  const char* u = (s.unit == 'F' || s.unit == 'f') ? wDegree[1] : wDegree[0];
  int channels[3];
  const int n = channelsOf(loggerType(s.deviceId), channels);
  // A position no record was stored in (a record number the file skipped) is no reading.
  bool anyRecord = n == 0;
  for (int i = 0; i < n; ++i) {
    const ChannelPlot c = channelPlot(channels[i], s);
    anyRecord |= c.values != nullptr && c.values[vCursorX] != kEmptyValue;
  }
  if (!anyRecord) return format("%c:", slotLetter(slot)) + moreText("TableNoRecord", "no record");
  char date[16] = {}, time[16] = {};
  cRtc2Rtc(s.rtcPtr[vCursorX], date, time);
  std::string text = format("%c:%s %s", slotLetter(slot), date, time);
  for (int i = 0; i < n; ++i) {
    const ChannelPlot c = channelPlot(channels[i], s);
    if (c.values != nullptr) text += BuildValStr(c.values[vCursorX], channels[i] == 2 ? wRhUnit : u);
  }
  return text;
}

}  // namespace

// lead counts the positions before the first measurement, which are filled in afterwards. For
// error, 5, empty, error, 7 the first pass gives 0, 5, NaN, 5, 7 and the last loop turns the
// leading 0 into 5. The last measurement is thus carried across a gap.
bool bridgeErrorRecords(const double* values, int count, double* out) {
  double last = 0.0;
  int lead = 0;
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const double v = values[i];
    if (v == kEmptyValue) {
      // A position no record was stored in: no reading, the line breaks there.
      out[i] = std::numeric_limits<double>::quiet_NaN();
      if (i == lead) ++lead;
    } else if (v > kAbsentChannel) {
      out[i] = last;
      if (i == lead) ++lead;
    } else {
      out[i] = v;
      last = v;
      any = true;
    }
  }
  // Without a measurement lead equals count, so out[lead] below would lie past the last value.
  if (!any) return false;
  for (int i = 0; i < lead; ++i)
    if (values[i] != kEmptyValue) out[i] = out[lead];
  return true;
}

void showGroupRightAxis() {
  // The visibility and name attributes act on whichever y axis is active, hence the switch to the
  // right axis here and back to the left at the end.
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_YAXIS_VISIBLE, fRhLogger ? 1 : 0);
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_YNAME, fRhLogger ? moreText("GroupRhAxis", "%RH") : "");
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
}

void getDefaultMSetting() {
  readWindow();
  // The two window controls stand out: yellow figures on navy.
  for (int control : {groupctl::kOffset, groupctl::kRange}) {
    SetCtrlAttribute(idMonitors, control, ATTR_TEXT_COLOR, kYellow);
    SetCtrlAttribute(idMonitors, control, ATTR_TEXT_BGCOLOR, kNavy);
  }
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    groupSlots[slot].color = kGroupDefaultColors[slot];
    SetCtrlVal(idMonitors, groupctl::colorOf(slot), groupSlots[slot].color);
  }
}

// Overwrites the slot's handles without deleting the plots they name, so deleteSlotPlots must have
// run first, as in updateMTempChart.
void updateMChannelChart(int channel, int slot) {
  GroupSlot& s = groupSlots[slot];
  const ChannelPlot c = channelPlot(channel, s);
  *c.plot = 0;
  *c.label = 0;
  if (c.values == nullptr) return;
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, c.axis);
  const int count = s.length < s.capacity ? s.length : s.capacity;
  // The whole slot is bridged, not just the window, so an error record at the window's left edge
  // can take a measurement from before it.
  const bool any = bridgeErrorRecords(c.values, count, tmpValArray);
  const int n = windowLength(vChartOffset, vChartGain, count);
  if (!any || vChartOffset >= count || n <= 0) return;
  const double* window = tmpValArray + vChartOffset;
  *c.plot = PlotY(idMonitors, groupctl::kChart, window, n, VAL_CONNECTED_POINTS, VAL_SMALL_SOLID_SQUARE,
                  VAL_SOLID, s.color);
  // The label sits at the first point that has a value: a window starting NaN, NaN, 4.5 gets it at
  // index 2. A window of gaps alone gets no label.
  int labelAt = 0;
  while (labelAt < n - 1 && std::isnan(window[labelAt])) ++labelAt;
  if (!std::isnan(window[labelAt]))
    *c.label = PlotText(idMonitors, groupctl::kChart, labelAt, static_cast<float>(window[labelAt]),
                        format("%c:%s", slotLetter(slot), c.word), "NIMenu", s.color, VAL_TRANSPARENT);
  // A negative result is an error code, stored as 0 so that deleteSlotPlots does not take it for a
  // handle.
  if (*c.plot < 0) *c.plot = 0;
  if (*c.label < 0) *c.label = 0;
}

void updateMTempChart(bool all) {
  readWindow();
  // Record numbers start at 1 while vChartOffset counts from 0, so offset 0 puts the first point
  // at 1.
  SetGraphXOffset(idMonitors, groupctl::kChart, vChartOffset + 1);
  showGroupRightAxis();
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    GroupSlot& s = groupSlots[slot];
    if (!((all && s.temPtr != nullptr) || logNo == slotLetter(slot))) continue;
    deleteSlotPlots(s);
    int channels[3];
    const int n = channelsOf(loggerType(s.deviceId), channels);
    for (int i = 0; i < n; ++i) updateMChannelChart(channels[i], slot);
  }
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  updateMCursorLocation();
}

void updateMCursorLocation() {
  SetCursorSnap(idMonitors, groupctl::kChart, 1, 1);
  int plot = -1, index = -1;
  GetGraphCursorIndex(idMonitors, groupctl::kChart, 1, plot, index);
  if (index < 0) {
    double x = 0.0, y = 0.0;
    GetGraphCursor(idMonitors, groupctl::kChart, 1, x, y);
    // Without a plot point the cursor's x serves as the index. The small addition keeps a value
    // such as 6.9999 from being cut to 6.
    index = static_cast<int>(x + 0.001);
  }
  // index counts from the window's start: point 5 with offset 100 is record index 105.
  vCursorX = index + vChartOffset;
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    const GroupSlot& s = groupSlots[slot];
    if (s.handlerTem == 0) continue;
    // A record past the slot's end (or before the window) is never read.
    const bool inside = vCursorX >= 0 && vCursorX < s.length && vCursorX < s.capacity;
    SetCtrlVal(idMonitors, groupctl::cursorOf(slot), inside ? slotReadout(slot) : kGroupNoRecord);
  }
}

int pMonitorsCallBack(int panel, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) HidePanel(panel);
  return 0;
}

int mMChartCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) updateMCursorLocation();
  return 0;
}

int sColorCallBack(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Relies on the colour controls having consecutive ids in slot order; the range test below keeps
  // other controls out of groupSlots.
  const int slot = control - groupctl::kColorA;
  if (slot < 0 || slot >= kGroupSlots) return 0;
  GetCtrlVal(panel, control, groupSlots[slot].color);
  // updateMTempChart(false) redraws the slot logNo names, so logNo moves here first. A slot
  // without a plot just keeps the new colour for its next drawing.
  if (groupSlots[slot].handlerTem != 0) logNo = slotLetter(slot);
  updateMTempChart(false);
  return 0;
}

int sMChartOffsetCallBack(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_COMMIT:
      updateMTempChart(true);
      SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, kYellow);
      break;
    case EVENT_GOT_FOCUS: SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, kYellow); break;
    // Black would vanish on the navy highlight: the figures turn white while unfocused.
    case EVENT_LOST_FOCUS: SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, kWhite); break;
    default: break;
  }
  return 0;
}

int sMChartGainCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) updateMTempChart(true);
  return 0;
}
