#pragma once
// What the logger settings window offers per model index: the number-of-points choices, the
// start modes and whether the alarm channel can be chosen.

#include <span>

#include "model/device_table.h"

// The number-of-points codes offered, largest first (code 5 = 16000 ... 0 = 1000).
enum class PointsChoice { noPoints, upTo4000, upTo8000, upTo16000 };

// The start-mode codes offered, each list in the order the ring shows them.
enum class StartModes { noModes, mode1, mode3, modes234, only20, modes23, modes124 };

// How the alarm limits travel: not at all, as thermistor counts, as tenths of a degree
// Celsius whatever the unit, or as tenths of the selected unit (and of %RH).
enum class LimitForm { noLimits, thermistor, celsiusTenths, tenths };

struct SettingsFacts {
  PointsChoice points;
  StartModes startModes;
  LimitForm limits;
};

namespace settings_facts_table {
using enum PointsChoice;
using enum StartModes;
using enum LimitForm;

constexpr SettingsFacts kTable[kModelCount] = {
    {noPoints, noModes, noLimits},      // 0
    {upTo8000, mode1, thermistor},      // 1
    {noPoints, noModes, noLimits},      // 2
    {upTo16000, mode1, celsiusTenths},  // 3
    {upTo16000, mode1, celsiusTenths},  // 4
    {upTo4000, mode3, tenths},          // 5
    {upTo8000, mode3, tenths},          // 6
    {upTo4000, mode3, tenths},          // 7
    {upTo8000, mode3, tenths},          // 8
    {upTo8000, modes234, tenths},       // 9
    {upTo16000, modes234, tenths},      // 10
    {upTo16000, modes234, tenths},      // 11
    {upTo8000, modes234, tenths},       // 12
    {upTo16000, modes234, tenths},      // 13
    {upTo16000, modes234, tenths},      // 14
    {upTo4000, only20, tenths},         // 15
    {upTo16000, modes234, tenths},      // 16
    {upTo16000, modes234, tenths},      // 17
    {upTo16000, modes234, tenths},      // 18
    {upTo16000, modes23, tenths},       // 19
    {upTo16000, modes23, tenths},       // 20
    {upTo16000, modes124, tenths},      // 21
    {upTo16000, modes124, tenths},      // 22
    {upTo16000, modes124, tenths},      // 23
    {upTo16000, modes23, tenths},       // 24
};
}  // namespace settings_facts_table

// An index outside the table offers nothing.
constexpr SettingsFacts settingsFacts(int index) {
  return validModelIndex(index)
             ? settings_facts_table::kTable[index]
             : SettingsFacts{PointsChoice::noPoints, StartModes::noModes, LimitForm::noLimits};
}

namespace settings_facts_table {
constexpr int kPointsCodes[] = {5, 4, 3, 2, 1, 0};
constexpr int kModes1[] = {20, 0, 1};
constexpr int kModes3[] = {20, 0, 3};
constexpr int kModes234[] = {20, 0, 2, 3, 4};
constexpr int kModes20[] = {20};
constexpr int kModes23[] = {20, 0, 2, 3};
constexpr int kModes124[] = {20, 0, 1, 2, 4};
}  // namespace settings_facts_table

// The points codes offered, largest first.
constexpr std::span<const int> pointsCodes(PointsChoice c) {
  constexpr const int* kCodes = settings_facts_table::kPointsCodes;
  switch (c) {
    case PointsChoice::upTo16000: return {kCodes, 6};
    case PointsChoice::upTo8000: return {kCodes + 2, 4};
    case PointsChoice::upTo4000: return {kCodes + 3, 3};
    case PointsChoice::noPoints: break;
  }
  return {};
}

// The start-mode codes offered; 0 starts at the given date and time.
constexpr std::span<const int> startModeCodes(StartModes m) {
  using namespace settings_facts_table;
  switch (m) {
    case StartModes::mode1: return kModes1;
    case StartModes::mode3: return kModes3;
    case StartModes::modes234: return kModes234;
    case StartModes::only20: return kModes20;
    case StartModes::modes23: return kModes23;
    case StartModes::modes124: return kModes124;
    case StartModes::noModes: break;
  }
  return {};
}

// The alarm channel can be chosen from model index 5 on; below, the unit decides it.
constexpr bool alarmChannelChoice(int index) { return index >= 5; }
