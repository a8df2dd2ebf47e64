// SPDX-License-Identifier: GPL-3.0-or-later
// Values of controls: numerics, strings, texts, rings, switches, colours, pictures.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/binary_switch.h"
#include "platform/ui/widgets/color_button.h"
#include "platform/ui/widgets/progress_control.h"

namespace uiimpl {

// Carries values between programs and the widgets that show them. controlValue and setControlValue
// find the widget's type by a chain of casts and hold the value in a QVariant, where an invalid
// one means there is nothing to read. setVal and getVal add the lookup and the status, and the
// typed overloads convert at the edge. The value of a ring is the number stored with its selected
// item, not its position. Changes to values and lists block the widget's signals while they run.
QVariant controlValue(QWidget* w) {
  if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
  if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) return d->value();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex() < 0 ? QVariant() : c->currentData();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* x = qobject_cast<QCheckBox*>(w)) return x->isChecked() ? 1 : 0;
  if (auto* b = qobject_cast<BinarySwitch*>(w)) return b->value();
  if (auto* k = qobject_cast<ColorButton*>(w)) return k->color();
  if (auto* p = qobject_cast<ProgressControl*>(w)) return p->value();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

// False means that nothing was changed: the widget is of no listed type, or the ring has no item
// with that number.
bool setControlValue(QWidget* w, const QVariant& v) {
  const QSignalBlocker block(w);  // programmatic changes fire no events
  if (auto* s = qobject_cast<QSpinBox*>(w)) {
    // Rounds instead of cutting, so 2.7 sets 3; Qt then holds the number within the range of the
    // box.
    s->setValue(qRound(v.toDouble()));
  } else if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
    d->setValue(v.toDouble());
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Searches the stored numbers and takes the first match: with items valued 10, 20, 20 the
    // value 20 selects index 1.
    const int i = c->findData(v.toInt());
    if (i < 0) return false;
    c->setCurrentIndex(i);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(v.toString());
  } else if (auto* x = qobject_cast<QCheckBox*>(w)) {
    x->setChecked(v.toInt() != 0);
  } else if (auto* b = qobject_cast<BinarySwitch*>(w)) {
    b->setValue(v.toInt() != 0 ? 1 : 0);
  } else if (auto* k = qobject_cast<ColorButton*>(w)) {
    k->setColor(v.toInt());
  } else if (auto* p = qobject_cast<ProgressControl*>(w)) {
    // Held within the range of the bar: 120 on a bar from 0 to 100 shows as 100.
    p->setShownValue(std::clamp(qRound(v.toDouble()), p->minimum(), p->maximum()));
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(v.toString());
  } else {
    return false;
  }
  return true;
}

}  // namespace uiimpl

using namespace uiimpl;

namespace {
int setVal(int panel, int control, const QVariant& v) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  const ProgramChange change;
  if (!setControlValue(c->widget, v)) return UIE_BAD_VALUE;
  // Reached only when the value was taken; a refused one returns before any name is touched.
  refreshAccessibleName(*c);
  // A text message may be the caption of a row or column of fields.
  if (qobject_cast<QLabel*>(c->widget.data()) != nullptr) refreshSharedNames(c->widget);
  return 0;
}

int getVal(int panel, int control, QVariant& v) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  v = controlValue(c->widget);
  // A ring with no selection ends here too, and GetCtrlVal then leaves the caller's variable
  // alone.
  return v.isValid() ? 0 : UIE_BAD_VALUE;
}

// Returns null with the reason in status, or the combo box with status 0, so callers can pass
// status on as it is.
QComboBox* ring(int panel, int control, int& status) {
  Control* c = findControl(panel, control);
  status = c == nullptr ? (findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL) : 0;
  if (c == nullptr) return nullptr;
  auto* combo = qobject_cast<QComboBox*>(c->widget.data());
  if (combo == nullptr) status = UIE_BAD_CONTROL;
  return combo;
}
}  // namespace

int SetCtrlVal(int panel, int control, int value) {
  Control* c = findControl(panel, control);
  // A number shown in a text takes its plain decimal form.
  if (c != nullptr && qobject_cast<QLabel*>(c->widget.data()) != nullptr)
    return setVal(panel, control, QString::number(value));
  return setVal(panel, control, value);
}
int SetCtrlVal(int panel, int control, double value) { return setVal(panel, control, value); }
// Text given to a numeric control is parsed: "12" sets 12, and words that are no number count as
// 0.
int SetCtrlVal(int panel, int control, const std::string& value) {
  return setVal(panel, control, QString::fromStdString(value));
}
int SetCtrlVal(int panel, int control, const char* value) {
  return setVal(panel, control, QString::fromUtf8(value != nullptr ? value : ""));
}

int GetCtrlVal(int panel, int control, int& value) {
  QVariant v;
  const int r = getVal(panel, control, v);
  // A double is rounded, so 2.6 reads as 3. Text that is no number reads as 0, with status 0.
  if (r == 0) value = v.typeId() == QMetaType::Double ? qRound(v.toDouble()) : v.toInt();
  return r;
}
int GetCtrlVal(int panel, int control, double& value) {
  QVariant v;
  const int r = getVal(panel, control, v);
  if (r == 0) value = v.toDouble();
  return r;
}
int GetCtrlVal(int panel, int control, std::string& value) {
  QVariant v;
  const int r = getVal(panel, control, v);
  if (r == 0) value = v.toString().toStdString();
  return r;
}

int DefaultCtrl(int panel, int control) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  const ProgramChange change;
  // A control without a stored default keeps its value, and the call still succeeds.
  if (c->defaultValue.isValid()) setControlValue(c->widget, c->defaultValue);
  refreshAccessibleName(*c);
  return 0;
}

int InsertListItem(int panel, int control, int index, const std::string& label, int value) {
  int status = 0;
  QComboBox* c = ring(panel, control, status);
  if (c == nullptr) return status;
  const ProgramChange change;
  // Qt selects the first item put into an empty combo box, which would otherwise be signalled as a
  // change.
  const QSignalBlocker block(c);
  // Positions count from 0 here. One outside the list, such as -1, appends.
  if (index < 0 || index > c->count()) index = c->count();
  c->insertItem(index, QString::fromStdString(label), value);
  return 0;
}

int DeleteListItem(int panel, int control, int index, int count) {
  int status = 0;
  QComboBox* c = ring(panel, control, status);
  if (c == nullptr) return status;
  // An index just past the end has nothing to delete and succeeds, so clearing an empty ring from
  // 0 is no error.
  if (index < 0 || index >= c->count()) return index == c->count() ? 0 : UIE_BAD_VALUE;
  const ProgramChange change;
  const QSignalBlocker block(c);
  // A negative count means up to the end. With 5 items, index 3 and count 10, last is 5 and items
  // 4 and 3 go.
  const int last = count < 0 ? c->count() : std::min(c->count(), index + count);
  // Runs backwards because each removal moves the later items down; counting up would skip items.
  for (int i = last - 1; i >= index; --i) c->removeItem(i);
  return 0;
}

int GetNumListItems(int panel, int control, int& count) {
  int status = 0;
  QComboBox* c = ring(panel, control, status);
  if (c != nullptr) count = c->count();
  return status;
}

int GetCtrlIndex(int panel, int control, int& index) {
  int status = 0;
  QComboBox* c = ring(panel, control, status);
  // The index is -1, with status 0, when nothing is selected.
  if (c != nullptr) index = c->currentIndex();
  return status;
}

int SetCtrlIndex(int panel, int control, int index) {
  int status = 0;
  QComboBox* c = ring(panel, control, status);
  if (c == nullptr) return status;
  // Here -1 is refused, so this call cannot clear the selection.
  if (index < 0 || index >= c->count()) return UIE_BAD_VALUE;
  const ProgramChange change;
  const QSignalBlocker block(c);
  c->setCurrentIndex(index);
  return 0;
}

int GetLabelFromIndex(int panel, int control, int index, std::string& label) {
  int status = 0;
  QComboBox* c = ring(panel, control, status);
  if (c == nullptr) return status;
  if (index < 0 || index >= c->count()) return UIE_BAD_VALUE;
  label = c->itemText(index).toStdString();
  return 0;
}

int GetValueFromIndex(int panel, int control, int index, int& value) {
  int status = 0;
  QComboBox* c = ring(panel, control, status);
  if (c == nullptr) return status;
  if (index < 0 || index >= c->count()) return UIE_BAD_VALUE;
  value = c->itemData(index).toInt();
  return 0;
}

int DisplayImageFile(int panel, int control, const std::string& path) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  auto* label = qobject_cast<QLabel*>(c->widget.data());
  if (label == nullptr) return UIE_BAD_CONTROL;
  // Loaded before the label is touched: a file that cannot be read leaves the old content in
  // place.
  QPixmap picture(QString::fromStdString(path));
  if (picture.isNull()) return UIE_FILE;
  const ProgramChange change;
  // A QLabel holds either text or a picture, so this replaces its text, and setting a text later
  // removes the picture.
  label->setPixmap(picture);
  return 0;
}
