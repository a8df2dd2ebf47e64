// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/cursors.h"

#include <algorithm>

#include "core/datetime.h"
#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "model/chart_window.h"
#include "model/device_table.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/text/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "trip/excursions.h"
#include "views/chart_rules.h"
#include "views/data_table.h"

namespace {

// Anything other than F or f falls back to the first degree word.
const char* temperatureUnit() {
  const char u = replyFields.eUnit;
  return (u == 'F' || u == 'f') ? wDegree[1] : wDegree[0];
}

// Converts into the shared rtcDate and rtcTime of loggedData, so a later conversion overwrites
// them.
void showWindowEnd(int record, int control, const char* fmt) {
  // The clock of a position outside the store is never read.
  if (record < 0 || record >= kMaxRecords) return;
  LoggedData& d = loggedData;
  // A position without a record (a skipped record number) shows the time it would have had.
  const RecordsView shown = storedRecords();
  cRtc2Rtc(record < shown.count ? clockAtPosition(shown, record) : d.rtcPtr[record], d.rtcDate, d.rtcTime);
  SetCtrlVal(idMonitor, control, format(fmt, d.rtcDate, d.rtcTime));
}

// Returns the record index even when it lies outside the records; the readout is then empty, and
// callers must check the index before using it.
int readCursor(int cursor, int readout) {
  double x = 0.0, y = 0.0;
  GetGraphCursor(idMonitor, mainctl::kChart, cursor, x, y);
  const int record = cursorRecord(x, chartOffset);
  std::string text;
  // Both bounds must hold, since the index goes straight into the record arrays.
  if (record >= 0 && record < loggedData.loggedLength && record < loggedData.capacity) {
    if (noRecordAt(storedRecords(), record)) {
      text = moreText("TableNoRecord", "no record");
    } else {
      // Must come before BuildCursorValstr, which appends rtcDate and rtcTime as they stand and
      // does not convert the clock of its index itself.
      cRtc2Rtc(loggedData.rtcPtr[record], loggedData.rtcDate, loggedData.rtcTime);
      text = BuildCursorValstr(loggerType(currDeviceId), record);
    }
  }
  SetCtrlVal(idMonitor, readout, text);
  return record;
}

}  // namespace

void clearCursorReadouts() {
  SetCtrlVal(idMonitor, mainctl::kCursor1Readout, "");
  SetCtrlVal(idMonitor, mainctl::kCursor2Readout, "");
  // The window ends show what they show before any records: what they stand for.
  SetCtrlVal(idMonitor, mainctl::kWindowFirst, format("[%s & %s", wDate, wTime));
  SetCtrlVal(idMonitor, mainctl::kWindowLast, format("%s & %s]", wDate, wTime));
}

std::string BuildValStr(double value, const char* unit) {
  // Values above kAbsentChannel are error records carrying a code, not readings, so they are shown
  // without a unit.
  if (value > kAbsentChannel) return format("E%02d ", errorCodeOf(value));
  return format("%5.1f%s ", value, unit);
}

std::string BuildCursorValstr(int type, int index) {
  const LoggedData& d = loggedData;
  const char* u = temperatureUnit();
  // A channel the record set lacks has a null array; kAbsentChannel stands in instead of reading
  // through it.
  auto at = [index](const double* channel) { return channel != nullptr ? channel[index] : kAbsentChannel; };
  // The channel names come from the language file; the sign after them stays "=".
  auto field = [&](const char* key, const char* english, const double* channel, const char* unit) {
    return std::string(moreText(key, english)) + "=" + BuildValStr(at(channel), unit);
  };
  // The index is 0-based, the number shown 1-based: index 0 reads as 1.
  std::string text = format("#%5d ", index + 1);
  switch (type) {
    case 0: text += field("CursorTemp", "T", d.vTemPtr, u); break;
    case 1:
      text += field("CursorTemp", "T", d.vTemPtr, u) + " " + field("CursorRh", "RH", d.vRhPtr, wRhUnit);
      break;
    case 2:
      text += field("CursorTemp1", "T1", d.vTemPtr, u) + " " + field("CursorTemp2", "T2", d.vTem2Ptr, u);
      break;
    case 3:
      text += field("CursorTemp1", "T1", d.vTemPtr, u) + " " + field("CursorTemp2", "T2", d.vTem2Ptr, u) +
              " " + field("CursorRh", "RH", d.vRhPtr, wRhUnit);
      break;
    // An unknown layout gives the date and time alone, dropping the record number already in text.
    default: return format(" %s %s", d.rtcDate, d.rtcTime);
  }
  return text + format(" %s %s", d.rtcDate, d.rtcTime);
}

void updateCursorLocation() {
  SetCursorSnap(idMonitor, mainctl::kChart, 1, 1);
  SetCursorSnap(idMonitor, mainctl::kChart, 2, 1);
  const int length = loggedData.loggedLength;
  // Without records the readouts, cursor1X and cursor2X keep their previous values.
  if (length == 0) return;
  const int first = chartOffset;
  // Index of the last record in the window: offset 100, gain 50 and 120 records give min(150, 120)
  // - 1 = 119.
  const int last = std::min(chartOffset + chartGain, length) - 1;
  showWindowEnd(first, mainctl::kWindowFirst, "[%s %s");
  showWindowEnd(last, mainctl::kWindowLast, "%s %s]");
  // Both cursors are read before updateTable, which picks its page and selected row from cursor1X.
  cursor1X = readCursor(1, mainctl::kCursor1Readout);
  cursor2X = readCursor(2, mainctl::kCursor2Readout);
  updateTable();
}
