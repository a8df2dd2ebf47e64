// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_table.h"

#include <array>

namespace loggersim {
namespace {

// Maps a model code to a model index and answers the per-model questions from that index. Callers
// turn the code into an index with modelOf and pass it to the other functions, which look it up in
// an index-ordered table or compare it directly. channelLayout feeds valuesPerRecord, which feeds
// capacityPerChannel, so a changed layout entry moves all three. The alarm limit counts are a
// separate table that has to be kept in step by hand. All data is constant, so calls have no side
// effects.
struct CodeEntry {
  std::string_view code;
  int index;
};

// Codes may share an index: 5356, 5357, 5364 and 5366 all give 9. The size is written out, so it
// must grow with the list; entries left unfilled would be empty codes that show up in modelCodes.
constexpr std::array<CodeEntry, 33> kCodes{{
    {"53071", 1}, {"5302", 1},   {"5304", 3},   {"5305", 4},   {"5341", 5},   {"5342", 5},   {"5343", 6},
    {"53120", 7}, {"53121", 7},  {"53122", 8},  {"5356", 9},   {"5357", 9},   {"5359", 10},  {"5364", 9},
    {"5366", 9},  {"5367", 10},  {"53240", 12}, {"53245", 12}, {"53250", 13}, {"53270", 14}, {"5362", 11},
    {"5390", 15}, {"53301", 16}, {"53302", 16}, {"53303", 17}, {"53304", 21}, {"53305", 21}, {"53306", 22},
    {"5396", 23}, {"53410", 24}, {"53265", 18}, {"5376", 19},  {"5377", 20},
}};

constexpr auto kCodeTexts = [] {
  std::array<std::string_view, kCodes.size()> texts{};
  for (size_t i = 0; i < kCodes.size(); ++i) texts[i] = kCodes[i].code;
  return texts;
}();

// Channel layout per model index 0..24 (0 and 2 are never reported by a logger).
constexpr std::array<ChannelLayout, 25> kLayouts{
    ChannelLayout::temperature,
    ChannelLayout::temperature,
    ChannelLayout::temperatureHumidity,
    ChannelLayout::temperature,
    ChannelLayout::temperatureHumidity,
    ChannelLayout::temperature,
    ChannelLayout::temperature,
    ChannelLayout::temperature,
    ChannelLayout::temperature,
    ChannelLayout::twoTemperatures,
    ChannelLayout::twoTemperaturesHumidity,
    ChannelLayout::twoTemperatures,
    ChannelLayout::twoTemperatures,
    ChannelLayout::twoTemperaturesHumidity,
    ChannelLayout::twoTemperatures,
    ChannelLayout::temperature,
    ChannelLayout::twoTemperatures,
    ChannelLayout::twoTemperaturesHumidity,
    ChannelLayout::temperatureHumidity,
    ChannelLayout::temperatureHumidity,
    ChannelLayout::temperatureHumidity,
    ChannelLayout::twoTemperatures,
    ChannelLayout::twoTemperaturesHumidity,
    ChannelLayout::twoTemperaturesHumidity,
    ChannelLayout::temperatureHumidity,
};

// Index 0 has a table entry but is refused here, so valid indexes run from 1 to 24.
bool validIndex(int modelIndex) { return modelIndex >= 1 && modelIndex < static_cast<int>(kLayouts.size()); }

}  // namespace

// The match is exact, so the bare code must be passed: "53270" gives 14, while "53270V2.1" comes
// back as index 1, unlisted.
ModelInfo modelOf(std::string_view code) {
  for (const CodeEntry& entry : kCodes)
    if (entry.code == code) return {entry.index, true};
  return {1, false};
}

ChannelLayout channelLayout(int modelIndex) {
  return validIndex(modelIndex) ? kLayouts[modelIndex] : ChannelLayout::temperature;
}

int valuesPerRecord(int modelIndex) {
  switch (channelLayout(modelIndex)) {
    case ChannelLayout::temperature: return 1;
    case ChannelLayout::temperatureHumidity:
    case ChannelLayout::twoTemperatures: return 2;
    case ChannelLayout::twoTemperaturesHumidity: return 3;
  }
  // The switch covers every layout; this return satisfies the compiler and keeps the divisor in
  // capacityPerChannel from being zero.
  return 1;
}

// Integer division drops the remainder: three values per record give 5333 records, using 15999 of
// the 16000 values.
int capacityPerChannel(int modelIndex) { return 16000 / valuesPerRecord(modelIndex); }

int alarmValueCount(int modelIndex) {
  // Limits per model index 0..24: high and low of each channel the alarm covers.
  constexpr std::array<int, 25> kAlarmValues{0, 2, 0, 2, 2, 2, 2, 2, 2, 4, 6, 4, 4,
                                             6, 4, 2, 4, 6, 4, 4, 4, 4, 6, 6, 4};
  // The count does not always follow from the layout: index 4 records temperature and humidity but
  // takes only 2 limits.
  return validIndex(modelIndex) ? kAlarmValues[modelIndex] : 0;
}

CalibrationKind calibrationKind(int modelIndex) {
  if (modelIndex == 12 || modelIndex == 13) return CalibrationKind::temperatureFive;
  if (modelIndex == 18) return CalibrationKind::humidityZeroSpan;
  return CalibrationKind::none;
}

bool recordsThermistorCounts(int modelIndex) { return modelIndex == 1; }
bool recordsCelsiusOnly(int modelIndex) { return modelIndex == 3 || modelIndex == 4; }
bool acceptsLowerCaseUnit(int modelIndex) { return modelIndex == 4; }

// The span refers to static storage, so it stays valid for the whole run.
std::span<const std::string_view> modelCodes() { return kCodeTexts; }

}  // namespace loggersim
