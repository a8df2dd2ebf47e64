// SPDX-License-Identifier: GPL-3.0-or-later
// PressCtrlKeys of keys.h: key events sent to the control's widget.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include "platform/ui/keys.h"
#include "platform/ui/panel_internals.h"

using namespace uiimpl;

// Parses a key sequence and sends its keys straight to the control's widget, a press and then a
// release for each. Delivery is synchronous, so the widget's handlers have run before 0 is
// returned. Text that yields no key is refused before any event is sent.
int PressCtrlKeys(int panel, int control, const std::string& keys) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  const QKeySequence sequence =
      QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
  if (sequence.isEmpty()) return UIE_BAD_VALUE;
  // A sequence can hold several combinations: "Ctrl+K, Ctrl+C" makes two passes, in that order.
  for (int i = 0; i < sequence.count(); ++i) {
    const QKeyCombination key = sequence[i];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(c->widget.data(), &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(c->widget.data(), &release);
  }
  return 0;
}
