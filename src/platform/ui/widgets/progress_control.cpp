#include "platform/ui/widgets/progress_control.h"

ProgressControl::ProgressControl(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(true);
  setRange(0, 1);
  setValue(0);
}

void ProgressControl::setShownText(const QString& text) {
  if (text == shownText_) return;
  shownText_ = text;
  update();
}
