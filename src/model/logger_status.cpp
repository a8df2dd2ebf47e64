// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/logger_status.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "core/decoding.h"
#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/records.h"
#include "model/status_line.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/text/text.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"

// Turns the fields the reply parser has filled into stored records and into what the main window
// shows. An identification sets currDeviceId and ends in updatePanelMonitor, which lays out the
// channels for that model. A memory status must come before the records, because updatePoint dates
// them with its eSampleTime and eSampleRate and decodes them with its eUnit. The shared state is
// replyFields as input and loggedData as the store, with loggedLength as the next free position.
std::int32_t lastValidCount = 0;

namespace {

// A model index from a data file may lie outside the tables; it is treated as index 1.
int tableIndex(int modelIndex) { return validModelIndex(modelIndex) ? modelIndex : 1; }

// Leaves the slot as it was when the channel has no array or the value is marked absent.
void store(double* channel, int position, double value) {
  if (channel != nullptr && value != kAbsentChannel) channel[position] = value;
}

// The item count tells which range the ring offers now: 6 items, 7 with "8k", or 9 with "12k" and
// "16k" too. It is read once, before any insertion, so going from 6 to 16k runs both insertions
// and ends at 9.
void adjustChartRange(MemoryClass memory) {
  constexpr int kRing = mainctl::kChartGain;
  int count = -1;
  GetNumListItems(idMonitor, kRing, count);
  int offsetMax = 0;
  switch (memory) {
    // Returns instead of breaking: offsetMax is still 0 here and would become the offset control's
    // maximum.
    case MemoryClass::unchanged: return;
    case MemoryClass::upTo16k:
      if (count == 6) InsertListItem(idMonitor, kRing, 6, "8k", 8000);
      if (count == 6 || count == 7) {
        InsertListItem(idMonitor, kRing, 7, "12k", 12000);
        InsertListItem(idMonitor, kRing, 8, "16k", 16000);
      }
      offsetMax = 15000;
      break;
    case MemoryClass::upTo8k:
      if (count == 9) DeleteListItem(idMonitor, kRing, 7, 2);
      if (count == 6) InsertListItem(idMonitor, kRing, 6, "8k", 8000);
      offsetMax = 7500;
      break;
    case MemoryClass::upTo4k:
      if (count == 7) DeleteListItem(idMonitor, kRing, 6, 1);
      if (count == 9) DeleteListItem(idMonitor, kRing, 6, 3);
      offsetMax = 3000;
      break;
  }
  SetCtrlAttribute(idMonitor, mainctl::kChartOffset, ATTR_MAX_VALUE, offsetMax);
}

}  // namespace

void updateId() {
  const ReplyFields& r = replyFields;
  // strnlen stops at the end of the field, so an identifier without a terminating zero is not read
  // past it.
  SetCtrlVal(idMonitor, mainctl::kIdText, "ID=" + std::string(r.eId, strnlen(r.eId, sizeof r.eId)));
  sendUserMessage(msg1);
}

std::string memoryStatusText() {
  const ReplyFields& r = replyFields;
  return memoryStatusLine(r.eLength, r.eSampleRate, r.eUnit, wRecords, wRate, wUnit);
}

int recordsInValues(int values) { return recordsInValues(currDeviceId, values); }

void updateSchedule() {
  ReplyFields& r = replyFields;
  // Built first, because the lines below change the eLength and eUnit it is made from.
  const std::string text = memoryStatusText();
  // The logger's own count is shown; the store holds no more than its capacity.
  r.eLength = std::min(r.eLength, kMaxRecords);
  // A negative count in the reply is taken as 0 here, while eLength keeps it.
  r.loggerHolds = std::max(r.eLength, 0);
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus, text);
  r.eUnit = static_cast<char>(std::toupper(static_cast<unsigned char>(r.eUnit)));
  sendUserMessage(msg2);
}

void updatePoint() {
  LoggedData& d = loggedData;
  const int position = d.loggedLength;
  // A record beyond what the channels hold is dropped: the logger should never send one.
  if (d.rtcPtr == nullptr || position < 0 || position >= std::min(d.capacity, kMaxRecords)) return;

  const ReplyFields& r = replyFields;
  const std::int32_t raw[3] = {r.eValue1, r.eValue2, r.eValue3};
  double v[3];
  decodeRecord(currDeviceId, raw, r.eUnit, lastValidCount, v);
  store(d.vTemPtr, position, v[0]);
  store(d.vTem2Ptr, position, v[1]);
  store(d.vRhPtr, position, v[2]);

  GetLogMaxMinVal(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
  // The time is computed, not received: with a start of 1000 and a rate of 60, position 3 gets
  // 1180.
  d.rtcPtr[position] =
      r.eSampleTime + static_cast<std::uint32_t>(r.eSampleRate) * static_cast<std::uint32_t>(position);
  // Raised only once the record is complete; readRecord compares this count before and after to
  // see whether a record was stored.
  d.loggedLength = position + 1;
  sendUserMessage(format("%4d %s.", d.loggedLength, wPoints));
}

// Only widens the stored extremes, so they need resetting before another set of records. The
// negated comparison skips a NaN as well.
void GetLogMaxMinVal(float t1, float t2, float rh) {
  const float v[3] = {t1, t2, rh};
  for (int c = 0; c < 3; ++c) {
    // Absent channels (10000) and error codes (above 10000) are no measurements.
    if (!(v[c] < 10000.0f)) continue;
    if (v[c] > loggedData.lpMaxVal[c]) loggedData.lpMaxVal[c] = v[c];
    if (v[c] < loggedData.lpMinVal[c]) loggedData.lpMinVal[c] = v[c];
  }
}

void updatePanelMonitor() {
  const int model = tableIndex(currDeviceId);
  ValPtrInit(model);

  // The right axis carries humidity; the left one stays the axis later calls address.
  const int type = loggerType(model);
  const bool humidity = type == 1 || type == 3;
  // The visibility and name attributes act on the active y-axis, so the right one is selected
  // before they are set.
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YAXIS_VISIBLE, humidity ? 1 : 0);
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, humidity ? moreText("RhAxis", "%Rh") : "");
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);

  adjustChartRange(modelFacts(model).memory);
}
