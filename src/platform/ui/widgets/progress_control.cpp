// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/widgets/progress_control.h"

// Each setter ignores a value equal to the one held; otherwise it stores the change, counts it,
// and leaves the painting to a later paint event, which is counted as well.
ProgressControl::ProgressControl(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(true);
  setRange(0, 1);
  setValue(0);
}

template <class Change>
void ProgressControl::changeQuietly(Change&& change) {
  // Turning updates back on asks for one paint of the whole bar.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  change();
  // Puts back the earlier state rather than true, so a bar whose updates were already off stays
  // off.
  setUpdatesEnabled(updates);
  ++changes_;
}

void ProgressControl::setShownText(const QString& text) {
  if (text == shownText_) return;
  shownText_ = text;
  update();
  ++changes_;
}

void ProgressControl::setShownValue(int value) {
  if (value == this->value()) return;
  changeQuietly([&] { setValue(value); });
}

void ProgressControl::setShownRange(int minimum, int maximum) {
  if (minimum == this->minimum() && maximum == this->maximum()) return;
  changeQuietly([&] { setRange(minimum, maximum); });
}

void ProgressControl::paintEvent(QPaintEvent* event) {
  ++paints_;
  QProgressBar::paintEvent(event);
}
