#pragma once
// The per-model tables: channel layout and values per record, by model index 0..24.

#include <array>

constexpr int kModelCount = 25;

// 0 temperature only, 1 temperature and humidity, 2 two temperatures, 3 both temperatures and humidity.
constexpr std::array<int, kModelCount> LOGGER_TYPE = {0, 0, 1, 0, 1, 0, 0, 0, 0, 2, 3, 2, 2,
                                                      3, 2, 0, 2, 3, 1, 1, 1, 2, 3, 3, 1};
// Values in one "d" record.
constexpr std::array<int, kModelCount> LOGGER_DATANUM = {0, 1, 2, 1, 2, 1, 1, 1, 1, 2, 3, 2, 2,
                                                         3, 2, 1, 2, 3, 2, 2, 2, 2, 3, 3, 2};

// The model index of the connected logger or loaded file (1..24); 1 at start-up.
inline int currDeviceId = 1;
// The model index before the latest identification.
inline int prevDeviceId = 1;

constexpr bool validModelIndex(int index) { return index >= 0 && index < kModelCount; }

// Lookups that never read outside the tables: an index outside them behaves as index 1.
constexpr int loggerType(int index) { return LOGGER_TYPE[validModelIndex(index) ? index : 1]; }
constexpr int loggerDataNum(int index) { return LOGGER_DATANUM[validModelIndex(index) ? index : 1]; }

// Records one channel holds for a channel layout: 16000, 8000 or 5333.
constexpr int channelCapacityOfType(int type) {
  return type == 3 ? 5333 : (type == 1 || type == 2) ? 8000 : 16000;
}
constexpr int channelCapacity(int modelIndex) { return channelCapacityOfType(loggerType(modelIndex)); }
