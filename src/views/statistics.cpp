// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/statistics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/more_texts.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "model/device_table.h"
#include "model/file_name.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/statistics_panel.h"
#include "platform/text/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "views/analysis.h"
#include "views/channels.h"
#include "views/chart_scratch.h"
#include "views/cursors.h"
#include "views/limit_time.h"
#include "views/limits.h"
#include "views/table_state.h"

namespace {

// Computes the figures and a histogram of one channel twice, over all records and over those
// between the chart cursors, and writes them to the statistics panel. For each range the channel's
// usable values are collected into the shared scratch array tmpValArray, then summarised into the
// controls that a RangeControls table names, or the range is cleared when fewer than kMinValues
// are left. The times beyond the limits take a path of their own: they are counted from the stored
// records, not from the scratch array, so they appear for short ranges too. The callbacks at the
// end pick the channel and run one or both ranges again.
constexpr int kMinValues = 10;

// Where one range's results go.
struct RangeControls {
  // The two tables below fill these members by position. All of them are plain ints, so a changed
  // order here compiles without complaint and sends figures to the wrong controls unless both
  // tables change with it.
  int max, min, mean, deviation, count, intervals, graph, position, records, mkt, above, below;
};
using namespace statctl;
constexpr RangeControls kWhole{kMaxWhole,     kMinWhole,       kMeanWhole,      kStdDevWhole,
                               kNumWhole,     kIntervalsWhole, kHistogramWhole, kPositionWhole,
                               kRecordsWhole, kMktWhole,       kAboveWhole,     kBelowWhole};
constexpr RangeControls kCursor{kMaxCursor,     kMinCursor,       kMeanCursor,      kStdDevCursor,
                                kNumCursor,     kIntervalsCursor, kHistogramCursor, kPositionCursor,
                                kRecordsCursor, kMktCursor,       kAboveCursor,     kBelowCursor};

// Histogram results of one range. Both arrays have kMaxIntervals places, which is why summarise
// limits the interval count before it fills them. Each range has its own instance, so drawing one
// leaves the other's numbers alone.
struct Bins {
  int counts[kMaxIntervals] = {};
  double axis[kMaxIntervals] = {};
};
Bins wholeBins;
Bins cursorBins;

// Finite values below 10000 of records [from, to): error records and absent channels stay out.
int collect(int channel, int from, int to) {
  // The result lies in the shared tmpValArray from index 0 and lasts only until the next call, so
  // a caller must finish with one range before it collects another. Left-out records leave no gap:
  // of 20.0, an error record and 21.0, the array gets 20.0 and 21.0 and the result is 2.
  const double* values = channelValues(channel);
  if (values == nullptr) return 0;
  // The end is held to both the number of records and the size of the store, so cursor positions
  // beyond the data cannot lead to a read past it. A range that is empty or turned round gives 0.
  to = std::min({to, static_cast<int>(loggedData.loggedLength), static_cast<int>(loggedData.capacity)});
  int n = 0;
  for (int i = std::max(from, 0); i < to; ++i)
    if (std::isfinite(values[i]) && values[i] < kAbsentChannel) tmpValArray[n++] = values[i];
  return n;
}

bool fahrenheit() { return replyFields.eUnit == 'F' || replyFields.eUnit == 'f'; }

// The unit word of the channel's readouts: "%" for humidity, the degree word of the data's unit
// letter, or blanks for a letter that is neither.
const char* unitOf(int channel) {
  const char u = replyFields.eUnit;
  return channel == 2 ? "%" : fahrenheit() ? wDegree[1] : (u == 'C' || u == 'c') ? wDegree[0] : "  ";
}

// The mean kinetic temperature of the collected values, for the temperature channels.
void showMkt(int channel, int n, const RangeControls& c) {
  double mkt = 0.0;
  // Humidity has no kinetic temperature, and the test for it comes first, so the calculation is
  // not even tried for channel 2. When the calculation reports failure the readout is emptied, so
  // that no stale or zero figure stays there.
  const bool shown =
      channel != 2 && MeanKineticTemperature(tmpValArray, n, sLocal.mktActivation, fahrenheit(), mkt);
  SetCtrlVal(idStatistic, c.mkt, shown ? format("%.2f %s", mkt, unitOf(channel)) : std::string());
}

// The limits the time lines count for a channel: the limit profile's when it sets any for the
// channel (the limits the verdict beside them judges by), else the table's, for the table's
// channel only. A side that is off counts nothing.
struct CountedLimits {
  // Tells "no limits apply to this channel" from "limits apply, but this side is off". In the
  // first case both times stay blank, in the second only that side's does.
  bool counted = false;
  std::optional<double> high, low;
};

CountedLimits countedLimits(int channel) {
  CountedLimits l;
  // The profile's limits are brought to the unit of the data before they are compared with values;
  // a unit letter other than F or f is taken as Celsius. The clamp keeps the index inside the
  // three channels.
  const ChannelLimits profile =
      profileInUnit(activeLimitProfile(), fahrenheit() ? 'F' : 'C').channels[std::clamp(channel, 0, 2)];
  // One limit is enough for the profile to take over completely. With only a high limit of 8.0 set
  // there, the low side is off, even if the table has a low limit for the same channel.
  if (profile.any()) {
    l.counted = true;
    l.high = profile.high;
    l.low = profile.low;
  } else if (channel == tabChannel) {
    l.counted = true;
    l.high = tabHi;
    l.low = tabLo;
  }
  return l;
}

std::string limitCaption(const char* word, const std::optional<double>& limit) {
  return limit ? format("%s %.1f", word, *limit) : format("%s %s", word, moreText("TimeLimitOff", "(off)"));
}

// Time the records [from, to) of the channel spent above the high limit and below the low one,
// with the limits in the captions; no time without a known sample interval.
void showLimitTimes(int channel, int from, int to, const RangeControls& c) {
  const CountedLimits limits = countedLimits(channel);
  const char* aboveWord = moreText("TimeAbove", "Above");
  const char* belowWord = moreText("TimeBelow", "Below");
  // The captions are set before the early return, so they are up to date even when no time can be
  // shown. A channel without limits of its own gets the table's numbers in the caption, with the
  // time beside it left blank.
  SetCtrlAttribute(
      idStatistic, c.above, ATTR_LABEL_TEXT,
      limits.counted ? limitCaption(aboveWord, limits.high) : format("%s %.1f", aboveWord, tabHi));
  SetCtrlAttribute(
      idStatistic, c.below, ATTR_LABEL_TEXT,
      limits.counted ? limitCaption(belowWord, limits.low) : format("%s %.1f", belowWord, tabLo));
  const double* values = channelValues(channel);
  const int rate = replyFields.eSampleRate;
  // The time is worked out from the sample interval, so a rate of zero or less leaves nothing to
  // count with. Blanking both lines removes the times of the channel shown before.
  if (values == nullptr || rate <= 0 || !limits.counted) {
    SetCtrlVal(idStatistic, c.above, "");
    SetCtrlVal(idStatistic, c.below, "");
    return;
  }
  from = std::max(from, 0);
  to = std::min({to, static_cast<int>(loggedData.loggedLength), static_cast<int>(loggedData.capacity)});
  // A side that is off is passed as plus or minus infinity, which no finite value can lie beyond.
  // Its line is then left blank below instead of showing a time of zero, which would read as a
  // limit that was kept.
  const LimitTime t = timeOutsideLimits(values + from, std::max(to - from, 0), limits.high.value_or(HUGE_VAL),
                                        limits.low.value_or(-HUGE_VAL), rate);
  const char* hours = moreText("HourUnit", "h");
  const char* minutes = moreText("MinuteUnit", "min");
  SetCtrlVal(idStatistic, c.above,
             limits.high ? durationText(t.aboveSeconds, hours, minutes) : std::string());
  SetCtrlVal(idStatistic, c.below, limits.low ? durationText(t.belowSeconds, hours, minutes) : std::string());
}

void showCursorReadout(const RangeControls& c) {
  double x = 0, y = 0;
  GetGraphCursor(idStatistic, c.graph, 1, x, y);
  SetCtrlVal(idStatistic, c.position, x);
  SetCtrlVal(idStatistic, c.records, y);
}

// Empties the plot and the figures of a range with too few values. The two time lines are not
// touched, because the callers run showLimitTimes after this in either case.
void clearRange(const RangeControls& c) {
  // The deletion is only noted here and drawn by RefreshGraph at the end.
  DeleteGraphPlot(idStatistic, c.graph, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  for (int control : {c.max, c.min, c.mean, c.deviation}) SetCtrlVal(idStatistic, control, 0.0);
  SetCtrlVal(idStatistic, c.count, 0);
  SetCtrlVal(idStatistic, c.mkt, "");
  RefreshGraph(idStatistic, c.graph);
}

// Expects the n values of the range at the start of tmpValArray, with n at least kMinValues; the
// callers check that. The minimum and maximum have to be found first, since the histogram's range
// is built from them.
void summarise(int channel, int n, const RangeControls& c, Bins& bins) {
  double mean = 0, deviation = 0, max = 0, min = 0;
  int maxAt = 0, minAt = 0;
  StdDev(tmpValArray, n, &mean, &deviation);
  MaxMin1D(tmpValArray, n, &max, &maxAt, &min, &minAt);
  SetCtrlVal(idStatistic, c.max, max);
  SetCtrlVal(idStatistic, c.min, min);
  SetCtrlVal(idStatistic, c.mean, mean);
  SetCtrlVal(idStatistic, c.deviation, deviation);
  SetCtrlVal(idStatistic, c.count, n);
  showMkt(channel, n, c);
  int k = 10;
  GetCtrlVal(idStatistic, c.intervals, k);
  // The count indexes the arrays of Bins, so it must stay within 1 to kMaxIntervals whatever the
  // control holds. The 10 set above is only the starting value for the read.
  k = std::clamp(k, 1, kMaxIntervals);
  // The margin of one on each side keeps the range from having no width when all values are equal:
  // a channel that stays at 20.0 is spread over 19.0 to 21.0. It also keeps the smallest and
  // largest value off the outer edges.
  const double base = min - 1.0, top = max + 1.0;
  Histogram(tmpValArray, n, base, top, bins.counts, bins.axis, k);
  const int largest = *std::max_element(bins.counts, bins.counts + k);
  SetCtrlAttribute(idStatistic, c.graph, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  // The value axis uses the same ends as the bins. The count axis goes one above the fullest bin,
  // so with 37 values in it the axis ends at 38 and the bar stays clear of the top.
  SetAxisRange(idStatistic, c.graph, VAL_MANUAL, base, top, VAL_MANUAL, 0, largest + 1);
  DeleteGraphPlot(idStatistic, c.graph, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  PlotXY(idStatistic, c.graph, bins.axis, bins.counts, k, VAL_VERTICAL_BAR, VAL_NO_POINT, VAL_SOLID,
         0xFF0000);
  // Comes last because the axes and the plot have just changed, and the position shown has to be
  // read from the graph as it now stands.
  showCursorReadout(c);
}

// Returns the value stored with the selected list item, not its place in the list.
// updatePanelStatistic stores the channel number there.
int selectedChannel() {
  int channel = 0;
  GetCtrlVal(idStatistic, statctl::kChannel, channel);
  return channel;
}

}  // namespace

std::string whoAreYou() {
  if (replyFields.eId[0] != '\0') return format("%s: ID= %s", wStatistic, replyFields.eId);
  return format("%s: %s %s", wStatistic, moreText("FileTitle", "FILE="), FileNamePrintOut(fileName).c_str());
}

void WholeChannelStatistic(int channel) {
  const int n = collect(channel, 0, loggedData.loggedLength);
  if (n < kMinValues)
    clearRange(kWhole);
  else
    summarise(channel, n, kWhole, wholeBins);
  showLimitTimes(channel, 0, loggedData.loggedLength, kWhole);
}

void CursorChannelStatistic(int channel) {
  // Either cursor may be the left one, so the two are put in order first. The record at the larger
  // position is not counted: cursors at 5 and 20 cover records 5 to 19, which is 15, while 5 and
  // 14 cover nine and clear the range.
  const int from = std::min(cursor1X, cursor2X);
  const int to = std::max(cursor1X, cursor2X);
  const int n = collect(channel, from, to);
  if (loggedData.loggedLength < kMinValues || n < kMinValues)
    clearRange(kCursor);
  else
    summarise(channel, n, kCursor, cursorBins);
  showLimitTimes(channel, from, to, kCursor);
}

void showStatisticsLimitTimes() {
  // The limit profile can change before this panel exists or while it is hidden. In both cases
  // there is nothing to refresh, as opening the window counts the times anyway.
  if (idStatistic <= 0) return;
  int visible = 0;
  if (GetPanelAttribute(idStatistic, ATTR_VISIBLE, visible) != 0 || visible == 0) return;
  const int channel = selectedChannel();
  showLimitTimes(channel, 0, loggedData.loggedLength, kWhole);
  showLimitTimes(channel, std::min(cursor1X, cursor2X), std::max(cursor1X, cursor2X), kCursor);
}

void updateChannelStatistic(int channel) {
  const char* name = channel == 0 ? wHistogramT : channel == 1 ? wHistogramT2 : wHistogramR;
  SetCtrlAttribute(idStatistic, kWhole.graph, ATTR_LABEL_TEXT, name);
  SetCtrlAttribute(idStatistic, kCursor.graph, ATTR_LABEL_TEXT, name);
  const char* unit = unitOf(channel);
  SetCtrlAttribute(idStatistic, kWhole.position, ATTR_LABEL_TEXT, unit);
  SetCtrlAttribute(idStatistic, kCursor.position, ATTR_LABEL_TEXT, unit);
}

void updatePanelStatistic() {
  const int type = loggerType(currDeviceId);
  // The list is rebuilt from nothing, since another logger may offer other channels. The number
  // given with each item is its channel: for type 1 the list holds temperature with 0 and humidity
  // with 2, so the second entry yields channel 2 and not 1.
  DeleteListItem(idStatistic, statctl::kChannel, 0, -1);
  InsertListItem(idStatistic, statctl::kChannel, -1, twoProbeModel() ? wTemperature_53270 : wTemperature, 0);
  if (type == 2 || type == 3)
    InsertListItem(idStatistic, statctl::kChannel, -1, twoProbeModel() ? wTemperature2_53270 : wTemperature2,
                   1);
  if (type == 1 || type == 3) InsertListItem(idStatistic, statctl::kChannel, -1, wHumidity, 2);
  SetCtrlIndex(idStatistic, statctl::kChannel, 0);
}

int cStatisticsCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // The texts are set first and the captions follow, then the list and the results. Rebuilding the
  // list selects its first entry, which is channel 0, so the three calls below that pass 0 agree
  // with what the list shows.
  localStatisticWindow();
  for (int control : {kMktWhole, kMktCursor})
    SetCtrlAttribute(idStatistic, control, ATTR_LABEL_TEXT, moreText("MktCaption", "MKT"));
  DisplayPanel(idStatistic);
  SetPanelAttribute(idStatistic, ATTR_TITLE, whoAreYou());
  updatePanelStatistic();
  updateChannelStatistic(0);
  WholeChannelStatistic(0);
  CursorChannelStatistic(0);
  showStatisticsVerdict();
  return 0;
}

int pStatisticCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) HidePanel(idStatistic);
  return 0;
}

int cStatisticExitCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) HidePanel(idStatistic);
  return 0;
}

int sStatisticChannelCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  // Both ranges are for the same channel, so both are computed again, after the graph titles and
  // units have been switched.
  const int c = selectedChannel();
  updateChannelStatistic(c);
  WholeChannelStatistic(c);
  CursorChannelStatistic(c);
  return 0;
}

int sStatisticRange1CallBack(int, int, int event, void*, int, int) {
  // A new interval count needs the values collected once more, because the scratch array may by
  // now hold those of the other range.
  if (event == EVENT_VAL_CHANGED) WholeChannelStatistic(selectedChannel());
  return 0;
}

int sStatisticRange2CallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) CursorChannelStatistic(selectedChannel());
  return 0;
}

int mHistogram1Callback(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) showCursorReadout(kWhole);
  return 0;
}

int mHistogram2Callback(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) showCursorReadout(kCursor);
  return 0;
}

void registerStatisticsCallbacks() {
  RegisterCallback("cStatisticsCallBack", cStatisticsCallBack);
  RegisterCallback("pStatisticCallBack", pStatisticCallBack);
  RegisterCallback("cStatisticExitCallBack", cStatisticExitCallBack);
  RegisterCallback("sStatisticChannelCallBack", sStatisticChannelCallBack);
  RegisterCallback("sStatisticRange1CallBack", sStatisticRange1CallBack);
  RegisterCallback("sStatisticRange2CallBack", sStatisticRange2CallBack);
  RegisterCallback("mHistogram1Callback", mHistogram1Callback);
  RegisterCallback("mHistogram2Callback", mHistogram2Callback);
}
