#include "download/download_texts.h"

#include <map>
#include <memory>

#include "i18n/local_settings.h"
#include "i18n/local_windows.h"
#include "platform/ini/ini.h"
#include "platform/ui/dialogs.h"

namespace {
std::map<std::string, std::string>& texts() {
  static std::map<std::string, std::string> loaded;
  return loaded;
}
}  // namespace

void loadDownloadTexts() {
  texts().clear();
  if (langFilePath[0] == '\0') return;
  IniText ini = Ini_New(0);
  if (ini == nullptr) return;
  if (Ini_ReadFromFile(ini, langFilePath) == 0) {
    const int count = Ini_NumberOfItems(ini, "Download");
    for (int i = 1; i <= count; ++i) {
      std::string tag;
      const char* value = nullptr;
      if (Ini_NthItemName(ini, "Download", i, tag) == 1 &&
          Ini_GetPointerToRawString(ini, "Download", tag, &value) == 1 && value != nullptr)
        texts()[tag] = value;
    }
  }
  Ini_Dispose(ini);
}

void loadDownloadLanguage() {
  // No window: a localisation error pop-up is recorded, not shown.
  SetDialogProvider(std::make_shared<ScriptedDialogs>());
  localInit();
  localized();
  findLanguageFile();
  loadDownloadTexts();
}

std::string downloadText(const char* key, const char* english, const std::vector<std::string>& args) {
  const auto it = texts().find(key);
  const std::string& pattern = it != texts().end() && !it->second.empty() ? it->second : std::string(english);
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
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
