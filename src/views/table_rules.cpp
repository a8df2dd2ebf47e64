// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/table_rules.h"

#include <cmath>

#include "model/records.h"

// Finds where the table's page starts, rounds values for it, and decides and counts which records
// meet the processing box's rule; it keeps no state between calls.
int tablePageStart(int cursorRecord) {
  int start = (cursorRecord / 100) * 100;
  // With 16000 records, record 1234 gives 1200, while 15990 gives 15900 and is moved back to 15000
  // so that the page stays full.
  if (start + kTablePageRows >= kMaxRecords) start = kMaxRecords - kTablePageRows;
  return start < 0 ? 0 : start;
}

double FloatValProcess(double value) {
  const double sign = value < 0 ? -1.0 : 1.0;
  // Works on the magnitude and puts the sign back: 2.25 becomes 2.3 and -2.25 becomes -2.3.
  return sign * std::trunc(std::fabs(value) * 10.0 + 0.5) / 10.0;
}

bool valueMatches(const MatchRule& rule, double v) {
  if (v > kAbsentChannel) return rule.errorEnabled;
  // The small margin makes a value equal to the limit count as a hit: 30.0 meets a high limit of
  // 30.0, being above 29.9999.
  const bool hiHit = v > rule.high - 0.0001;
  const bool loHit = v < rule.low + 0.0001;
  if (rule.condition == 1) return (rule.highEnabled && hiHit) || (rule.lowEnabled && loHit);
  if (rule.highEnabled && rule.lowEnabled) return hiHit && loHit;
  if (rule.highEnabled) return hiHit;
  if (rule.lowEnabled) return loHit;
  return false;
}

Usage countUsage(const MatchRule& rule, const double* values, int count) {
  Usage u;
  bool previous = false;
  for (int i = 0; i < count; ++i) {
    const bool hit = valueMatches(rule, values[i]);
    if (hit) {
      ++u.hits;
      // A run is counted at its first record only: miss, hit, hit, miss, hit gives three hits in
      // two runs.
      if (!previous) ++u.runs;
    }
    previous = hit;
  }
  return u;
}
