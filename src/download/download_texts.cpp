// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_texts.h"

#include <map>

#include "core/decoding.h"
#include "core/local_settings.h"
#include "platform/ini/ini.h"
#include "platform/text/text.h"

namespace {

// The map is built on the first call and shared from then on: loadDownloadTexts fills it,
// downloadText looks keys up in it.
std::map<std::string, std::string>& texts() {
  static std::map<std::string, std::string> loaded;
  return loaded;
}

// The words of the memory status line, from [Others] as the monitor's string store keeps them:
// a key that is there gives its value, cut to what the store holds.
struct Word {
  const char* key;
  const char* english;
  std::string text;
};
// One more than the bytes kept: readWords passes 29 to utf8Prefix, which leaves room for an end
// mark in a store of 30.
constexpr std::size_t kWordCapacity = 30;
// The order is fixed, because memoryStatusText picks the words by index 0, 1 and 2.
Word words[] = {{"Records", "Records", {}}, {"Rate", "Rate", {}}, {"Unit", "Unit", {}}};

void readWords(IniText ini) {
  constexpr const char* kSection = "Others";
  const bool any = Ini_NumberOfItems(ini, kSection) > 0;
  for (Word& w : words) {
    const char* value = nullptr;
    if (any && Ini_GetPointerToRawString(ini, kSection, w.key, &value) == 1 && value != nullptr)
      w.text = utf8Prefix(value, kWordCapacity - 1);
  }
}

}  // namespace

void loadDownloadTexts() {
  // Both resets come before the early returns, so a load that fails, or a second load, leaves
  // English and nothing of the language loaded before.
  texts().clear();
  for (Word& w : words) w.text = w.english;
  if (langFilePath[0] == '\0') return;
  IniText ini = Ini_New(0);
  if (ini == nullptr) return;
  if (Ini_ReadFromFile(ini, langFilePath) == 0) {
    const int count = Ini_NumberOfItems(ini, "Download");
    // Items are numbered from 1, so the last one is `count` itself.
    for (int i = 1; i <= count; ++i) {
      std::string tag;
      const char* value = nullptr;
      if (Ini_NthItemName(ini, "Download", i, tag) == 1 &&
          Ini_GetPointerToRawString(ini, "Download", tag, &value) == 1 && value != nullptr)
        texts()[tag] = value;
    }
    readWords(ini);
  }
  // The texts were copied into std::string above, so nothing kept here points into `ini` once it
  // is disposed of.
  Ini_Dispose(ini);
}

void loadDownloadLanguage() {
  localInit();
  // What "local.ini" lacks leaves the defaults; the downloader's own messages say what failed.
  readLocalSettings();
  // Must come after the settings are read and before the texts are loaded, since loadDownloadTexts
  // opens whatever langFilePath holds by then.
  findLanguageFile();
  loadDownloadTexts();
}

std::string memoryStatusText(int values, int sampleRate, char unit) {
  return memoryStatusLine(values, sampleRate, unit, words[0].text.c_str(), words[1].text.c_str(),
                          words[2].text.c_str());
}

std::string downloadText(const char* key, const char* english, const std::vector<std::string>& args) {
  const auto it = texts().find(key);
  // A key with an empty value counts as missing and gives the English text.
  const std::string& pattern = it != texts().end() && !it->second.empty() ? it->second : std::string(english);
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // One digit only: "%12" is %1 followed by a "2". "%1 of %2" with {"3", "10"} gives "3 of 10".
    // A placeholder without an argument is dropped, any other "%" stays, and inserted arguments
    // are not searched for placeholders.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < args.size()) out += args[n];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}
