// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/widgets/binary_switch.h"

#include <QHBoxLayout>

// Builds a switch from two checkable buttons in an exclusive group, whose ids 0 and 1 are the
// switch's values. The position is read back from the buttons, so no second copy has to be kept in
// step.
BinarySwitch::BinarySwitch(QWidget* parent)
    : QWidget(parent),
      off_(new QPushButton(this)),
      on_(new QPushButton(this)),
      group_(new QButtonGroup(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QPushButton* b : {off_, on_}) {
    b->setCheckable(true);
    b->setAutoDefault(false);
    layout->addWidget(b);
  }
  group_->addButton(off_, 0);
  group_->addButton(on_, 1);
  group_->setExclusive(true);
  off_->setChecked(true);
  // The group reports both the button released and the one pressed; passing on only the checked
  // one gives one valueChanged per change.
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit valueChanged(id);
  });
  setFocusProxy(off_);
}

QString BinarySwitch::offText() const { return off_->text(); }
QString BinarySwitch::onText() const { return on_->text(); }
void BinarySwitch::setOffText(const QString& text) {
  off_->setText(text);
  off_->setAccessibleName(text);
}
void BinarySwitch::setOnText(const QString& text) {
  on_->setText(text);
  on_->setAccessibleName(text);
}
int BinarySwitch::value() const { return on_->isChecked() ? 1 : 0; }
void BinarySwitch::setValue(int value) {
  // Keeps a value set by code from emitting valueChanged as a click does.
  QSignalBlocker block(group_);
  (value ? on_ : off_)->setChecked(true);
}
