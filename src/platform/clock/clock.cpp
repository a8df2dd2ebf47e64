// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock/clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

#include "platform/text/text.h"

namespace {

class SystemClock : public ClockProvider {
 public:
  LocalTime now() override {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    return {d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()};
  }

  // The system's own instant: in the hour a change of summer time repeats, the local time
  // alone would not say which of the two it is.
  UtcInstant instant() override {
    const QDateTime t = QDateTime::currentDateTime();
    return {t.toSecsSinceEpoch(), t.offsetFromUtc()};
  }

  // Keeps handling events while it waits, so windows repaint and nothing piles up.
  void delay(double seconds) override {
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000.0));
    while (!deadline.hasExpired()) {
      if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, deadline.remainingTime())));
    }
  }
};

std::shared_ptr<ClockProvider>& current() {
  static std::shared_ptr<ClockProvider> clock = MakeSystemClock();
  return clock;
}

}  // namespace

std::shared_ptr<ClockProvider> MakeSystemClock() { return std::make_shared<SystemClock>(); }

void FixedClock::delay(double seconds) {
  totalDelay_ += seconds;
  ++delayCount_;
  QDateTime t(QDate(time_.year, time_.month, time_.day), QTime(time_.hour, time_.minute, time_.second));
  t = t.addMSecs(static_cast<qint64>(seconds * 1000.0));
  time_ = {t.date().year(), t.date().month(),  t.date().day(),
           t.time().hour(), t.time().minute(), t.time().second()};
}

UtcInstant ClockProvider::instant() {
  const LocalTime t = now();
  const int offset = UtcOffsetAt(t);
  const qint64 fields =
      QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC).toSecsSinceEpoch();
  return {fields - offset, offset};
}

void SetClockProvider(std::shared_ptr<ClockProvider> clock) {
  current() = clock ? std::move(clock) : MakeSystemClock();
}

ClockProvider& Clock() { return *current(); }

std::string DateStr() {
  const LocalTime t = Clock().now();
  return format("%02d-%02d-%04d", t.month, t.day, t.year);
}

std::string TimeStr() {
  const LocalTime t = Clock().now();
  return format("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

void Delay(double seconds) { Clock().delay(seconds); }

UtcInstant NowInstant() { return Clock().instant(); }

std::string UtcText(const UtcInstant& t) {
  return QDateTime::fromSecsSinceEpoch(t.secondsSinceEpoch, Qt::UTC)
      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))
      .toStdString();
}

int UtcOffsetAt(const LocalTime& t) {
  // The local date and time read as if it were UTC, and the offsets in force half a day before
  // and after it: a change of summer time lies between them at most. An offset fits when the
  // instant it gives has that offset itself. The C library's own conversion of a local time is
  // not asked: which of the two times of the autumn change it gives depends on its earlier calls.
  const qint64 fields =
      QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::UTC).toSecsSinceEpoch();
  const auto offsetAt = [](qint64 instant) {
    return QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime).offsetFromUtc();
  };
  const int before = offsetAt(fields - 12 * 3600);
  const int after = offsetAt(fields + 12 * 3600);
  // Both fit in the hour the autumn change repeats, neither in the hour the spring change skips:
  // either way the offset before the change.
  if (offsetAt(fields - before) == before) return before;
  if (offsetAt(fields - after) == after) return after;
  return before;
}
