// SPDX-License-Identifier: GPL-3.0-or-later
#include "group/chinese_labels.h"

#include "group/group_slots.h"
#include "panels/group_panel.h"
#include "panels/panel_handles.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"

namespace {

// Relabels the slot buttons of the group window with the slot letter and a Chinese word, in the
// script the language file names. readGroupLanguage fetches the settings and labelSlotsFor applies
// them.
void labelSlots(const char* word) {
  for (int slot = 0; slot < kGroupSlots; ++slot)
    SetCtrlAttribute(idMonitors, groupctl::fileOf(slot), ATTR_LABEL_TEXT,
                     "__" + std::string(1, slotLetter(slot)) + " " + word);  // the letter is the shortcut
}

}  // namespace

void Traditional_Chinese() { labelSlots("檔案"); }

void Simplified_Chinese() { labelSlots("档案"); }

GroupLanguage readGroupLanguage(const std::string& languageFile) {
  GroupLanguage language;
  IniText ini = Ini_New(0);
  if (ini == nullptr) return language;
  if (Ini_ReadFromFile(ini, languageFile) == 0) {
    const char* text = nullptr;
    if (Ini_GetPointerToRawString(ini, "GroupFilesWindow", "SlotButtons", &text) == 1)
      language.slotButtons = text;
    // An empty entry keeps the default note, so a cut load still has a text to show.
    if (Ini_GetPointerToRawString(ini, "GroupFilesWindow", "ReadError", &text) == 1 && text[0] != '\0')
      language.readError = text;
  }
  // Both texts were copied into language's strings by now, so the raw pointers are no longer
  // needed once ini is gone.
  Ini_Dispose(ini);
  return language;
}

void labelSlotsFor(const GroupLanguage& language) {
  if (language.slotButtons == "Simplified") Simplified_Chinese();
  if (language.slotButtons == "Traditional") Traditional_Chinese();
}
