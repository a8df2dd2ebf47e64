#include "model/records.h"

#include <cstring>

#include "model/device_table.h"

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
  d.vTem2Ptr = (type == 2 || type == 3) ? values + capacity : nullptr;
  d.vRhPtr = type == 1 ? values + capacity : type == 3 ? values + 2 * capacity : nullptr;
  d.capacity = capacity;
}

void clearLoggedData() {
  LoggedData& d = loggedData;
  if (d.ldPtr == nullptr) return;
  std::memset(d.ldPtr, 0, kValueAreaOffset);
  double* values = reinterpret_cast<double*>(d.ldPtr + kValueAreaOffset);
  for (int i = 0; i < kMaxRecords; ++i) values[i] = kEmptyValue;
}
