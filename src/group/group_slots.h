// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight comparison slots A-H of the group window. Each slot owns a buffer laid out as the
// record store is (clock values first, then the channels of its model), allocated on its first
// load and reused by every later load into it. The main window's record store is independent.

#include <array>
#include <cstdint>
#include <memory>

#include "model/program_state.h"

constexpr int kGroupSlots = 8;
constexpr int kGroupBufferBytes = 192000;
constexpr int kGroupValueOffset = 64000;  // bytes of clock values before the channels

struct GroupBuffer {
  alignas(8) unsigned char bytes[kGroupBufferBytes];
};

struct GroupSlot {
  std::unique_ptr<GroupBuffer> buffer;  // null until the first load into the slot
  // Views into `buffer`, set by the slot's model; null for a channel the model lacks.
  std::uint32_t* rtcPtr = nullptr;
  double* temPtr = nullptr;
  double* tem2Ptr = nullptr;
  double* rhPtr = nullptr;
  int capacity = 0;  // records one channel of the current layout holds
  int length = 0;    // records read by the last load
  int deviceId = 1;  // model index of the loaded file (always inside the model table)
  char unit = 'C';
  int color = 0;
  // Plots and labels of the slot's channels in the group chart; 0 when nothing is drawn.
  int handlerTem = 0, handlerTem2 = 0, handlerRh = 0;
  int handlerTemText = 0, handlerTem2Text = 0, handlerRhText = 0;
};

inline std::array<GroupSlot, kGroupSlots> groupSlots;
// The letter of the slot loaded or recoloured last: the one slot a partial redraw draws.
inline char logNo = 'A';
// Set once a file with a humidity channel is loaded into any slot; never cleared in a run.
inline bool fRhLogger = false;

constexpr std::array<int, kGroupSlots> kGroupDefaultColors = {0x4D2626, 0x990000, 0xFF8040, 0xFFFF00,
                                                              0x00FF00, 0x0033CC, 0x800080, 0x505050};

constexpr char slotLetter(int slot) { return static_cast<char>('A' + slot); }

// Allocates the slot's buffer when it has none and points its channels at the layout of
// `deviceId` (a model index inside the model table).
void groupSlotLayout(GroupSlot& slot, int deviceId);

// Forgets every plot and label handle: the graph was cleared.
void clearGroupPlotHandles();

// Start-up values of the slot store: empty slots in their default colours.
void resetGroupState();
inline const bool groupStateOwned = ownState(resetGroupState);
