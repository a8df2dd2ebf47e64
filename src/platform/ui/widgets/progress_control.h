// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress bar placed on a panel like a control: a value out of a maximum, and a text the
// program writes into the bar. The text is shown as it is given: no placeholders are filled
// in and no locale touches its numbers.
//
// What the program changes is painted with the next pass of the event loop or when it asks
// for a paint (RefreshCtrlNow), never inside the change: QProgressBar repaints itself at once
// whenever its value moves by a percent, and a long task that sets the value at every step
// would pay a paint for each. The bar counts the changes and the paints.

#include <QProgressBar>
#include <QString>

class ProgressControl : public QProgressBar {
  Q_OBJECT

 public:
  explicit ProgressControl(QWidget* parent = nullptr);
  QString text() const override { return shownText_; }
  void setShownText(const QString& text);
  void setShownValue(int value);
  void setShownRange(int minimum, int maximum);

  int changes() const { return changes_; }
  int paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  template <class Change>
  void changeQuietly(Change&& change);

  QString shownText_;
  int changes_ = 0;
  int paints_ = 0;
};
