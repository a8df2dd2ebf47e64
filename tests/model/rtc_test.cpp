// SPDX-License-Identifier: GPL-3.0-or-later
// The logger clock value against dates and times, the three-year block clock of older
// loggers, and today's date.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "i18n/local_settings.h"
#include "model/device_model.h"
#include "model/records.h"
#include "platform/clock/clock.h"

namespace {

struct Civil {
  int year, month, day, hour, minute, second;
};

// An independent calendar: the standard library's proleptic Gregorian one.
std::uint64_t clockValueOf(const Civil& c) {
  using namespace std::chrono;
  const sys_days d{year{c.year} / c.month / c.day};
  const auto days = (d - sys_days{year{2000} / 1 / 1}).count();
  return static_cast<std::uint64_t>(days) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
}

Civil civilOf(std::uint32_t value) {
  using namespace std::chrono;
  const year_month_day d{sys_days{year{2000} / 1 / 1} + days{value / 86400}};
  const int s = static_cast<int>(value % 86400);
  return {int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())), s / 3600, s % 3600 / 60, s % 60};
}

std::string dateIn(int format, const Civil& c) {
  char text[32];
  if (format == 2)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
  else if (format == 1)
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", c.day, c.month, c.year);
  else
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", c.month, c.day, c.year);
  return text;
}

class RtcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sLocal.dateFormat = 0;
    replyFields = {};
  }
  void TearDown() override {
    sLocal.dateFormat = 0;
    replyFields = {};
    currDeviceId = prevDeviceId = 1;  // identification sets the model index too
    SetClockProvider(nullptr);
  }
  static void setNow(const LocalTime& t) { SetClockProvider(std::make_shared<FixedClock>(t)); }
  static std::uint32_t valueOf(const char* date, const char* time) {
    std::uint32_t v = 0;
    EXPECT_EQ(rtc2CRtc(date, time, &v), 0) << date << " " << time;
    return v;
  }
};

TEST_F(RtcTest, KnownDatesGiveTheirClockValues) {
  sLocal.dateFormat = 2;
  EXPECT_EQ(valueOf("2000-01-01", "00:00:00"), 0u);
  EXPECT_EQ(valueOf("2003-01-01", "00:00:00"), 94694400u);
  EXPECT_EQ(valueOf("2000-03-01", "00:00:00"), 5184000u);  // 2000 is a leap year
  EXPECT_EQ(valueOf("2099-12-31", "23:59:59"), clockValueOf({2099, 12, 31, 23, 59, 59}));

  EXPECT_EQ(bRtc2Days(2000, 1, 1), 1);
  EXPECT_EQ(bRtc2Days(2000, 3, 1), 61);
  EXPECT_EQ(bRtc2Days(2001, 1, 1), 367);
  EXPECT_EQ(bRtc2Days(1999, 12, 31), 0);
  // Every first of a month the clock holds whole years of, across 2100 (no leap year).
  for (int year = 2000; year <= 2135; ++year)
    for (int month = 1; month <= 12; ++month) {
      const auto value = static_cast<std::uint32_t>(bRtc2Days(year, month, 1) - 1) * 86400u;
      int y, m, d, h, mi, se;
      cRtc2BRtc(value, &y, &m, &d, &h, &mi, &se);
      ASSERT_EQ(std::vector<int>({y, m, d}), std::vector<int>({year, month, 1})) << year << "-" << month;
    }
}

TEST_F(RtcTest, BlockTableHoldsTheFirstOfJanuaryEveryThirdYear) {
  EXPECT_EQ(cRtc_Limit[0], 0u);
  EXPECT_EQ(cRtc_Limit[1], 94694400u);
  EXPECT_EQ(cRtc_Limit[22], 2082844800u);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(cRtc_Limit[i], clockValueOf({2000 + 3 * i, 1, 1, 0, 0, 0})) << i;
}

TEST_F(RtcTest, TextsRoundTripInEveryDateOrder) {
  std::vector<std::uint32_t> values;
  // Spread over the whole century with a stride that walks through every time of day...
  const std::uint32_t last = static_cast<std::uint32_t>(clockValueOf({2099, 12, 31, 23, 59, 59}));
  for (std::uint64_t v = 0; v <= last; v += 86400 * 5 + 3607) values.push_back(static_cast<std::uint32_t>(v));
  // ...and the borders of each year: leap days, month ends, the last second of the day.
  for (int y = 2000; y <= 2099; ++y) {
    const bool leap = y % 4 == 0;
    for (const Civil& c :
         {Civil{y, 1, 1, 0, 0, 0}, Civil{y, 1, 31, 23, 59, 59}, Civil{y, 2, leap ? 29 : 28, 23, 59, 59},
          Civil{y, 3, 1, 0, 0, 0}, Civil{y, 4, 30, 12, 0, 0}, Civil{y, 12, 31, 23, 59, 59}})
      values.push_back(static_cast<std::uint32_t>(clockValueOf(c)));
  }

  for (int format : {0, 1, 2}) {
    sLocal.dateFormat = static_cast<signed char>(format);
    for (std::uint32_t v : values) {
      const Civil c = civilOf(v);
      char date[11], time[9];
      cRtc2Rtc(v, date, time);
      ASSERT_EQ(std::string(date), dateIn(format, c)) << "format " << format << " value " << v;
      char expectedTime[16];
      std::snprintf(expectedTime, sizeof expectedTime, "%02d:%02d:%02d", c.hour, c.minute, c.second);
      ASSERT_STREQ(time, expectedTime) << v;

      std::uint32_t back = 0xFFFFFFFF;
      ASSERT_EQ(rtc2CRtc(date, time, &back), 0) << date << " " << time;
      ASSERT_EQ(back, v) << date << " " << time;
    }
  }
}

TEST_F(RtcTest, EveryClockValueWrittenReadsBackPast2099) {
  std::vector<std::uint32_t> values;
  // A minute apart across the turn of 2100, then a day apart past its February (no leap day).
  const auto turn = static_cast<std::uint32_t>(clockValueOf({2099, 12, 31, 23, 59, 0}));
  for (std::uint32_t i = 0; i < 120; ++i) values.push_back(turn + 60 * i);
  for (std::uint32_t d = 0; d < 70; ++d) values.push_back(turn + 86400 * d);
  // Stride through the rest of the range, and its last second.
  for (std::uint64_t v = turn; v <= 0xFFFFFFFFu; v += 86400 * 13 + 3599)
    values.push_back(static_cast<std::uint32_t>(v));
  values.push_back(0xFFFFFFFFu);

  for (int format : {0, 1, 2}) {
    sLocal.dateFormat = static_cast<signed char>(format);
    for (std::uint32_t v : values) {
      char date[11], time[9];
      cRtc2Rtc(v, date, time);
      ASSERT_EQ(std::string(date), dateIn(format, civilOf(v))) << v;
      std::uint32_t back = 0;
      ASSERT_EQ(rtc2CRtc(date, time, &back), 0) << date << " " << time;
      ASSERT_EQ(back, v) << date << " " << time;
    }
  }
  sLocal.dateFormat = 2;
  EXPECT_EQ(valueOf("2100-03-01", "00:00:00"), clockValueOf({2100, 3, 1, 0, 0, 0}));
  EXPECT_EQ(valueOf("2136-02-07", "06:28:15"), 0xFFFFFFFFu);
}

TEST_F(RtcTest, SplittingGivesTheCalendarFields) {
  int y, mo, d, h, mi, s;
  cRtc2BRtc(5184000 - 1, &y, &mo, &d, &h, &mi, &s);
  EXPECT_EQ((std::array{y, mo, d, h, mi, s}), (std::array{2000, 2, 29, 23, 59, 59}));
  // The largest value there is still splits into a real date.
  cRtc2BRtc(0xFFFFFFFFu, &y, &mo, &d, &h, &mi, &s);
  const Civil c = civilOf(0xFFFFFFFFu);
  EXPECT_EQ((std::array{y, mo, d, h, mi, s}),
            (std::array{c.year, c.month, c.day, c.hour, c.minute, c.second}));
}

TEST_F(RtcTest, BadDatesAndTimesAreRejected) {
  const struct {
    int format;
    const char *date, *time;
    int expected;
  } cases[] = {
      {1, "29-02-2001", "00:00:00", -1},  // no leap year
      {1, "29-02-2004", "00:00:00", 0},
      {1, "31-04-2024", "00:00:00", -1},
      {1, "00-01-2024", "00:00:00", -1},
      {0, "13-01-2024", "00:00:00", -1},
      {0, "00-01-2024", "00:00:00", -1},
      {2, "1999-12-31", "23:59:59", -1},
      {2, "2136-02-07", "06:28:16", -1},  // one second past the largest clock value
      {2, "2136-02-08", "00:00:00", -1},
      {2, "2137-01-01", "00:00:00", -1},
      {2, "9999999999-01-01", "00:00:00", -1},     // a ten-digit year is judged at once
      {1, "29-02-2100", "00:00:00", -1},           // a century that is no leap year
      {2, "2136-02-08", "99:00:00", -1},           // a date past the end is a bad date, whatever the time
      {2, "2024-01", "00:00:00", -1},              // token missing
      {2, "2024--01", "00:00:00", -1},             // an empty token is no token
      {2, "2024-0x-01", "00:00:00", -1},           // not numeric
      {2, "2024-01-01 ", "00:00:00", -1},          // a blank is no digit
      {1, "00000000001-01-2024", "00:00:00", -1},  // eleven digits
      {1, "0000000001-01-2024", "00:00:00", 0},    // ten are fine
      {2, "", "00:00:00", -1},
      {2, "2024-01-01", "24:00:00", -2},
      {2, "2024-01-01", "23:60:00", -2},
      {2, "2024-01-01", "23:59:60", -2},
      {2, "2024-01-01", "23:59", -2},
      {2, "2024-01-01", "12:3a:00", -2},
      {2, "2024-01-01", "00000000012:00:00", -2},
      {2, "2024-13-01", "24:00:00", -1},  // the date is judged first
  };
  for (const auto& c : cases) {
    sLocal.dateFormat = static_cast<signed char>(c.format);
    std::uint32_t v = 12345;
    EXPECT_EQ(rtc2CRtc(c.date, c.time, &v), c.expected) << c.date << " " << c.time;
    if (c.expected != 0) {
      EXPECT_EQ(v, 12345u) << "value touched for " << c.date << " " << c.time;
    }
  }
  sLocal.dateFormat = 0;
  std::uint32_t v = 0;
  EXPECT_EQ(rtc2CRtc(nullptr, "00:00:00", &v), -1);
  EXPECT_EQ(rtc2CRtc("01-01-2024", nullptr, &v), -2);
}

TEST_F(RtcTest, NumericTextsHaveAtMostTenDigits) {
  EXPECT_EQ(isNumStr(""), 1);
  EXPECT_EQ(isNumStr("0123456789"), 1);
  EXPECT_EQ(isNumStr("01234567890"), 0);
  EXPECT_EQ(isNumStr("-1"), 0);
  EXPECT_EQ(isNumStr("12 "), 0);
  EXPECT_EQ(isNumStr("1.5"), 0);
  EXPECT_EQ(isNumStr(nullptr), 0);
}

TEST_F(RtcTest, TodayFollowsTheDateOrder) {
  setNow({2026, 12, 14, 9, 5, 3});
  const char* expected[] = {"12-14-2026", "14-12-2026", "2026-12-14"};
  for (int format : {0, 1, 2}) {
    sLocal.dateFormat = static_cast<signed char>(format);
    EXPECT_STREQ(dateStr(), expected[format]);
  }
}

TEST_F(RtcTest, NewLoggersUseTheAbsoluteClock) {
  setNow({2026, 6, 15, 12, 0, 0});
  const auto v = static_cast<std::uint32_t>(clockValueOf({2025, 6, 1, 0, 0, 0}));
  for (float version : {2.4f, 2.22f}) {
    replyFields.eVersion = version;
    EXPECT_EQ(pc2Log(v, replyFields.eVersion), v);
    EXPECT_EQ(log2Pc(123, replyFields.eVersion), 123u);
  }
}

TEST_F(RtcTest, OldLoggersCountFromTheStartOfTheirBlock) {
  replyFields.eVersion = 2.0f;
  for (int format : {0, 1, 2}) {  // "now" is read through the configured date order
    sLocal.dateFormat = static_cast<signed char>(format);
    setNow({2026, 6, 15, 12, 0, 0});
    const auto v = static_cast<std::uint32_t>(clockValueOf({2025, 6, 1, 0, 0, 0}));
    const auto block2024 = static_cast<std::uint32_t>(clockValueOf({2024, 1, 1, 0, 0, 0}));
    EXPECT_EQ(pc2Log(v, replyFields.eVersion), v - block2024);
    EXPECT_EQ(log2Pc(pc2Log(v, replyFields.eVersion), replyFields.eVersion), v);

    // A block-relative time that would lie after now belongs to the previous block, at the same
    // offset from its start (2024 has a leap day that 2021..2023 lack, hence the 2nd).
    const auto dec2026 = static_cast<std::uint32_t>(clockValueOf({2026, 12, 1, 0, 0, 0}));
    EXPECT_EQ(log2Pc(dec2026 - block2024, replyFields.eVersion),
              static_cast<std::uint32_t>(clockValueOf({2023, 12, 2, 0, 0, 0})));
  }
  // Version 2.21 itself is one of the old loggers.
  replyFields.eVersion = 2.21f;
  EXPECT_EQ(pc2Log(cRtc_Limit[8] + 5, replyFields.eVersion), 5u);
}

TEST_F(RtcTest, FirmwareUpTo221CountsInBlocksAndLaterFirmwareAbsolutely) {
  setNow({2026, 6, 15, 12, 0, 0});
  const auto v = static_cast<std::uint32_t>(clockValueOf({2025, 6, 1, 0, 0, 0}));
  const auto inBlock = v - static_cast<std::uint32_t>(clockValueOf({2024, 1, 1, 0, 0, 0}));
  // Both directions, on either side of the border: a version held as "2.21" is still old.
  const struct {
    float version;
    bool blocks;
  } versions[] = {{1.0f, true},   {2.0f, true},  {2.1f, true},  {2.2f, true}, {2.21f, true},
                  {2.22f, false}, {2.3f, false}, {2.4f, false}, {3.0f, false}};
  for (const auto& c : versions) {
    SCOPED_TRACE(c.version);
    replyFields.eVersion = c.version;
    EXPECT_EQ(pc2Log(v, replyFields.eVersion), c.blocks ? inBlock : v);
    EXPECT_EQ(log2Pc(inBlock, replyFields.eVersion), c.blocks ? v : inBlock);
  }

  // The version as a logger reports it, after its model code.
  const struct {
    const char* code;
    bool blocks;
  } codes[] = {{"53270V1.9", true},  {"53270V2.1", true},  {"53270V2.2", true},
               {"53270V2.3", false}, {"53270V3.0", false}, {"53270", false}};
  for (const auto& c : codes) {
    SCOPED_TRACE(c.code);
    char code[12] = {};
    std::snprintf(code, sizeof code, "%s", c.code);
    chkDeviceMode(code);
    EXPECT_EQ(pc2Log(v, replyFields.eVersion), c.blocks ? inBlock : v);
    EXPECT_EQ(log2Pc(inBlock, replyFields.eVersion), c.blocks ? v : inBlock);
  }
}

TEST_F(RtcTest, BlockBordersBelongToTheNewBlock) {
  replyFields.eVersion = 2.0f;
  EXPECT_EQ(pc2Log(0, replyFields.eVersion), 0u);
  EXPECT_EQ(pc2Log(cRtc_Limit[8], replyFields.eVersion), 0u);
  EXPECT_EQ(pc2Log(cRtc_Limit[8] - 1, replyFields.eVersion), cRtc_Limit[8] - 1 - cRtc_Limit[7]);
  EXPECT_EQ(pc2Log(0xFFFFFFFFu, replyFields.eVersion), 0xFFFFFFFFu - cRtc_Limit[22]);

  // Now is the first second of the 2027 block: its start is not in the future, one second later is.
  setNow({2027, 1, 1, 0, 0, 0});
  EXPECT_EQ(log2Pc(0, replyFields.eVersion), cRtc_Limit[9]);
  EXPECT_EQ(log2Pc(1, replyFields.eVersion), cRtc_Limit[8] + 1);
  // One second before the border, the same value still belongs to the 2024 block.
  setNow({2026, 12, 31, 23, 59, 59});
  EXPECT_EQ(log2Pc(0, replyFields.eVersion), cRtc_Limit[8]);

  // Records of the last days of a block, read early in the next one: each keeps its date, and
  // the first of the new block is read as new.
  const struct {
    Civil now, record;
  } across[] = {
      {{2030, 1, 2, 9, 0, 0}, {2029, 12, 30, 22, 0, 0}},
      {{2030, 1, 2, 9, 0, 0}, {2029, 12, 31, 23, 59, 59}},
      {{2030, 1, 2, 9, 0, 0}, {2030, 1, 1, 0, 0, 0}},
      {{2030, 1, 2, 9, 0, 0}, {2030, 1, 2, 9, 0, 0}},
      {{2030, 1, 1, 0, 0, 5}, {2029, 2, 28, 12, 0, 0}},
      {{2033, 1, 1, 0, 10, 0}, {2032, 2, 29, 23, 0, 0}},  // a leap day of the block before
  };
  for (const auto& c : across) {
    setNow({c.now.year, c.now.month, c.now.day, c.now.hour, c.now.minute, c.now.second});
    const auto v = static_cast<std::uint32_t>(clockValueOf(c.record));
    SCOPED_TRACE(v);
    EXPECT_EQ(log2Pc(pc2Log(v, replyFields.eVersion), replyFields.eVersion), v);
  }
}

TEST_F(RtcTest, PcClockOutsideTheCenturyStillGivesAValue) {
  replyFields.eVersion = 2.0f;
  setNow({1999, 12, 31, 23, 59, 59});
  EXPECT_EQ(log2Pc(500, replyFields.eVersion), 500u);
  setNow({2099, 6, 1, 0, 0, 0});  // the last block, begun in 2066
  EXPECT_EQ(log2Pc(500, replyFields.eVersion), cRtc_Limit[22] + 500);
}

}  // namespace
