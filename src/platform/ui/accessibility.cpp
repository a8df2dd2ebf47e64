// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers read: each control's name follows the caption a user sees, and a
// text display also exposes the text it shows.

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <algorithm>

#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/progress_control.h"

namespace uiimpl {
namespace {

// A caption as it is shown: "&" marks the shortcut letter, "&&" shows one "&".
QString shownCaption(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The marker goes and the character after it stays, so "&&" leaves one "&".
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

bool saysSomething(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetterOrNumber(); });
}

}  // namespace

void refreshAccessibleName(Control& c) {
  QWidget* w = c.widget;
  if (w == nullptr) return;
  if (auto* display = qobject_cast<QLabel*>(w)) {
    // A text display is read as it shows: by its caption with its text as description, or,
    // without a caption, by its text (an empty text reads as nothing, not as an old one).
    if (!c.caption.isNull()) {
      w->setAccessibleName(shownCaption(c.caption->text()));
      w->setAccessibleDescription(display->text());
    } else {
      w->setAccessibleName(display->text());
    }
    return;
  }
  if (auto* bar = qobject_cast<ProgressControl*>(w)) {
    // A bar is read by the name the program gives it, with the text it shows.
    w->setAccessibleDescription(bar->text());
    return;
  }
  QString name;
  if (!c.caption.isNull())
    name = c.caption->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    name = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    name = g->title();
  else
    return;  // no caption of its own: the name the form gives stays
  name = shownCaption(name);
  // A caption without a letter or digit ("?") says nothing; keep the name the form gives.
  if (saysSomething(name) || w->accessibleName().isEmpty()) w->setAccessibleName(name);
}

}  // namespace uiimpl

using namespace uiimpl;

int GetCtrlAccessibleText(int panel, int control, std::string& name, std::string& description) {
  Control* c = findControl(panel, control);
  if (c == nullptr) return findPanel(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c->widget.data());
  if (a == nullptr) return UIE_BAD_CONTROL;
  name = a->text(QAccessible::Name).toStdString();
  description = a->text(QAccessible::Description).toStdString();
  return 0;
}
