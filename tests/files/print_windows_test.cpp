// SPDX-License-Identifier: GPL-3.0-or-later
// The chart and the statistics window printed to PDF files.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/print_fixture.h"
#include "support/time_zone_scope.h"
#include "views/limits.h"
#include "views/main_chart.h"

namespace {

TEST_F(Printing, ChartPrintsWithItsAxisLabelsAsTextBetweenAHeaderAndAFooter) {
  // The records' times are printed with the PC's offset from UTC: the test's own zone.
  const TimeZoneScope zone("UTC0");
  fill(1, 60, [](int, int i) { return 20.0 + i / 10.0; });
  setShownRecordsLogger("ROOM7", false);
  updateTemperatureChart();
  ProcessSystemEvents();
  const std::string pdf = folder.file("chart.pdf");
  printer->answer(pdf);
  FireCtrlEvent(idMonitor, mainctl::kPrintGraph, EVENT_COMMIT);

  ASSERT_EQ(pdfPages(pdf), 1);
  const std::string text = run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  // The tick labels of both axes and the axis name are text, not part of a picture.
  EXPECT_TRUE(std::regex_search(text, std::regex("10 +20 +30 +40 +50 +60"))) << text;
  for (const char* word : {"20", "25", "Temperature"}) EXPECT_NE(text.find(word), std::string::npos) << word;
  EXPECT_EQ(run("pdfimages -list '" + pdf + "' 2>/dev/null | tail -n +3"), "");
  // Whose records, which period and unit above the chart; the program, the printing's time
  // (the clock the test set) and the page below it.
  std::vector<std::string> lines;  // blanks between words made one
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = std::regex_replace(line, std::regex("[ \\f]+"), " ");
    line = std::regex_replace(line, std::regex("^ | $"), "");
    if (!line.empty()) lines.push_back(line);
  }
  ASSERT_GE(lines.size(), 5u) << text;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
            (std::vector<std::string>{
                "Chart", "Logger: ROOM7 Model: 53071",
                "First record: 2024-01-31T12:00:00+00:00 Last record: 2024-01-31T12:59:00+00:00",
                "Interval: 00:00:00 Unit: \u00b0C Records: 60"}));
  EXPECT_TRUE(std::regex_match(
      lines.back(), std::regex("Printed 2026-12-14 09:05:03 by Velmo [0-9]+\\.[0-9]+ page 1 of 1")))
      << lines.back();
  // The message says where the file went.
  EXPECT_EQ(printer->titles, std::vector<std::string>{"Chart"});
  EXPECT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{"Chart"});
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{savedAs(pdf)});
}

TEST_F(Printing, StatisticsWindowPrintsAsOnePicture) {
  fill(1, 60, [](int, int i) { return 20.0 + i / 10.0; });
  FireCtrlEvent(idMonitor, mainctl::kStatistics, EVENT_COMMIT);
  ProcessSystemEvents();
  const std::string pdf = folder.file("statistics.pdf");
  printer->answer(pdf);
  FireCtrlEvent(idStatistic, statctl::kPrint, EVENT_COMMIT);

  ASSERT_EQ(pdfPages(pdf), 1);
  const std::string images = run("pdfimages -list '" + pdf + "' 2>/dev/null | tail -n +3");
  // The list has one line for each image, so counting line ends counts the images.
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 1) << images;
  // The blanks around the word match the type column and keep out a mask, which is listed as
  // smask.
  EXPECT_NE(images.find(" image "), std::string::npos) << images;
  // No text at all may be found, as the labels are part of the picture.
  EXPECT_EQ(pdfLines(pdf), std::vector<std::string>{});
  EXPECT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{wStatistic});
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{savedAs(pdf)});
}

TEST_F(Printing, WindowPrintsCancelledOrFailing) {
  fill(1, 10, [](int, int) { return 20.0; });
  // Has to come before the table below, which copies the value of idStatistic when it is built.
  FireCtrlEvent(idMonitor, mainctl::kStatistics, EVENT_COMMIT);
  const struct {
    const char* name;
    int panel;
    int control;
  } windows[] = {{"chart", idMonitor, mainctl::kPrintGraph}, {"statistics", idStatistic, statctl::kPrint}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    folder.dialogs->records.clear();
    // Nothing chosen: silence.
    printer->answer("");
    FireCtrlEvent(w.panel, w.control, EVENT_COMMIT);
    EXPECT_TRUE(folder.dialogs->messageTitles().empty());
    // A file that cannot be written: the warning box.
    printer->answer(folder.file("missing/window.pdf"));
    FireCtrlEvent(w.panel, w.control, EVENT_COMMIT);
    EXPECT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{warn7});
    // The text is exactly warn20, without the path; the report's warning, by contrast, names the
    // file.
    EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{warn20});
  }
  // Two windows with two presses each: the printer is asked every time, also after a cancelled or
  // failed print.
  EXPECT_EQ(printer->titles.size(), 4u);
}

}  // namespace
