// Saving and recalling the values of a panel's controls in an INI file, one section per
// state index, one item per control ("C<id>").

#include "platform/ini/ini.h"
#include "platform/ui/panel_internals.h"

using namespace uiimpl;

namespace {
std::string sectionName(int index) { return "State " + std::to_string(index); }
}  // namespace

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
