// SPDX-License-Identifier: GPL-3.0-or-later
// The model table: each row against the tables it replaced, the identification codes, the
// answers for an index outside the table, and the records in a count of values.

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string_view>

#include "protocol/models.h"

namespace {

// The per-model tables as they stood before the rows held them, kept unchanged as the reference.
namespace before {
// 0 temperature only, 1 temperature and humidity, 2 two temperatures, 3 both temperatures and humidity.
constexpr std::array<int, kModelCount> LOGGER_TYPE = {0, 0, 1, 0, 1, 0, 0, 0, 0, 2, 3, 2, 2,
                                                      3, 2, 0, 2, 3, 1, 1, 1, 2, 3, 3, 1};
// Values in one "d" record.
constexpr std::array<int, kModelCount> LOGGER_DATANUM = {0, 1, 2, 1, 2, 1, 1, 1, 1, 2, 3, 2, 2,
                                                         3, 2, 1, 2, 3, 2, 2, 2, 2, 3, 3, 2};

constexpr bool validModelIndex(int index) { return index >= 0 && index < kModelCount; }

// Lookups that never read outside the tables: an index outside them behaves as index 1.
constexpr int loggerType(int index) { return LOGGER_TYPE[validModelIndex(index) ? index : 1]; }
constexpr int loggerDataNum(int index) { return LOGGER_DATANUM[validModelIndex(index) ? index : 1]; }

// Records one channel holds for a channel layout: 16000, 8000 or 5333.
constexpr int channelCapacityOfType(int type) {
  return type == 3 ? 5333 : (type == 1 || type == 2) ? 8000 : 16000;
}
constexpr int channelCapacity(int modelIndex) { return channelCapacityOfType(loggerType(modelIndex)); }

struct ModelFacts {
  Decoding decoding;
  MemoryClass memory;
  AlarmForm alarm;
  Calibration calibration = Calibration::none;
  bool probeWords = false;        // channels named with the "_53270" words (two probes)
  bool disabledByStatus = false;  // the logger commands stay disabled once the link applies the status
  bool settingsCommand = true;    // the main window's logger settings command can be undimmed
};

namespace model_facts_table {
using enum Decoding;
using enum MemoryClass;
using enum AlarmForm;
using enum Calibration;

// By model index 0..24. Indexes 0 and 2 are never identified; they follow their channel layout.
constexpr ModelFacts kTable[kModelCount] = {
    {temp, unchanged, None},                             // 0
    {thermistor, upTo8k, T1},                            // 1
    {tempRh, unchanged, None},                           // 2
    {tempF, upTo16k, T1},                                // 3
    {tempFRh, upTo8k, T1OrRh},                           // 4
    {temp, upTo4k, T1},                                  // 5
    {temp, upTo8k, T1},                                  // 6
    {temp, upTo4k, T1},                                  // 7
    {temp, upTo8k, T1},                                  // 8
    {tempTemp, upTo4k, T1T2},                            // 9
    {tempTempRh, upTo8k, All},                           // 10
    {tempTemp, upTo8k, T1T2, none, true},                // 11
    {tempTemp, upTo4k, T1T2, temperature},               // 12
    {tempTempRh, upTo8k, All, temperature},              // 13
    {tempTemp, upTo8k, T1T2, none, true},                // 14
    {temp, upTo4k, T1, none, false, true},               // 15
    {tempTemp, upTo8k, T1T2},                            // 16
    {tempTempRh, upTo8k, All},                           // 17
    {tempRh, upTo8k, T1Rh, humidity},                    // 18
    {tempRh, upTo8k, T1Rh},                              // 19
    {tempRh, upTo8k, T1Rh},                              // 20
    {tempTemp, upTo8k, T1T2},                            // 21
    {tempTempRh, upTo8k, All},                           // 22
    {tempTempRh, upTo8k, All},                           // 23
    {tempFRh, upTo8k, T1Rh, none, false, false, false},  // 24
};
}  // namespace model_facts_table

inline constexpr const ModelFacts (&MODEL_FACTS)[kModelCount] = model_facts_table::kTable;

// The facts of a model index; an index outside the table (from a file) is treated as index 1.
constexpr const ModelFacts& modelFacts(int index) { return MODEL_FACTS[validModelIndex(index) ? index : 1]; }

namespace report_columns_table {
using enum ReportColumns;
// By model index 0..24; the two indexes that are never identified print no titles.
constexpr ReportColumns kReportColumns[kModelCount] = {
    none,     air,  none, air,    airRh,    air,   air,   air,   air,    airExt,   airExtRh, t1T2,  airExt,
    airExtRh, t1T2, air,  airExt, airExtRh, airRh, airRh, airRh, airExt, airExtRh, airExtRh, airRh,
};
}  // namespace report_columns_table

// The report's column titles of a model index; an index outside the table prints none.
constexpr ReportColumns reportColumns(int index) {
  return validModelIndex(index) ? report_columns_table::kReportColumns[index] : ReportColumns::none;
}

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

// Model codes, in the order they are compared.
constexpr const char* CONST_ID_53071 = "53071";
constexpr const char* CONST_ID_5302 = "5302";
constexpr const char* CONST_ID_5304 = "5304";
constexpr const char* CONST_ID_5305 = "5305";
constexpr const char* CONST_ID_5341 = "5341";
constexpr const char* CONST_ID_5342 = "5342";
constexpr const char* CONST_ID_5343 = "5343";
constexpr const char* CONST_ID_53120 = "53120";
constexpr const char* CONST_ID_53121 = "53121";
constexpr const char* CONST_ID_53122 = "53122";
constexpr const char* CONST_ID_5356 = "5356";
constexpr const char* CONST_ID_5357 = "5357";
constexpr const char* CONST_ID_5359 = "5359";
constexpr const char* CONST_ID_5364 = "5364";
constexpr const char* CONST_ID_5366 = "5366";
constexpr const char* CONST_ID_5367 = "5367";
constexpr const char* CONST_ID_53240 = "53240";
constexpr const char* CONST_ID_53245 = "53245";
constexpr const char* CONST_ID_53250 = "53250";
constexpr const char* CONST_ID_53270 = "53270";
constexpr const char* CONST_ID_5362 = "5362";
constexpr const char* CONST_ID_5390 = "5390";
constexpr const char* CONST_ID_53301 = "53301";
constexpr const char* CONST_ID_53302 = "53302";
constexpr const char* CONST_ID_53303 = "53303";
constexpr const char* CONST_ID_53304 = "53304";
constexpr const char* CONST_ID_53305 = "53305";
constexpr const char* CONST_ID_53306 = "53306";
constexpr const char* CONST_ID_5396 = "5396";
constexpr const char* CONST_ID_53410 = "53410";
constexpr const char* CONST_ID_53265 = "53265";
constexpr const char* CONST_ID_5376 = "5376";
constexpr const char* CONST_ID_5377 = "5377";

struct ModelCode {
  const char* code;
  int index;
  char leftYScalEnable;  // the chart may scale its left axis by one channel
};

// Compared in this order; the first equal code wins.
constexpr ModelCode kModelCodes[] = {
    {CONST_ID_53071, 1, 0},  {CONST_ID_5302, 1, 0},   {CONST_ID_5304, 3, 0},   {CONST_ID_5305, 4, 0},
    {CONST_ID_5341, 5, 0},   {CONST_ID_5342, 5, 0},   {CONST_ID_5343, 6, 0},   {CONST_ID_53120, 7, 0},
    {CONST_ID_53121, 7, 0},  {CONST_ID_53122, 8, 0},  {CONST_ID_5356, 9, 1},   {CONST_ID_5357, 9, 1},
    {CONST_ID_5359, 10, 1},  {CONST_ID_5364, 9, 1},   {CONST_ID_5366, 9, 1},   {CONST_ID_5367, 10, 1},
    {CONST_ID_53240, 12, 1}, {CONST_ID_53245, 12, 1}, {CONST_ID_53250, 13, 1}, {CONST_ID_53270, 14, 1},
    {CONST_ID_5362, 11, 1},  {CONST_ID_5390, 15, 0},  {CONST_ID_53301, 16, 1}, {CONST_ID_53302, 16, 1},
    {CONST_ID_53303, 17, 1}, {CONST_ID_53304, 21, 1}, {CONST_ID_53305, 21, 1}, {CONST_ID_53306, 22, 1},
    {CONST_ID_5396, 23, 1},  {CONST_ID_53410, 24, 0}, {CONST_ID_53265, 18, 0}, {CONST_ID_5376, 19, 0},
    {CONST_ID_5377, 20, 0},
};
static_assert(std::size(kModelCodes) == 33);
}  // namespace before

TEST(ModelTableTest, EveryRowHoldsWhatTheFormerTablesSaid) {
  for (int i = 0; i < kModelCount; ++i) {
    SCOPED_TRACE(i);
    const ModelRow& row = kModels[i];
    EXPECT_EQ(row.layout, before::LOGGER_TYPE[i]);
    EXPECT_EQ(row.valuesPerRecord, before::LOGGER_DATANUM[i]);
    const before::ModelFacts& facts = before::MODEL_FACTS[i];
    EXPECT_EQ(row.decoding, facts.decoding);
    EXPECT_EQ(row.memory, facts.memory);
    EXPECT_EQ(row.alarm, facts.alarm);
    EXPECT_EQ(row.calibration, facts.calibration);
    EXPECT_EQ(row.probeWords, facts.probeWords);
    EXPECT_EQ(row.disabledByStatus, facts.disabledByStatus);
    EXPECT_EQ(row.settingsCommand, facts.settingsCommand);
    const before::SettingsFacts& settings = before::settings_facts_table::kTable[i];
    EXPECT_EQ(row.points, settings.points);
    EXPECT_EQ(row.startModes, settings.startModes);
    EXPECT_EQ(row.limits, settings.limits);
    EXPECT_EQ(row.report, before::report_columns_table::kReportColumns[i]);
  }
}

TEST(ModelTableTest, CodesIdentifyTheirFormerModels) {
  for (const before::ModelCode& c : before::kModelCodes) {
    SCOPED_TRACE(c.code);
    const int index = modelOfCode(c.code);
    EXPECT_EQ(index, c.index);
    ASSERT_TRUE(validModelIndex(index));
    EXPECT_EQ(kModels[index].leftAxisChoice, c.leftYScalEnable == 1);
  }
  // No row holds a code beyond the former list.
  int codes = 0;
  for (const ModelRow& row : kModels)
    for (std::string_view code : row.codes) codes += code.empty() ? 0 : 1;
  EXPECT_EQ(codes, static_cast<int>(std::size(before::kModelCodes)));

  // Unlisted, partial, longer and uncut codes identify no model.
  for (std::string_view code : {"", "5303", "530", "53071 ", "530710", "53071V2.1"})
    EXPECT_EQ(modelOfCode(code), -1) << code;
}

TEST(ModelTableTest, EveryLookupAnswersAsBeforeAlsoOutsideTheTable) {
  const int outside[] = {-1, kModelCount, 1000, INT_MIN, INT_MAX};
  auto expectFormerAnswers = [](int i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(validModelIndex(i), before::validModelIndex(i));
    EXPECT_EQ(loggerType(i), before::loggerType(i));
    EXPECT_EQ(loggerDataNum(i), before::loggerDataNum(i));
    EXPECT_EQ(channelCapacity(i), before::channelCapacity(i));
    const ModelRow& facts = modelFacts(i);
    const before::ModelFacts& was = before::modelFacts(i);
    EXPECT_EQ(facts.decoding, was.decoding);
    EXPECT_EQ(facts.memory, was.memory);
    EXPECT_EQ(facts.alarm, was.alarm);
    EXPECT_EQ(facts.calibration, was.calibration);
    EXPECT_EQ(facts.probeWords, was.probeWords);
    EXPECT_EQ(facts.disabledByStatus, was.disabledByStatus);
    EXPECT_EQ(facts.settingsCommand, was.settingsCommand);
    const SettingsFacts settings = settingsFacts(i);
    const before::SettingsFacts wasSettings = before::settingsFacts(i);
    EXPECT_EQ(settings.points, wasSettings.points);
    EXPECT_EQ(settings.startModes, wasSettings.startModes);
    EXPECT_EQ(settings.limits, wasSettings.limits);
    EXPECT_EQ(reportColumns(i), before::reportColumns(i));
  };
  for (int i : outside) expectFormerAnswers(i);
  for (int i = 0; i < kModelCount; ++i) expectFormerAnswers(i);
}

TEST(ModelTableTest, RecordsInACountOfValues) {
  struct Case {
    int model;
    int values;
    int records;    // recordsInValues
    int inChannel;  // recordsInChannel: no more than one channel holds
  };
  const Case cases[] = {
      {1, 500, 500, 500},                  // one value a record
      {1, 20000, 20000, 16000},            // one channel of 16000
      {0, 7, 7, 7},                        // no values a record count as one
      {4, 501, 250, 250},                  // two values a record, a value left over
      {4, 20000, 10000, 8000},             // two channels of 8000
      {10, 300, 100, 100},                 // three values a record
      {10, 16001, 5333, 5333},             // exactly three channels full
      {10, 16002, 5334, 5333},             // one record past them
      {9, 0, 0, 0},                        // an empty logger
      {9, -5, -2, -2},                     // a negative count divides toward zero
      {kModelCount, 20000, 20000, 16000},  // outside the table: as index 1
      {-1, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << ", " << c.values << " values");
    EXPECT_EQ(recordsInValues(c.model, c.values), c.records);
    EXPECT_EQ(recordsInChannel(c.model, c.values), c.inChannel);
  }
}

}  // namespace
