// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data table's page and the processing box's match rule, free of any window.

constexpr int kTablePageRows = 1000;

// First record of the page that holds `cursorRecord`: the hundred it lies in, and never so
// late that the page would reach record 16000.
int tablePageStart(int cursorRecord);

// The value rounded to one decimal, halves away from zero.
double FloatValProcess(double value);

struct MatchRule {
  int condition = 0;  // 0: every checked limit must hold; 1: any checked limit suffices
  double high = 0.0;
  double low = 0.0;
  bool highEnabled = true;
  bool lowEnabled = true;
  bool errorEnabled = true;
};

// Whether a value meets the rule (error records, above 10000, only by the error check).
bool valueMatches(const MatchRule& rule, double value);

struct Usage {
  int hits = 0;  // matching records
  int runs = 0;  // stretches of consecutive matching records
};
Usage countUsage(const MatchRule& rule, const double* values, int count);
