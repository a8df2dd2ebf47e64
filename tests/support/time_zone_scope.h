// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time zone of the test process (TZ) for as long as the scope lives; the one before comes
// back at its end.

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
    if (const char* old = getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneScope() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  std::optional<std::string> saved_;
};
