// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A two-position switch: a left text (value 0) and a right text (value 1).

#include <QButtonGroup>
#include <QPushButton>
#include <QWidget>

// Ties two buttons together in an exclusive group; the position lives in their checked state, so
// the class stores no value of its own.
class BinarySwitch : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString offText READ offText WRITE setOffText)
  Q_PROPERTY(QString onText READ onText WRITE setOnText)
  Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)

 public:
  explicit BinarySwitch(QWidget* parent = nullptr);
  QString offText() const;
  QString onText() const;
  void setOffText(const QString& text);
  void setOnText(const QString& text);
  int value() const;
  void setValue(int value);

 signals:
  // Carries the new position, 0 or 1; setValue does not emit it.
  void valueChanged(int value);

 private:
  QPushButton* off_;
  QPushButton* on_;
  QButtonGroup* group_;
};
