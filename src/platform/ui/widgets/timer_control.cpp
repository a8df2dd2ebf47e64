// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/widgets/timer_control.h"

TimerControl::TimerControl(QWidget* parent) : QWidget(parent) {
  setFixedSize(0, 0);
  setFocusPolicy(Qt::NoFocus);
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &TimerControl::tick);
}

void TimerControl::setRunning(bool on) {
  running_ = on;
  if (!on)
    timer_.stop();
  else if (window() && window()->isVisible())
    timer_.start();
}

// The timer runs from the moment its panel is first shown; ticks go on while it is hidden.
void TimerControl::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (running_ && !timer_.isActive()) timer_.start();
}
