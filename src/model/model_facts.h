#pragma once
// What every model index decides beyond its channel layout, in one table beside the model
// table: how records decode, the memory size the chart range offers, which limits the alarm
// command carries, the calibration it takes, its channel words and its logger commands.

#include "model/device_table.h"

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

// The column titles of the printed record report.
enum class ReportColumns { none, air, airExt, t1T2, airRh, airExtRh };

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
