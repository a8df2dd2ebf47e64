// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and recalling the values of a panel's controls in an INI file, one section per
// state index, one item per control ("C<id>"); and a window's place, one section per index
// ("Place <index>").

#include <QGuiApplication>
#include <QScreen>

#include "platform/ini/ini.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/window_place.h"

using namespace uiimpl;

namespace {
std::string sectionName(int index) { return "State " + std::to_string(index); }
std::string placeSection(int index) { return "Place " + std::to_string(index); }

}  // namespace

std::vector<ScreenRect> ScreenAreas() {
  std::vector<ScreenRect> areas;
  auto add = [&](const QScreen* screen) {
    const QRect r = screen->availableGeometry();
    areas.push_back({r.x(), r.y(), r.width(), r.height()});
  };
  if (const QScreen* primary = QGuiApplication::primaryScreen()) add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) add(screen);
  return areas;
}

int SavePanelState(int panel, const std::string& path, int index) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  IniText ini = Ini_New(1);
  Ini_ReadFromFile(ini, path);  // a missing file starts empty; other states are kept
  const std::string section = sectionName(index);
  Ini_RemoveSection(ini, section);
  for (const auto& [id, c] : p->controls) {
    if (qobject_cast<QLabel*>(c.widget.data()) != nullptr) continue;  // texts are not state
    const QVariant v = controlValue(c.widget);
    if (!v.isValid()) continue;
    const std::string tag = "C" + std::to_string(id);
    if (v.typeId() == QMetaType::Double)
      Ini_PutDouble(ini, section, tag, v.toDouble());
    else if (v.typeId() == QMetaType::Int)
      Ini_PutInt(ini, section, tag, v.toInt());
    else
      Ini_PutRawString(ini, section, tag, v.toString().toStdString());
  }
  const int r = Ini_WriteToFile(ini, path);
  Ini_Dispose(ini);
  return r < 0 ? UIE_FILE : 0;
}

int RecallPanelState(int panel, const std::string& path, int index) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  IniText ini = Ini_New(1);
  int result = 0;
  const std::string section = sectionName(index);
  if (Ini_ReadFromFile(ini, path) != 0 || !Ini_SectionExists(ini, section)) {
    result = UIE_FILE;
  } else {
    for (auto& [id, c] : p->controls) {
      const char* text = nullptr;
      if (Ini_GetPointerToRawString(ini, section, "C" + std::to_string(id), &text) != 1) continue;
      const QVariant current = controlValue(c.widget);
      QVariant v = QString::fromUtf8(text);
      if (current.typeId() == QMetaType::Int)
        v = v.toString().toInt();
      else if (current.typeId() == QMetaType::Double)
        v = v.toString().toDouble();
      setControlValue(c.widget, v);
    }
  }
  Ini_Dispose(ini);
  return result;
}

int SavePanelPlace(int panel, const std::string& path, int index) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  if (!p->placed) return 0;  // a window the user never saw has no place of its own
  const QWidget* w = p->widget;
  const bool maximized = w->isMaximized();
  // A maximised window keeps the place it goes back to; like pos(), and like move() when
  // recalled, the place counts from the frame's corner.
  QRect r(w->pos(), w->size());
  if (maximized && w->normalGeometry().isValid()) {
    const QPoint frame = w->geometry().topLeft() - w->pos();
    r = QRect(w->normalGeometry().topLeft() - frame, w->normalGeometry().size());
  }
  IniText ini = Ini_New(1);
  Ini_ReadFromFile(ini, path);  // a missing file starts empty; the other sections are kept
  const std::string section = placeSection(index);
  Ini_RemoveSection(ini, section);
  Ini_PutInt(ini, section, "Left", r.x());
  Ini_PutInt(ini, section, "Top", r.y());
  Ini_PutInt(ini, section, "Width", r.width());
  Ini_PutInt(ini, section, "Height", r.height());
  Ini_PutInt(ini, section, "Maximized", maximized ? 1 : 0);
  const int result = Ini_WriteToFile(ini, path);
  Ini_Dispose(ini);
  return result < 0 ? UIE_FILE : 0;
}

int RecallPanelPlace(int panel, const std::string& path, int index) {
  Panel* p = findPanel(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  IniText ini = Ini_New(1);
  const std::string section = placeSection(index);
  ScreenRect saved;
  int maximized = 0;
  const bool found = Ini_ReadFromFile(ini, path) == 0 && Ini_GetInt(ini, section, "Left", &saved.left) == 1 &&
                     Ini_GetInt(ini, section, "Top", &saved.top) == 1 &&
                     Ini_GetInt(ini, section, "Width", &saved.width) == 1 &&
                     Ini_GetInt(ini, section, "Height", &saved.height) == 1;
  if (found) Ini_GetInt(ini, section, "Maximized", &maximized);
  Ini_Dispose(ini);
  if (!found || saved.width <= 0 || saved.height <= 0) return UIE_FILE;
  const ProgramChange change;
  QWidget* w = p->widget;
  const std::vector<ScreenRect> screens = ScreenAreas();
  const ScreenRect fitted = placeOnScreens(saved, screens);
  w->resize(fitted.width, fitted.height);
  // The window may not shrink as far as the screen asks (its least size): place what it took.
  const ScreenRect r = placeOnScreens({saved.left, saved.top, w->width(), w->height()}, screens);
  w->move(r.left, r.top);
  if (maximized == 1) w->setWindowState(w->windowState() | Qt::WindowMaximized);
  p->placed = true;
  return 0;
}
