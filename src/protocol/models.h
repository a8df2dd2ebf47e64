// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger models: one row per model index 0..24, with everything the monitor decides by
// model: the codes a logger reports, its channel layout, how its records decode, which limits
// and calibration its commands carry, what its settings window offers and its report titles.

#include <algorithm>
#include <array>
#include <string_view>

constexpr int kModelCount = 25;

// How the raw values of a record become channel values.
enum class Decoding {
  thermistor,  // temperature 1 from a converter count
  tempF,       // temperature 1 in tenths, converted when the logger reports Fahrenheit
  tempFRh,     // as tempF, and humidity in tenths
  temp,        // temperature 1 in tenths
  tempTemp,    // both temperatures in tenths
  tempTempRh,  // both temperatures and humidity in tenths
  tempRh,      // temperature 1 and humidity in tenths
};

// The chart range ring offers up to the logger's memory size.
enum class MemoryClass { unchanged, upTo4k, upTo8k, upTo16k };

// Which limits the alarm command carries.
enum class AlarmForm { None, T1, T1OrRh, T1T2, T1Rh, All };

// The sensor calibration a model takes: none, five temperature numbers, or two humidity texts.
enum class Calibration { none, temperature, humidity };

// The number-of-points codes offered, largest first (code 5 = 16000 ... 0 = 1000).
enum class PointsChoice { noPoints, upTo4000, upTo8000, upTo16000 };

// The start-mode codes offered, each list in the order the ring shows them.
enum class StartModes { noModes, mode1, mode3, modes234, only20, modes23, modes124 };

// How the alarm limits travel: not at all, as thermistor counts, as tenths of a degree
// Celsius whatever the unit, or as tenths of the selected unit (and of %RH).
enum class LimitForm { noLimits, thermistor, celsiusTenths, tenths };

// The column titles of the printed record report.
enum class ReportColumns { none, air, airExt, t1T2, airRh, airExtRh };

// The most codes that identify one model.
constexpr int kMaxModelCodes = 4;

struct ModelRow {
  // The codes of the identification reply (without a version suffix); unused places are empty.
  std::array<std::string_view, kMaxModelCodes> codes;
  // 0 temperature only, 1 temperature and humidity, 2 two temperatures, 3 both temperatures and humidity.
  int layout;
  int valuesPerRecord;  // values in one "d" record
  Decoding decoding;
  MemoryClass memory;
  AlarmForm alarm;
  Calibration calibration;
  bool probeWords;        // channels named with the "_53270" words (two probes)
  bool disabledByStatus;  // the logger commands stay disabled once the link applies the status
  bool settingsCommand;   // the main window's logger settings command can be undimmed
  bool leftAxisChoice;    // the chart may scale its left axis by one channel
  PointsChoice points;
  StartModes startModes;
  LimitForm limits;
  ReportColumns report;
};

namespace models_table {
using enum Decoding;
using enum MemoryClass;
using enum AlarmForm;
using enum PointsChoice;
using enum StartModes;
using enum ReportColumns;
// Names that two of the enumerations share get short names of their own.
constexpr Calibration noCal = Calibration::none;
constexpr Calibration tempCal = Calibration::temperature;
constexpr Calibration rhCal = Calibration::humidity;
constexpr LimitForm noLimits = LimitForm::noLimits;
constexpr LimitForm counts = LimitForm::thermistor;
constexpr LimitForm celsiusTenths = LimitForm::celsiusTenths;
constexpr LimitForm tenths = LimitForm::tenths;
constexpr bool yes = true;
constexpr bool no = false;

// Indexes 0 and 2 are never identified: they follow their channel layout, offer no settings and
// print no report titles.
// clang-format off
inline constexpr ModelRow kRows[kModelCount] = {
  // codes                          layout  values  decoding    memory     alarm   calibration  probes  status  settings  leftAxis  points     start     limits         report
  {{},                               0,      0,      temp,       unchanged, None,   noCal,       no,     no,     yes,      no,       noPoints,  noModes,  noLimits,      none},      // 0
  {{"53071", "5302"},                0,      1,      thermistor, upTo8k,    T1,     noCal,       no,     no,     yes,      no,       upTo8000,  mode1,    counts,        air},       // 1
  {{},                               1,      2,      tempRh,     unchanged, None,   noCal,       no,     no,     yes,      no,       noPoints,  noModes,  noLimits,      none},      // 2
  {{"5304"},                         0,      1,      tempF,      upTo16k,   T1,     noCal,       no,     no,     yes,      no,       upTo16000, mode1,    celsiusTenths, air},       // 3
  {{"5305"},                         1,      2,      tempFRh,    upTo8k,    T1OrRh, noCal,       no,     no,     yes,      no,       upTo16000, mode1,    celsiusTenths, airRh},     // 4
  {{"5341", "5342"},                 0,      1,      temp,       upTo4k,    T1,     noCal,       no,     no,     yes,      no,       upTo4000,  mode3,    tenths,        air},       // 5
  {{"5343"},                         0,      1,      temp,       upTo8k,    T1,     noCal,       no,     no,     yes,      no,       upTo8000,  mode3,    tenths,        air},       // 6
  {{"53120", "53121"},               0,      1,      temp,       upTo4k,    T1,     noCal,       no,     no,     yes,      no,       upTo4000,  mode3,    tenths,        air},       // 7
  {{"53122"},                        0,      1,      temp,       upTo8k,    T1,     noCal,       no,     no,     yes,      no,       upTo8000,  mode3,    tenths,        air},       // 8
  {{"5356", "5357", "5364", "5366"}, 2,      2,      tempTemp,   upTo4k,    T1T2,   noCal,       no,     no,     yes,      yes,      upTo8000,  modes234, tenths,        airExt},    // 9
  {{"5359", "5367"},                 3,      3,      tempTempRh, upTo8k,    All,    noCal,       no,     no,     yes,      yes,      upTo16000, modes234, tenths,        airExtRh},  // 10
  {{"5362"},                         2,      2,      tempTemp,   upTo8k,    T1T2,   noCal,       yes,    no,     yes,      yes,      upTo16000, modes234, tenths,        t1T2},      // 11
  {{"53240", "53245"},               2,      2,      tempTemp,   upTo4k,    T1T2,   tempCal,     no,     no,     yes,      yes,      upTo8000,  modes234, tenths,        airExt},    // 12
  {{"53250"},                        3,      3,      tempTempRh, upTo8k,    All,    tempCal,     no,     no,     yes,      yes,      upTo16000, modes234, tenths,        airExtRh},  // 13
  {{"53270"},                        2,      2,      tempTemp,   upTo8k,    T1T2,   noCal,       yes,    no,     yes,      yes,      upTo16000, modes234, tenths,        t1T2},      // 14
  {{"5390"},                         0,      1,      temp,       upTo4k,    T1,     noCal,       no,     yes,    yes,      no,       upTo4000,  only20,   tenths,        air},       // 15
  {{"53301", "53302"},               2,      2,      tempTemp,   upTo8k,    T1T2,   noCal,       no,     no,     yes,      yes,      upTo16000, modes234, tenths,        airExt},    // 16
  {{"53303"},                        3,      3,      tempTempRh, upTo8k,    All,    noCal,       no,     no,     yes,      yes,      upTo16000, modes234, tenths,        airExtRh},  // 17
  {{"53265"},                        1,      2,      tempRh,     upTo8k,    T1Rh,   rhCal,       no,     no,     yes,      no,       upTo16000, modes234, tenths,        airRh},     // 18
  {{"5376"},                         1,      2,      tempRh,     upTo8k,    T1Rh,   noCal,       no,     no,     yes,      no,       upTo16000, modes23,  tenths,        airRh},     // 19
  {{"5377"},                         1,      2,      tempRh,     upTo8k,    T1Rh,   noCal,       no,     no,     yes,      no,       upTo16000, modes23,  tenths,        airRh},     // 20
  {{"53304", "53305"},               2,      2,      tempTemp,   upTo8k,    T1T2,   noCal,       no,     no,     yes,      yes,      upTo16000, modes124, tenths,        airExt},    // 21
  {{"53306"},                        3,      3,      tempTempRh, upTo8k,    All,    noCal,       no,     no,     yes,      yes,      upTo16000, modes124, tenths,        airExtRh},  // 22
  {{"5396"},                         3,      3,      tempTempRh, upTo8k,    All,    noCal,       no,     no,     yes,      yes,      upTo16000, modes124, tenths,        airExtRh},  // 23
  {{"53410"},                        1,      2,      tempFRh,    upTo8k,    T1Rh,   noCal,       no,     no,     no,       no,       upTo16000, modes23,  tenths,        airRh},     // 24
};
// clang-format on
}  // namespace models_table

inline constexpr const ModelRow (&kModels)[kModelCount] = models_table::kRows;

constexpr bool validModelIndex(int index) { return index >= 0 && index < kModelCount; }

// The row of a model index. A model index from a data file may lie outside the table; the
// lookups below that take it answer as for index 1 unless they say otherwise.
constexpr const ModelRow& modelRow(int index) { return kModels[validModelIndex(index) ? index : 1]; }

constexpr int loggerType(int index) { return modelRow(index).layout; }
constexpr int loggerDataNum(int index) { return modelRow(index).valuesPerRecord; }
// How records decode, the memory class, alarm form, calibration and flags of a model index.
constexpr const ModelRow& modelFacts(int index) { return modelRow(index); }

// The calibration replies of a model as the reply reader takes them (ReplyContext): 0 none,
// 1 five temperature numbers, 2 humidity zero and span.
constexpr int calibrationKind(int index) {
  switch (modelFacts(index).calibration) {
    case Calibration::temperature: return 1;
    case Calibration::humidity: return 2;
    default: return 0;
  }
}

// Records one channel holds for a channel layout: 16000, 8000 or 5333.
constexpr int channelCapacityOfType(int type) {
  return type == 3 ? 5333 : (type == 1 || type == 2) ? 8000 : 16000;
}
constexpr int channelCapacity(int modelIndex) { return channelCapacityOfType(loggerType(modelIndex)); }

// What the logger settings window offers for a model.
struct SettingsFacts {
  PointsChoice points;
  StartModes startModes;
  LimitForm limits;
};

// An index outside the table offers nothing.
constexpr SettingsFacts settingsFacts(int index) {
  if (!validModelIndex(index)) return {PointsChoice::noPoints, StartModes::noModes, LimitForm::noLimits};
  const ModelRow& row = kModels[index];
  return {row.points, row.startModes, row.limits};
}

// The report's column titles of a model index; an index outside the table prints none.
constexpr ReportColumns reportColumns(int index) {
  return validModelIndex(index) ? kModels[index].report : ReportColumns::none;
}

// The model index whose codes hold a reported code (already cut at its version suffix), or -1
// for a code no model has.
constexpr int modelOfCode(std::string_view code) {
  if (code.empty()) return -1;
  for (int index = 0; index < kModelCount; ++index) {
    const auto& codes = kModels[index].codes;
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) return index;
  }
  return -1;
}

// Records in a count of values of a model: a record holds all its values, so the count is
// divided by the values per record when a record holds two or more.
constexpr int recordsInValues(int modelIndex, int values) {
  const int perRecord = loggerDataNum(modelIndex);
  return perRecord >= 2 ? values / perRecord : values;
}

// As recordsInValues, never more than one channel of the model holds.
constexpr int recordsInChannel(int modelIndex, int values) {
  return std::min(recordsInValues(modelIndex, values), channelCapacity(modelIndex));
}
