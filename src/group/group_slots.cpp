// SPDX-License-Identifier: GPL-3.0-or-later
#include "group/group_slots.h"

#include "model/device_table.h"

// Lays each slot's channels out as pointers into one raw buffer, and resets either the plot
// handles or whole slots. Assigning a fresh GroupSlot frees the buffer and nulls its views
// together, so no view outlives its memory.
void groupSlotLayout(GroupSlot& slot, int deviceId) {
  if (!slot.buffer) slot.buffer = std::make_unique<GroupBuffer>();
  unsigned char* bytes = slot.buffer->bytes;
  const int type = loggerType(deviceId);
  const int capacity = channelCapacityOfType(type);
  double* values = reinterpret_cast<double*>(bytes + kGroupValueOffset);
  slot.rtcPtr = reinterpret_cast<std::uint32_t*>(bytes);
  slot.temPtr = values;
  slot.tem2Ptr = (type == 2 || type == 3) ? values + capacity : nullptr;
  // Humidity follows the temperatures: type 1 has one, so it starts at index capacity; type 3 has
  // two, so it starts at 2 * capacity.
  slot.rhPtr = type == 1 ? values + capacity : type == 3 ? values + 2 * capacity : nullptr;
  slot.capacity = capacity;
  slot.deviceId = deviceId;
}

void clearGroupPlotHandles() {
  for (GroupSlot& s : groupSlots) {
    s.handlerTem = s.handlerTem2 = s.handlerRh = 0;
    s.handlerTemText = s.handlerTem2Text = s.handlerRhText = 0;
  }
}

void resetGroupState() {
  for (int i = 0; i < kGroupSlots; ++i) {
    groupSlots[i] = GroupSlot{};
    groupSlots[i].color = kGroupDefaultColors[i];
  }
  logNo = 'A';
  fRhLogger = false;
}
