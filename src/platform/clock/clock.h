// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC clock and waits. Both go through a replaceable provider so that tests set the
// time and no test sleeps through a wait.

#include <memory>
#include <string>

struct LocalTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// An instant: seconds since 1970-01-01 00:00:00 UTC, and the PC's offset from UTC then.
struct UtcInstant {
  long long secondsSinceEpoch = 0;
  int utcOffsetSeconds = 0;
};

class ClockProvider {
 public:
  virtual ~ClockProvider() = default;
  virtual LocalTime now() = 0;
  // Now as an instant. A clock that knows only its local time takes the offset of the PC's
  // time zone at that time.
  virtual UtcInstant instant();
  virtual void delay(double seconds) = 0;
};

// The system clock; `delay` keeps the user interface alive while it waits.
std::shared_ptr<ClockProvider> MakeSystemClock();

// A clock that stands still until told; `delay` advances it and records the wait.
class FixedClock : public ClockProvider {
 public:
  explicit FixedClock(LocalTime t = {}) : time_(t) {}
  LocalTime now() override { return time_; }
  void delay(double seconds) override;
  void set(LocalTime t) { time_ = t; }
  double totalDelay() const { return totalDelay_; }
  int delayCount() const { return delayCount_; }

 private:
  LocalTime time_;
  double totalDelay_ = 0.0;
  int delayCount_ = 0;
};

void SetClockProvider(std::shared_ptr<ClockProvider> clock);
ClockProvider& Clock();

// Today as month-day-year: two, two and four digits joined by hyphens ("12-14-2026").
std::string DateStr();
// Now as hours, minutes and seconds of two digits joined by colons ("09:05:03").
std::string TimeStr();
// Now as an instant, through the clock provider: what every record of "when" (the archive's
// times, the time a report was made) is taken from.
UtcInstant NowInstant();
// "YYYY-MM-DDThh:mm:ssZ" of an instant.
std::string UtcText(const UtcInstant& t);
// Waits `seconds` through the clock provider.
void Delay(double seconds);

// The PC time zone's offset from UTC, in seconds, at a local date and time. A time a change
// of summer time skips (spring) or repeats (autumn) takes the offset in force before the change.
int UtcOffsetAt(const LocalTime& t);
