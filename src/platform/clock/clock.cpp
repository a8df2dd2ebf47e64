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

int UtcOffsetAt(const LocalTime& t) {
  const QDate date(t.year, t.month, t.day);
  const QTime time(t.hour, t.minute, t.second);
  // A time inside the spring gap names no instant: the offset is that of the last time before
  // it, found by stepping back an hour at a time (a gap lasts an hour, rarely two).
  QDateTime fields(date, time, Qt::UTC);
  for (int step = 0; step < 3; ++step, fields = fields.addSecs(-3600)) {
    const QDateTime local(fields.date(), fields.time(), Qt::LocalTime);
    if (local.isValid() && local.date() == fields.date() && local.time() == fields.time())
      return local.offsetFromUtc();
  }
  return QDateTime(date, time, Qt::LocalTime).offsetFromUtc();
}
