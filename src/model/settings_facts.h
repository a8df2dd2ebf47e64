// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The codes the logger settings window offers for a model's choices (see the model table), and
// whether the alarm channel can be chosen.

#include <span>

#include "protocol/models.h"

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
