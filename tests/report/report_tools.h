// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the report tests share: a small trip with known excursions, running a program to its
// end, and a PDF read back with poppler's tools (its text by page and line, a page as pixels).

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/records_view.h"
#include "report/trip_report.h"
#include "support/program_run.h"

// A line with its runs of blanks made one and no blanks at either end.
inline std::string squeezed(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The text of each page as `pdftotext -layout` reads it, line by line (blanks squeezed, empty
// lines dropped).
inline std::vector<std::vector<std::string>> pdfPages(const std::string& pdf, const std::string& folder) {
  const ProgramRun r = runProgram({"pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"}, folder);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> pages;
  std::stringstream all(r.out);
  for (std::string page; std::getline(all, page, '\f');) {
    std::vector<std::string> lines;
    std::stringstream in(page);
    for (std::string line; std::getline(in, line);)
      if (std::string s = squeezed(line); !s.empty()) lines.push_back(s);
    if (!lines.empty()) pages.push_back(lines);
  }
  return pages;
}

// A word of a PDF page and its box, in points from the page's top-left corner, as
// `pdftotext -bbox` finds it.
struct PdfWord {
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string text;
};

inline std::vector<PdfWord> pdfWords(const std::string& pdf, const std::string& folder, int page) {
  const ProgramRun r = runProgram(
      {"pdftotext", "-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"}, folder);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<PdfWord> words;
  std::stringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    PdfWord w;
    char text[512] = {};
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%511[^<]",
                    &w.left, &w.top, &w.right, &w.bottom, text) == 5) {
      w.text = text;
      words.push_back(w);
    }
  }
  return words;
}

// Each pair of words whose boxes overlap by more than a hair: text painted over other text.
inline std::vector<std::string> overlappingWords(const std::vector<PdfWord>& words) {
  constexpr double hair = 0.5;
  std::vector<std::string> found;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord& a = words[i];
      const PdfWord& b = words[j];
      if (a.left < b.right - hair && b.left < a.right - hair && a.top < b.bottom - hair &&
          b.top < a.bottom - hair)
        found.push_back("\"" + a.text + "\" over \"" + b.text + "\"");
    }
  return found;
}

// Page `page` (from 1) rendered at `dpi`.
inline QImage pdfPageImage(const std::string& pdf, const std::string& folder, int page, int dpi) {
  const std::string prefix = folder + "/page";
  const ProgramRun r = runProgram({"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                                   std::to_string(page), "-png", "-singlefile", pdf, prefix},
                                  folder);
  EXPECT_EQ(r.status, 0) << r.err;
  return QImage(QString::fromStdString(prefix + ".png"));
}

// A trip of a logger with two temperatures and humidity (model 10, "5359"), 36 records ten
// minutes apart from 2026-03-01 12:00:
//   T1 at 5.0, above 8.0 for records 6..9 (40 min, peak 9.6 at record 8) and below 2.0 for
//      records 20..21 (20 min, lowest 1.5 at record 21);
//   T2 at 4.0 with error records 14 and 15 (code 3);
//   RH at 50.0, above 70.0 at record 30 (72.5).
struct SmallTrip {
  std::vector<std::uint32_t> clocks;
  std::vector<double> t1, t2, rh;
  std::string id = "ROOM7";

  explicit SmallTrip(int records = 36) {
    std::uint32_t start = 0;
    civil2CRtc(2026, 3, 1, 12, 0, 0, &start);
    for (int i = 0; i < records; ++i) {
      clocks.push_back(start + 600u * static_cast<std::uint32_t>(i));
      double a = 5.0;
      if (i >= 6 && i <= 9) a = (i == 8) ? 9.6 : 9.0;
      if (i == 20) a = 1.8;
      if (i == 21) a = 1.5;
      t1.push_back(a);
      t2.push_back(i == 14 || i == 15 ? kAbsentChannel + 3 : 4.0);
      rh.push_back(i == 30 ? 72.5 : 50.0);
    }
  }

  RecordsView view() const {
    RecordsView v;
    v.model = 10;
    v.id = id.c_str();
    v.values = static_cast<std::int32_t>(clocks.size() * 3);
    v.sampleRate = 600;
    v.unit = 'C';
    v.count = static_cast<int>(clocks.size());
    v.clocks = clocks.data();
    v.tem = t1.data();
    v.tem2 = t2.data();
    v.rh = rh.data();
    return v;
  }
};

// T1 2..8 with a delay of 30 min and an allowance of 60 min, T2 off, RH up to 70.
inline LimitProfile smallTripProfile() {
  LimitProfile p;
  p.unit = 'C';
  p.channels[0].high = 8.0;
  p.channels[0].low = 2.0;
  p.channels[0].delayMinutes = 30;
  p.channels[0].allowanceMinutes = 60;
  p.channels[2].high = 70.0;
  return p;
}

// "2026-03-01 13:00" of record `i` of a trip of whole minutes.
inline std::string minuteText(std::uint32_t clock) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  cRtc2BRtc(clock, &y, &mo, &d, &h, &mi, &s);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", y, mo, d, h, mi);
  return text;
}

// A line without its blanks: `pdftotext -layout` places words on a grid of characters, where
// the space of a narrow gap ("1 h") may be lost; the words and their order remain.
inline std::string unspaced(const std::string& line) {
  std::string out;
  for (char c : line)
    if (c != ' ') out += c;
  return out;
}

// Each of `expected` in `lines` in this order (a line may lie between two expected ones).
inline void expectLinesInOrder(const std::vector<std::string>& lines,
                               const std::vector<std::string>& expected) {
  std::size_t at = 0;
  for (const std::string& want : expected) {
    std::size_t found = at;
    while (found < lines.size() && unspaced(lines[found]) != unspaced(want)) ++found;
    if (found == lines.size()) {
      std::string all;
      for (const std::string& l : lines) all += "  |" + l + "\n";
      ADD_FAILURE() << "missing (or out of order): \"" << want << "\"\npage text:\n" << all;
      continue;
    }
    at = found + 1;
  }
}
