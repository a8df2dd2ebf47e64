// SPDX-License-Identifier: GPL-3.0-or-later
// What screen readers read: each control's name follows the caption a user sees, and a
// text display also exposes the text it shows.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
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

// A ring read by its caption, with the item chosen as its value. Qt's own reads a ring on this
// platform by its chosen item, so a screen reader heard "16000" where the window says "Sample
// Points".
class RingAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit RingAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  // The item chosen is also the ring's text: what a screen reader reads as the ring's value.
  QString text(int startOffset, int endOffset) const override {
    return box()->currentText().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(box()->currentText().size()); }
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->currentText();
    if (t == QAccessible::Name && box()->accessibleName().isEmpty()) return box()->currentText();
    return QAccessibleWidget::text(t);
  }
  // The list that drops down holds the items.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == box()->view() ? 0 : -1;
  }
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) box()->showPopup();
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ringFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox")) return nullptr;
  auto* box = qobject_cast<QComboBox*>(object);
  return box == nullptr || box->isEditable() ? nullptr : new RingAccessible(box);
}

// A panel is a plain widget of its own window: a screen reader is told it is a window (a frame),
// named by its title, not a filler.
QAccessibleInterface* windowFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QWidget")) return nullptr;
  auto* w = qobject_cast<QWidget*>(object);
  return w == nullptr || !w->isWindow() ? nullptr : new QAccessibleWidget(w, QAccessible::Window);
}

QString captionText(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  return {};
}

// Parts of a name are joined by a comma of the captions' script: "温度，上限", "Temperature, High".
QString joined(const QStringList& parts) {
  const bool han = std::any_of(parts.begin(), parts.end(), [](const QString& part) {
    return std::any_of(part.begin(), part.end(), [](QChar ch) { return ch.script() == QChar::Script_Han; });
  });
  return parts.join(han ? QStringLiteral("\uff0c") : QStringLiteral(", "));
}

// "Temperature 1, High limit": the captions a field shares, in order.
QString sharedName(const Control& c) {
  QStringList parts;
  for (const QPointer<QWidget>& caption : c.sharedCaptions)
    if (!caption.isNull()) parts << shownCaption(captionText(caption)).trimmed();
  return joined(parts);
}

}  // namespace

QString withShortcutMark(const QString& caption) {
  // The mark opens a word and a letter or digit follows it: "my__file.txt" keeps its underscores.
  const QString mark = QStringLiteral("__");
  qsizetype at = caption.indexOf(mark);
  while (at >= 0 && !((at == 0 || caption[at - 1].isSpace()) && at + mark.size() < caption.size() &&
                      caption[at + mark.size()].isLetterOrNumber()))
    at = caption.indexOf(mark, at + 1);
  if (at < 0) return caption;
  QString out = caption.left(at);
  out.replace(QLatin1Char('&'), QStringLiteral("&&"));
  QString rest = caption.mid(at + mark.size());
  rest.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return out + QLatin1Char('&') + rest;
}

void refreshSharedNames(QWidget* w) {
  Panel* p = w == nullptr ? nullptr : findPanel(w->property("velmoPanel").toInt());
  if (p == nullptr) return;
  for (auto& [id, c] : p->controls)
    if (!c.sharedCaptions.empty()) refreshAccessibleName(c);
}

void installAccessibleFactories() {
  static const bool installed = [] {
    QAccessible::installFactory(ringFactory);
    QAccessible::installFactory(windowFactory);
    return true;
  }();
  (void)installed;
}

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
  else if (!c.sharedCaptions.empty())
    name = sharedName(c);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    name = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    name = g->title();
  else
    return;  // no caption of its own: the name the form gives stays
  name = shownCaption(name);
  // One part of an entry of several fields says which part it holds: "Sample Rate, Minutes".
  if (w->property("captionPart").toBool() && !w->toolTip().isEmpty()) name = joined({name, w->toolTip()});
  // A caption without a letter or digit ("?") says nothing; keep the name the form gives.
  if ((saysSomething(name) || w->accessibleName().isEmpty()) && w->accessibleName() != name)
    w->setAccessibleName(name);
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
