// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A colour numeric: a button that shows its colour (value 0xRRGGBB) and asks for another
// through the dialog provider when pressed.

#include <QPushButton>

class ColorButton : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(int color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit ColorButton(QWidget* parent = nullptr);
  int color() const { return color_; }
  void setColor(int rgb);

 signals:
  void colorChanged(int rgb);  // only when the user picked a colour

 private:
  void pick();
  int color_ = 0;
};
