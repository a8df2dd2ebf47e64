// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/records.h"

#include <algorithm>
#include <cstring>

#include "model/device_table.h"

// Holds the static block behind the record store, lays the clock and channel arrays over it and
// hands out a view of them. The block is aligned to 8 bytes because its value area is accessed as
// doubles. ValPtrInit() needs ldPtr to be set, and storedRecords() passes on pointers into the
// block, not copies, so a later clearing shows through an existing view.
unsigned char* obtainRecordStore() {
  alignas(8) static unsigned char block[kStoreBytes];
  return block;
}

void ValPtrInit(int modelIndex) {
  LoggedData& d = loggedData;
  if (d.ldPtr == nullptr) return;
  d.rtcPtr = reinterpret_cast<std::uint32_t*>(d.ldPtr);
  if (!validModelIndex(modelIndex)) return;
  const int type = loggerType(modelIndex);
  double* values = reinterpret_cast<double*>(d.ldPtr + kValueAreaOffset);
  const int capacity = channelCapacityOfType(type);
  d.vTemPtr = values;
  // The channels lie one after another, each capacity doubles long: type 3 has temperature 1 at 0,
  // temperature 2 at capacity and humidity at 2 * capacity, while type 1 has humidity directly
  // after temperature 1.
  d.vTem2Ptr = (type == 2 || type == 3) ? values + capacity : nullptr;
  d.vRhPtr = type == 1 ? values + capacity : type == 3 ? values + 2 * capacity : nullptr;
  d.capacity = capacity;
}

namespace {
unsigned long recordSets = 0;
}  // namespace

unsigned long recordSetNumber() { return recordSets; }

void clearLoggedData() {
  // The number advances even when no block is set. The first clearing makes it 1, which leaves 0
  // free to mean that no set exists.
  ++recordSets;
  LoggedData& d = loggedData;
  if (d.ldPtr == nullptr) return;
  std::memset(d.ldPtr, 0, kValueAreaOffset);
  double* values = reinterpret_cast<double*>(d.ldPtr + kValueAreaOffset);
  for (int i = 0; i < kMaxRecords; ++i) values[i] = kEmptyValue;
}

RecordsView storedRecords() {
  const ReplyFields& r = replyFields;
  const LoggedData& d = loggedData;
  RecordsView v;
  v.model = currDeviceId;
  v.id = r.eId;
  v.values = r.eLength;
  v.sampleRate = r.eSampleRate;
  v.unit = r.eUnit;
  // The count is capped at the channel capacity so that a reader of the view does not run from one
  // channel into the next.
  v.count = d.rtcPtr == nullptr ? 0 : std::min<int>(d.loggedLength, d.capacity);
  v.clocks = d.rtcPtr;
  v.tem = d.vTemPtr;
  v.tem2 = d.vTem2Ptr;
  v.rh = d.vRhPtr;
  return v;
}
