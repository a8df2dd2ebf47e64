// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/widgets/color_button.h"

#include "platform/ui/dialogs.h"

// Keeps a colour as 0xRRGGBB, shows it through a style sheet and lets the dialog provider replace
// it on a click.
ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  setMinimumWidth(48);
  setColor(0);
  connect(this, &QPushButton::clicked, this, &ColorButton::pick);
}

void ColorButton::setColor(int rgb) {
  color_ = rgb & 0xFFFFFF;
  setStyleSheet(
      QStringLiteral("ColorButton { background-color: #%1; border: 1px solid #808080; min-height: 20px; }")
          .arg(color_, 6, 16, QLatin1Char('0')));
}

void ColorButton::pick() {
  int chosen = color_;
  // setColor emits nothing, so the signal is sent here, only when the dialog returns 1 with a
  // different colour.
  if (Dialogs().chooseColor(color_, chosen) == 1 && chosen != color_) {
    setColor(chosen);
    emit colorChanged(color_);
  }
}
