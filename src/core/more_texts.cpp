// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/more_texts.h"

#include "core/local_settings.h"
#include "platform/ini/ini.h"

#include <map>

namespace {

// Looks up texts by key in one section of the language file, through a cache shared by the whole
// process. The first lookup, or one made after langFilePath has changed, reads the section into a
// map. Later lookups only search that map and fall back to the caller's English text.
constexpr const char* kSection = "MoreTexts";

struct MoreTexts {
  std::string sourcePath;  // the language file these came from
  bool loaded = false;
  std::map<std::string, std::string, std::less<>> byKey;
};

MoreTexts& store() {
  static MoreTexts texts;
  return texts;
}

void load(MoreTexts& texts) {
  // Clearing ends the pointers moreText() handed out for the former file.
  texts.byKey.clear();
  texts.sourcePath = langFilePath;
  // Set before the file is read, so that a missing or unreadable file is not tried again at each
  // lookup.
  texts.loaded = true;
  if (texts.sourcePath.empty()) return;
  IniText ini = Ini_New(0);
  if (ini == nullptr) return;
  if (Ini_ReadFromFile(ini, texts.sourcePath) == 0) {
    const int count = Ini_NumberOfItems(ini, kSection);
    for (int n = 1; n <= count; ++n) {
      std::string key;
      const char* value = nullptr;
      if (Ini_NthItemName(ini, kSection, n, key) == 1 &&
          Ini_GetPointerToRawString(ini, kSection, key, &value) == 1 && value != nullptr && *value != '\0')
        texts.byKey.emplace(key, value);
    }
  }
  Ini_Dispose(ini);
}

}  // namespace

const char* moreText(const char* key, const char* englishDefault) {
  MoreTexts& texts = store();
  if (!texts.loaded || texts.sourcePath != langFilePath) load(texts);
  const auto found = texts.byKey.find(key);
  return found != texts.byKey.end() ? found->second.c_str() : englishDefault;
}

void resetMoreTexts() {
  MoreTexts& texts = store();
  texts.byKey.clear();
  texts.sourcePath.clear();
  texts.loaded = false;
}
