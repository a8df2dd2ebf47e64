// SPDX-License-Identifier: GPL-3.0-or-later
// The clock labels of the main chart: times as the chart window's labels have always
// shown them, and the date on the first label of each day once a window spans days.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "i18n/local_settings.h"
#include "views/chart_rules.h"
#include "views/main_chart.h"
#include "views/views_fixture.h"

namespace {

std::uint32_t clockOf(int year, int month, int day, int hour, int minute) {
  return static_cast<std::uint32_t>(((bRtc2Days(year, month, day) - 1) * 24 + hour) * 3600 + minute * 60);
}

// Records ten minutes apart from `first`.
std::vector<std::uint32_t> everyTenMinutes(std::uint32_t first, int count) {
  std::vector<std::uint32_t> clocks(count);
  for (int i = 0; i < count; ++i) clocks[i] = first + 600u * static_cast<std::uint32_t>(i);
  return clocks;
}

TEST(ChartLabelsTest, TheFirstLabelOfEachDayShowsItsDateOnceTheLabelsSpanDays) {
  const signed char savedFormat = sLocal.dateFormat;
  sLocal.dateFormat = 2;
  const struct {
    const char* name;
    std::uint32_t first;
    int count;
    std::vector<std::string> texts;
  } cases[] = {
      {"one day: times only",
       clockOf(2024, 1, 31, 10, 0),
       30,
       {"10:00:00", "10:30:00", "11:00:00", "11:30:00", "12:00:00", "12:30:00", "13:00:00", "13:30:00",
        "14:00:00", "14:30:00", "14:50:00"}},
      {"across midnight",
       clockOf(2024, 1, 31, 22, 0),
       30,
       {"22:00:00\n2024-01-31", "22:30:00", "23:00:00", "23:30:00", "00:00:00\n2024-02-01", "00:30:00",
        "01:00:00", "01:30:00", "02:00:00", "02:30:00", "02:50:00"}},
      {"the last label alone on the next day",
       clockOf(2024, 2, 28, 19, 0),
       31,
       {"19:00:00\n2024-02-28", "19:30:00", "20:00:00", "20:30:00", "21:00:00", "21:30:00", "22:00:00",
        "22:30:00", "23:00:00", "23:30:00", "00:00:00\n2024-02-29"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> clocks = everyTenMinutes(c.first, c.count);
    const XLabelPositions p = xLabelPositions(0, 100, c.count);
    EXPECT_EQ(clockLabelTexts(p, clocks.data()), c.texts);
  }
  sLocal.dateFormat = savedFormat;
}

class ChartLabels : public ViewsPanel {};

TEST_F(ChartLabels, AWindowOverMidnightLabelsTheNewDayOnTheChart) {
  // Record i is i minutes after 2024-01-31 12:00:00: records 700..799 span midnight at 720.
  fill(1, 1000, [](int, int i) { return 20.0 + (i % 10) * 0.1; });
  setWindow(700, 100);
  int count = 0;
  ASSERT_EQ(GetAxisItemCount(idMonitor, mainctl::kChart, count), 0);
  ASSERT_EQ(count, 11);
  std::vector<std::string> dated;
  for (int k = 0; k < count; ++k) {
    double value = 0;
    std::string text;
    GetAxisItem(idMonitor, mainctl::kChart, k, value, text);
    if (text.find('\n') != std::string::npos)
      dated.push_back(std::to_string(static_cast<int>(value)) + " " + text);
  }
  // Labels at records 701, 711, ..., 791 and 800; record 721 (index 720) is 00:00 of the next day.
  char first[16] = {}, next[16] = {}, time[16] = {};
  cRtc2Rtc(loggedData.rtcPtr[700], first, time);
  cRtc2Rtc(loggedData.rtcPtr[720], next, time);
  const std::vector<std::string> expected = {std::string("701 23:40:00\n") + first,
                                             std::string("721 00:00:00\n") + next};
  EXPECT_EQ(dated, expected);
  EXPECT_NE(std::string(first), std::string(next));

  // A window inside one day keeps plain times.
  setWindow(0, 100);
  for (int k = 0; k < 11; ++k) {
    double value = 0;
    std::string text;
    GetAxisItem(idMonitor, mainctl::kChart, k, value, text);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
}

}  // namespace
