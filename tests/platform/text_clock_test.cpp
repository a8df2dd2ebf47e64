// SPDX-License-Identifier: GPL-3.0-or-later
// Text cutting and the clock provider.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "support/locale_scope.h"

// Checks the bounded text copy, case-blind comparison, printf-style formatting and the replaceable
// clock. The clock test installs a fixed clock with SetClockProvider, reads it through the free
// functions DateStr, TimeStr and Delay, and takes it out again at its end, so that tests run later
// do not meet it.
TEST(TextCutTest, CopiesNeverOverrunAndCutAtCharacterBoundaries) {
  const struct {
    const char* source;
    std::size_t capacity;
    const char* expected;
  } cases[] = {
      {"abc", 4, "abc"},
      {"abcd", 4, "abc"},
      {"", 4, ""},
      {"ab\xC2\xB0", 5, "ab\xC2\xB0"},  // "ab°" fits exactly
      {"ab\xC2\xB0", 4, "ab"},
      {"abc\xC2\xB0", 5, "abc"},  // the two bytes of ° would straddle the end
      {"a\xE2\x82\xAC"
       "b",
       5, "a\xE2\x82\xAC"},  // "a€b": the euro sign fits, b not
      {"a\xE2\x82\xAC", 3, "a"},
      {"x", 1, ""},
  };
  for (const auto& c : cases) {
    char target[8];
    // The fill makes a write past the capacity visible: with capacity 4, bytes 4 to 7 must still
    // hold 'Z'.
    std::memset(target, 'Z', sizeof target);
    copyTextCut(target, c.capacity, c.source);
    EXPECT_STREQ(target, c.expected) << c.source << " into " << c.capacity;
    for (std::size_t i = c.capacity; i < sizeof target; ++i)
      EXPECT_EQ(target[i], 'Z') << "byte " << i << " touched";
  }
}

TEST(TextCutTest, CaseInsensitiveEqualityAndFormatting) {
  EXPECT_TRUE(equalsNoCase("Y-M-D", "y-m-d"));
  EXPECT_FALSE(equalsNoCase("Y-M-D", "Y-M-D "));
  EXPECT_EQ(format("%s<%02d", "E", 3), "E<03");
  EXPECT_EQ(format("%s", std::string(500, 'x').c_str()).size(), 500u);
}

TEST(ClockTest, FixedClockGivesTheTextsAndDelaysWithoutSleeping) {
  auto clock = std::make_shared<FixedClock>(LocalTime{2026, 12, 31, 23, 59, 58});
  SetClockProvider(clock);
  EXPECT_EQ(DateStr(), "12-31-2026");
  EXPECT_EQ(TimeStr(), "23:59:58");
  // 23:59:58 plus 3.0 s is 00:00:01 of the next day and year; the further 0.2 s does not reach
  // another full second.
  Delay(3.0);
  Delay(0.2);
  EXPECT_EQ(DateStr(), "01-01-2027");
  EXPECT_EQ(TimeStr(), "00:00:01");
  EXPECT_EQ(clock->delayCount(), 2);
  EXPECT_DOUBLE_EQ(clock->totalDelay(), 3.2);
  SetClockProvider(nullptr);
}

TEST(TextFormatTest, NumbersKeepTheirDecimalPointUnderACommaLocale) {
  for (const char* name : kCommaLocales) {
    LocaleScope locale(name);
    ASSERT_TRUE(locale.active()) << name << " is missing: run ./scripts/install-deps";
    // -0.25 is exact in binary, so %.1f meets a tie and the even digit is expected: -0.2.
    EXPECT_EQ(format("%5.1f|%.1f|%g", 23.5, -0.25, 1.5), " 23.5|-0.2|1.5") << name;
  }
}
