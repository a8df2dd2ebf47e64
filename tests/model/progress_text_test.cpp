// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the progress bar: durations, and patterns from the language file filled in by
// name, never used as a format.

#include <gtest/gtest.h>

#include <string>

#include "model/progress_bar.h"

namespace {

TEST(ProgressText, DurationsInMinutesOrHours) {
  const struct {
    long long seconds;
    const char* text;
  } cases[] = {{0, "0:00"}, {42, "0:42"}, {600, "10:00"}, {3599, "59:59"}, {3725, "1:02:05"}, {-3, "0:00"}};
  for (const auto& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

TEST(ProgressText, PatternsAreFilledInByName) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"done", "12"}, {"total", "300"}, {"left", "0:42"}};
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"{done} of {total} records, about {left} left", "12 of 300 records, about 0:42 left"},
      {"{total}: {done} {done}", "300: 12 12"},                  // any order, any number of times
      {"%s %d %n {unknown} {done", "%s %d %n {unknown} {done"},  // the rest stays as written
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fillIn(c.pattern, values), c.text) << c.pattern;
}

}  // namespace
