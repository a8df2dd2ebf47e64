#pragma once
// A progress bar placed on a panel like a control: a value out of a maximum, and a text the
// program writes into the bar. The text is shown as it is given: no placeholders are filled
// in and no locale touches its numbers.

#include <QProgressBar>
#include <QString>

class ProgressControl : public QProgressBar {
  Q_OBJECT

 public:
  explicit ProgressControl(QWidget* parent = nullptr);
  QString text() const override { return shownText_; }
  void setShownText(const QString& text);

 private:
  QString shownText_;
};
