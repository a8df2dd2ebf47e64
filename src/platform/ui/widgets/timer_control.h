// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A timer placed on a panel like a control: invisible, with an interval in seconds.
// Each expiry becomes a timer-tick event of its control.

#include <QTimer>
#include <QWidget>

class TimerControl : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double interval READ interval WRITE setInterval)
  Q_PROPERTY(bool running READ running WRITE setRunning)

 public:
  explicit TimerControl(QWidget* parent = nullptr);
  double interval() const { return timer_.interval() / 1000.0; }
  void setInterval(double seconds) { timer_.setInterval(static_cast<int>(seconds * 1000.0 + 0.5)); }
  bool running() const { return running_; }
  void setRunning(bool on);

 signals:
  void tick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QTimer timer_;
  bool running_ = true;
};
