// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing: the record report of the table window, the chart and the statistics window.

#include <string>
#include <string_view>
#include <vector>

// One value field of a report line: a tab and the value with one decimal right-aligned in
// five characters, or for an error record (above 10000) a tab, two blanks, "E" and the code
// of at least two digits. A wider value widens its field.
std::string BuildPrnValStr(double value);

// What the answer to the range prompt asks for.
struct ReportRange {
  enum Kind { Records, Nothing, Unreadable } kind = Nothing;
  int first = 0;  // 1-based, both included
  int last = 0;
};
// Reads "n" (one record) or "n-m" (a range) against the `held` records: a range starts at
// record 1 at the earliest and ends at the last record held; 0 alone, an empty answer or a
// range beyond the records asks for nothing; any other text is unreadable.
ReportRange parseReportRange(std::string_view answer, int held);

// The lines that begin every page: the identifier (or the file) with the date and time of
// printing, the sample rate, unit and value count, an empty line, and the column titles with
// their rule when the model has them.
std::vector<std::string> reportHeader(const std::string& printDate, const std::string& printTime);
// The line of record `index` (0-based) of the record store.
std::string reportLine(int index);

// Asks for the range and prints it; the status line counts the records printed.
void reportAll();

int cTablePrintCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int cPrintGraphCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int cPrintCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

void registerPrintCallbacks();
