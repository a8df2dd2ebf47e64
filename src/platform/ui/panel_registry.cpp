// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded panels and menu bars, the callback registry, and the panel operations.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/text/text.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/widgets/binary_switch.h"

namespace uiimpl {

// Keeps loaded panels and menu bars in maps keyed by handle, and callbacks in maps keyed by name.
// LoadPanel builds a widget tree, stores its entry, then indexes the controls and connects their
// signals; later calls reach them through findPanel and findControl, which treat an entry whose
// widget is gone as absent. A control callback is bound by name when its panel is indexed or when
// the name is registered, so either may come first.
std::map<int, Panel>& panels() {
  static std::map<int, Panel> p;
  return p;
}

std::map<int, MenuBar>& menuBars() {
  static std::map<int, MenuBar> m;
  return m;
}

// Qt may delete a widget together with its parent, which leaves the entry here with a null
// pointer; such a panel counts as missing. The returned pointer leads into the map and holds until
// this entry is erased, even when other panels are loaded.
Panel* findPanel(int handle) {
  auto it = panels().find(handle);
  if (it == panels().end() || it->second.widget.isNull()) return nullptr;
  return &it->second;
}

Control* findControl(int panel, int control) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return nullptr;
  auto it = p->controls.find(control);
  if (it == p->controls.end() || it->second.widget.isNull()) return nullptr;
  return &it->second;
}

MenuBar* findMenuBar(int handle) {
  auto it = menuBars().find(handle);
  if (it == menuBars().end() || it->second.holder.isNull()) return nullptr;
  return &it->second;
}

namespace {
std::unordered_map<std::string, CtrlCallbackPtr>& registry() {
  static std::unordered_map<std::string, CtrlCallbackPtr> r;
  return r;
}
std::unordered_map<std::string, MenuCallbackPtr>& menuRegistry() {
  static std::unordered_map<std::string, MenuCallbackPtr> r;
  return r;
}
// Panels and menu bars draw on the same counter, so no handle means both. It starts at 1 because 0
// stands for "no panel" in the load functions, and a discarded handle is not given out again.
int nextHandle = 1;
}  // namespace

CtrlCallbackPtr lookupCallback(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

MenuCallbackPtr lookupMenuCallback(const std::string& name) {
  auto it = menuRegistry().find(name);
  return it == menuRegistry().end() ? nullptr : it->second;
}

namespace {

// Reads the control ids, callback names and captions of a freshly built widget tree.
void indexPanel(Panel& panel) {
  QWidget* root = panel.widget;
  // A name not registered yet leaves the callback null; RegisterCallback fills it in later.
  panel.callbackName = root->property("panelCallback").toString().toStdString();
  panel.callback = lookupCallback(panel.callbackName);
  const QList<QWidget*> all = root->findChildren<QWidget*>();
  for (QWidget* w : all) {
    const QVariant id = w->property("ctrlId");
    // Only widgets that carry a ctrlId become controls; plain labels and frames stay out of the
    // map.
    if (!id.isValid()) continue;
    Control c;
    c.widget = w;
    c.callbackName = w->property("callback").toString().toStdString();
    c.callback = lookupCallback(c.callbackName);
    w->setProperty("velmoPanel", panel.handle);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Ring items carry integer values; without a list the value is the position.
      const QStringList values =
          w->property("itemValues").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
      // With the list "10, 20" and three items, the values are 10, 20 and 2: an item past the end
      // of the list falls back to its position.
      for (int i = 0; i < combo->count(); ++i)
        combo->setItemData(i, i < values.size() ? values[i].trimmed().toInt() : i);
    }
    // With tracking on, typing 120 would report 1, 12 and 120 as separate changes. Off, the box
    // reports the value once editing is finished.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) spin->setKeyboardTracking(false);
    // Read after the ring items have their values, so the default is taken from the control in its
    // final state.
    c.defaultValue = controlValue(w);
    panel.controls[id.toInt()] = c;
  }
  // This needs a second pass, since a label can be met before the field it names; by now every
  // control is in the map. Where several labels name one field, the first found is kept.
  for (QLabel* label : root->findChildren<QLabel*>()) {
    QWidget* buddy = label->buddy();
    if (buddy == nullptr) continue;
    const QVariant id = buddy->property("ctrlId");
    if (!id.isValid()) continue;
    auto it = panel.controls.find(id.toInt());
    if (it != panel.controls.end() && it->second.caption.isNull()) it->second.caption = label;
  }
  for (auto& [id, c] : panel.controls) {
    const QStringList shared =
        c.widget->property("sharedCaption").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The captions keep the order of the list, and a name that matches no widget is skipped.
    for (const QString& name : shared)
      if (QWidget* caption = root->findChild<QWidget*>(name.trimmed()))
        c.sharedCaptions.emplace_back(caption);
  }
  // Comes last because a control's name is made from the captions gathered above.
  for (auto& [id, c] : panel.controls) refreshAccessibleName(c);
}

}  // namespace
}  // namespace uiimpl

using namespace uiimpl;

void RegisterCallback(const std::string& name, CtrlCallbackPtr fn) {
  registry()[name] = fn;
  // Panels already loaded pick up the binding too.
  for (auto& [h, p] : panels()) {
    if (p.callbackName == name) p.callback = fn;
    for (auto& [id, c] : p.controls)
      if (c.callbackName == name) c.callback = fn;
  }
}

// Menu bars keep only callback names, not pointers, so there is nothing to update in those already
// loaded.
void RegisterMenuCallback(const std::string& name, MenuCallbackPtr fn) { menuRegistry()[name] = fn; }

// A name registered with a null function counts as not registered.
bool CallbackRegistered(const std::string& name) { return lookupCallback(name) != nullptr; }
bool MenuCallbackRegistered(const std::string& name) { return lookupMenuCallback(name) != nullptr; }

void ClearCallbackRegistry() {
  registry().clear();
  menuRegistry().clear();
  // The bound pointers must go as well, or loaded panels would still call the old functions. Their
  // callback names stay, so registering a name again binds it anew.
  for (auto& [h, p] : panels()) {
    p.callback = nullptr;
    for (auto& [id, c] : p.controls) c.callback = nullptr;
  }
}

namespace {
// Only the last part of the path counts, after either kind of slash. The file itself is not
// opened: the forms are compiled in, and the name is merely checked.
bool isPanelFile(const std::string& file) {
  const std::size_t slash = file.find_last_of("/\\");
  return equalsNoCase(slash == std::string::npos ? file : file.substr(slash + 1), "Velmo.uir");
}

// A window is never smaller than what its contents need. A form's own minimum size would
// otherwise stand in for the layout's (Qt keeps a minimum set by hand), and a caption longer
// than the form's, as a translation's often is, would be squeezed under the field beside it.
// The window keeps the form's minimum where that is the larger, and grows when a caption does.
class ContentMinimum : public QObject {
 public:
  // The form's own minimum is saved before apply first changes it; read later, it would include
  // earlier growth and the window could never shrink back. The window is the parent of this object
  // and so deletes it.
  explicit ContentMinimum(QWidget* window) : QObject(window), form_(window->minimumSize()) {
    window->installEventFilter(this);
    apply(window);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
      apply(static_cast<QWidget*>(watched));
    // The event is only observed; returning true would keep it from the window.
    return false;
  }

 private:
  void apply(QWidget* window) const {
    QLayout* layout = window->layout();
    if (layout == nullptr) return;
    // A caption inside a frame changes the frame's layout first: the frames are measured anew,
    // the innermost first, before the window adds them up.
    std::vector<std::pair<int, QLayout*>> inner;
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (child->layout() == nullptr) continue;
      int depth = 0;
      // A direct child of the window has depth 1, a widget inside a frame there depth 2. Sorting
      // by falling depth puts the inner layout first.
      for (const QWidget* up = child; up != window; up = up->parentWidget()) ++depth;
      inner.emplace_back(depth, child->layout());
    }
    std::stable_sort(inner.begin(), inner.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, l] : inner) l->activate();
    layout->activate();
    // Takes the larger of each dimension: a form minimum of 400 by 300 and a layout needing 450 by
    // 250 give 450 by 300.
    const QSize needed = form_.expandedTo(layout->totalMinimumSize());
    // Setting a minimum can itself ask for a new layout, so it is set only when it differs;
    // otherwise one request could keep raising the next.
    if (window->minimumSize() != needed) window->setMinimumSize(needed);
  }

  QSize form_;
};
}  // namespace

int LoadPanel(int parentPanel, const std::string& file, int resourceId) {
  if (QApplication::instance() == nullptr) return UIE_NOT_INITIALISED;
  if (!isPanelFile(file)) return UIE_FILE;
  QWidget* parent = nullptr;
  if (parentPanel != 0) {
    Panel* p = findPanel(parentPanel);
    if (p == nullptr) return UIE_BAD_PANEL;
    parent = p->widget;
  }
  installAccessibleFactories();
  QWidget* w = buildPanel(resourceId);
  if (w == nullptr) return UIE_NO_RESOURCE;
  // Captions and messages come from files a user can edit: never read them as markup.
  for (QLabel* label : w->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) b->setText(withShortcutMark(b->text()));
  // A line that shows data and stretches across its row (the status line, a cursor readout)
  // takes the width the window has: a long text is cut there rather than widening the window.
  for (QLabel* label : w->findChildren<QLabel*>())
    if (label->buddy() == nullptr && !label->wordWrap() &&
        label->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
      label->setMinimumWidth(1);
  // Qt::Window keeps the panel a window of its own although it has a parent. The parent owns it
  // from here on, so deleting the parent's widget deletes this one too.
  if (parent != nullptr) w->setParent(parent, Qt::Window);
  // Attached after the captions and label widths are settled, because its constructor measures the
  // contents at once. The window owns it, so the pointer is not kept.
  new ContentMinimum(w);
  w->hide();
  Panel panel;
  panel.handle = nextHandle++;
  panel.resourceId = resourceId;
  panel.widget = w;
  auto& stored = panels()[panel.handle];
  stored = panel;
  // Indexing and connecting work on the entry in the map, not on the local `panel`, which ends
  // with this function; a map entry stays at its address while others come and go.
  indexPanel(stored);
  connectPanel(stored);
  return stored.handle;
}

int LoadMenuBar(int panel, const std::string& file, int resourceId) {
  if (QApplication::instance() == nullptr) return UIE_NOT_INITIALISED;
  if (!isPanelFile(file)) return UIE_FILE;
  if (panel != 0 && findPanel(panel) == nullptr) return UIE_BAD_PANEL;
  QMainWindow* holder = buildMenuBar(resourceId);
  if (holder == nullptr) return UIE_NO_RESOURCE;
  MenuBar bar;
  bar.handle = nextHandle++;
  bar.holder = holder;
  for (QMenu* m : holder->findChildren<QMenu*>()) {
    const QVariant id = m->property("ctrlId");
    if (id.isValid()) bar.menus[id.toInt()] = m;
  }
  for (QAction* a : holder->findChildren<QAction*>()) {
    const QVariant id = a->property("ctrlId");
    if (!id.isValid()) continue;
    bar.items[id.toInt()] = a;
    bar.callbackNames[id.toInt()] = a->property("callback").toString().toStdString();
  }
  auto& stored = menuBars()[bar.handle];
  stored = bar;
  connectMenuBar(stored);
  return stored.handle;
}

int DisplayPanel(int panel) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  p->placed = true;
  p->widget->show();
  p->widget->raise();
  p->widget->activateWindow();
  return 0;
}

int HidePanel(int panel) {
  // Hiding a window can take the focus from a control; while this object lives, such events do not
  // count as the user's.
  const ProgramChange change;
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  p->widget->hide();
  return 0;
}

int DiscardPanel(int panel) {
  const ProgramChange change;
  // Searches the map directly, because findPanel would hide an entry whose widget is already gone
  // and it could then never be removed.
  auto it = panels().find(panel);
  if (it == panels().end()) return UIE_BAD_PANEL;
  QWidget* w = it->second.widget;
  // The entry goes before the window is hidden, so anything that runs during the hiding no longer
  // finds this panel. The widget pointer is copied out first, as erasing destroys the entry's own.
  panels().erase(it);
  // A callback of the panel itself may be discarding it: delete once the callback is over.
  if (w != nullptr) {
    w->hide();
    w->deleteLater();
  }
  return 0;
}

int DiscardMenuBar(int menuBar) {
  auto it = menuBars().find(menuBar);
  if (it == menuBars().end()) return UIE_BAD_PANEL;
  QMainWindow* holder = it->second.holder;
  menuBars().erase(it);
  if (holder != nullptr) holder->deleteLater();
  return 0;
}

bool PanelExists(int panel) { return findPanel(panel) != nullptr; }

bool PanelVisible(int panel) {
  Panel* p = findPanel(panel);
  return p != nullptr && p->widget->isVisible();
}

bool ControlExists(int panel, int control) { return findControl(panel, control) != nullptr; }

int SetPanelAttribute(int panel, int attribute, int value) {
  const ProgramChange change;
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  // Showing and dimming return early: only a change of position or size below marks the panel as
  // placed.
  if (attribute == ATTR_VISIBLE) {
    p->widget->setVisible(value != 0);
    return 0;
  }
  if (attribute == ATTR_DIMMED) {
    p->widget->setEnabled(value == 0);
    return 0;
  }
  QWidget* w = p->widget;
  switch (attribute) {
    // Position means the corner of the window's frame, but size means the contents without the
    // frame. Each case passes the current value for the other dimension, so only one changes.
    case ATTR_TOP: w->move(w->x(), value); break;
    case ATTR_LEFT: w->move(value, w->y()); break;
    case ATTR_WIDTH: w->resize(value, w->height()); break;
    case ATTR_HEIGHT: w->resize(w->width(), value); break;
    default: return UIE_BAD_ATTRIBUTE;
  }
  p->placed = true;
  return 0;
}

int SetPanelAttribute(int panel, int attribute, const std::string& value) {
  const ProgramChange change;
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  if (attribute != ATTR_TITLE) return UIE_BAD_ATTRIBUTE;
  p->widget->setWindowTitle(QString::fromStdString(value));
  return 0;
}

int GetPanelAttribute(int panel, int attribute, int& value) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  // Reads the same measures that SetPanelAttribute writes, so a value can be saved and set again.
  // On an unknown attribute `value` is left as it was.
  if (attribute == ATTR_VISIBLE)
    value = p->widget->isVisible() ? 1 : 0;
  else if (attribute == ATTR_DIMMED)
    value = p->widget->isEnabled() ? 0 : 1;
  else if (attribute == ATTR_TOP)
    value = p->widget->y();
  else if (attribute == ATTR_LEFT)
    value = p->widget->x();
  else if (attribute == ATTR_WIDTH)
    value = p->widget->width();
  else if (attribute == ATTR_HEIGHT)
    value = p->widget->height();
  else
    return UIE_BAD_ATTRIBUTE;
  return 0;
}

int GetPanelAttribute(int panel, int attribute, std::string& value) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  if (attribute != ATTR_TITLE) return UIE_BAD_ATTRIBUTE;
  value = p->widget->windowTitle().toStdString();
  return 0;
}

std::string CtrlCallbackName(int panel, int control) {
  Control* c = findControl(panel, control);
  // An empty result can mean a missing control or one whose form names no callback; ControlExists
  // tells them apart.
  return c == nullptr ? std::string() : c->callbackName;
}
