// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The slot buttons of the group window labelled in Chinese: the slot letter, a blank and the
// word for "file" in traditional or simplified characters. Only the label texts change.

#include <string>

// "X 檔案" for slot X.
void Traditional_Chinese();
// "X 档案" for slot X.
void Simplified_Chinese();

// What the language file says of the group window beyond its captions ([GroupFilesWindow]):
// the script of the slot buttons ("SlotButtons": "Simplified" or "Traditional"; anything else
// keeps the letters) and the note of a load cut short by a read error ("ReadError").
struct GroupLanguage {
  std::string slotButtons;
  std::string readError = "Read error: the load ended here.";
};
GroupLanguage readGroupLanguage(const std::string& languageFile);
// Labels the slot buttons in the script the language names.
void labelSlotsFor(const GroupLanguage& language);
