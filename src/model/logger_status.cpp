#include "model/logger_status.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/thermistor.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/text/text.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"

std::int32_t lastValidCount = 0;

namespace {

// A model index from a data file may lie outside the tables; it is treated as index 1.
int tableIndex(int modelIndex) { return validModelIndex(modelIndex) ? modelIndex : 1; }

double tenths(std::int32_t raw) { return raw / 10.0 + 0.00001; }

bool isFahrenheit(char unit) { return unit == 'F' || unit == 'f'; }

// Error codes (10000 + n) keep their number: only measurements are converted.
double toDisplayUnit(double celsius, char unit) {
  return isFahrenheit(unit) && celsius < kAbsentChannel ? celsius * 1.8 + 32.0 : celsius;
}

double thermistorValue(std::int32_t count, char unit) {
  if (count <= 74 || count >= 5110) count = lastValidCount;
  lastValidCount = count;
  const float t = res2Temp(countToResistance(count), unit);
  return std::trunc(t * 10.0 + 0.5) / 10.0;
}

// The three channel values of the record in eValue1..3; kAbsentChannel for a channel the model lacks.
void decodeRecord(int modelIndex, double v[3]) {
  const ReplyFields& r = replyFields;
  v[0] = v[1] = v[2] = kAbsentChannel;
  switch (modelFacts(modelIndex).decoding) {
    case Decoding::thermistor: v[0] = thermistorValue(r.eValue1, r.eUnit); break;
    case Decoding::tempF: v[0] = toDisplayUnit(tenths(r.eValue1), r.eUnit); break;
    case Decoding::tempFRh:
      v[0] = toDisplayUnit(tenths(r.eValue1), r.eUnit);
      v[2] = tenths(r.eValue2);
      break;
    case Decoding::temp: v[0] = tenths(r.eValue1); break;
    case Decoding::tempTemp:
      v[0] = tenths(r.eValue1);
      v[1] = tenths(r.eValue2);
      break;
    case Decoding::tempTempRh:
      v[0] = tenths(r.eValue1);
      v[1] = tenths(r.eValue2);
      v[2] = tenths(r.eValue3);
      break;
    case Decoding::tempRh:
      v[0] = tenths(r.eValue1);
      v[2] = tenths(r.eValue2);
      break;
  }
}

void store(double* channel, int position, double value) {
  if (channel != nullptr && value != kAbsentChannel) channel[position] = value;
}

void adjustChartRange(MemoryClass memory) {
  constexpr int kRing = mainctl::kChartGain;
  int count = -1;
  GetNumListItems(idMonitor, kRing, count);
  int offsetMax = 0;
  switch (memory) {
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
  SetCtrlVal(idMonitor, mainctl::kIdText, "ID=" + std::string(r.eId, strnlen(r.eId, sizeof r.eId)));
  sendUserMessage(msg1);
}

std::string memoryStatusText() {
  const ReplyFields& r = replyFields;
  const int rate = r.eSampleRate;
  return format("%d %s, %s=%02d:%02d:%02d, %s=%c", r.eLength, wRecords, wRate, rate / 3600, rate % 3600 / 60,
                rate % 60, wUnit, r.eUnit);
}

int recordsInValues(int values) { return recordsInValues(currDeviceId, values); }

void updateSchedule() {
  ReplyFields& r = replyFields;
  const std::string text = memoryStatusText();
  // The logger's own count is shown; the store holds no more than its capacity.
  r.eLength = std::min(r.eLength, kMaxRecords);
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

  double v[3];
  decodeRecord(currDeviceId, v);
  store(d.vTemPtr, position, v[0]);
  store(d.vTem2Ptr, position, v[1]);
  store(d.vRhPtr, position, v[2]);

  GetLogMaxMinVal(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
  const ReplyFields& r = replyFields;
  d.rtcPtr[position] =
      r.eSampleTime + static_cast<std::uint32_t>(r.eSampleRate) * static_cast<std::uint32_t>(position);
  d.loggedLength = position + 1;
  sendUserMessage(format("%4d %s.", d.loggedLength, wPoints));
}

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
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YAXIS_VISIBLE, humidity ? 1 : 0);
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, humidity ? "%Rh" : "");
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);

  adjustChartRange(modelFacts(model).memory);
}
