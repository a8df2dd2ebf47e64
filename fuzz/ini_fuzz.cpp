// Any text as an INI file: as "local.ini", as the language file and as the port map. Reading
// must never go outside its buffers; what is read and written back must read back the same;
// and the program's own readers (regional settings, every window's captions, the port
// numbers) must take whatever the file holds.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/local_settings.h"
#include "i18n/local_windows.h"
#include "offscreen_program.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"
#include "platform/ui/ui.h"

namespace {

struct Item {
  std::string section, tag, value;
  bool operator==(const Item&) const = default;
};

// Every item with its value, and the numbers read from each as the program reads them.
std::vector<Item> itemsOf(IniText ini) {
  std::vector<Item> items;
  for (int s = 1; s <= Ini_NumberOfSections(ini); ++s) {
    std::string section;
    if (Ini_NthSectionName(ini, s, section) != 1) std::abort();
    for (int i = 1; i <= Ini_NumberOfItems(ini, section); ++i) {
      std::string tag;
      const char* value = nullptr;
      if (Ini_NthItemName(ini, section, i, tag) != 1) std::abort();
      if (Ini_GetPointerToRawString(ini, section, tag, &value) != 1 || value == nullptr) std::abort();
      int number = 0;
      double real = 0.0;
      Ini_GetInt(ini, section, tag, &number);
      Ini_GetDouble(ini, section, tag, &real);
      items.push_back({section, tag, value});
    }
  }
  return items;
}

// Reads `path`, writes what it read to `copy` and reads that back: the same items, in the
// same order, whether the handle sorts or not.
void roundTrip(const std::string& path, const std::string& copy, int sorting) {
  IniText first = Ini_New(sorting);
  IniText second = Ini_New(sorting);
  if (first == nullptr || second == nullptr) std::abort();
  if (Ini_ReadFromFile(first, path) != 0) std::abort();
  const std::vector<Item> read = itemsOf(first);
  if (Ini_WriteToFile(first, copy) == 0) {
    if (Ini_ReadFromFile(second, copy) != 0) std::abort();
    if (itemsOf(second) != read) std::abort();
  }
  Ini_Dispose(first);
  Ini_Dispose(second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = fuzz_support::startOffscreenProgram("ini_fuzz") || (std::abort(), false);
  (void)ready;
  const std::string folder = fuzz_support::programFolder;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"local.ini", "English.lng", "VelmoPorts.ini"}) {
    if (!ReplaceFileWhole(MakePathname(folder, name), text)) std::abort();
  }

  const std::string copy = MakePathname(folder, "copy.ini");
  roundTrip(MakePathname(folder, "local.ini"), copy, 0);
  roundTrip(MakePathname(folder, "local.ini"), copy, 1);

  localInit();
  localized();
  // The language file is the same text, whatever name the regional settings gave.
  saveString("English.lng", langFileName);
  localMainWindow();
  localLoggerSetWindow();
  localTempCaliWindow();
  localRhCaliWindow();
  localTableWindow();
  localStatisticWindow();
  localGroupFilesWindow();

  for (int port = 1; port <= kMaxComPort; ++port) (void)ComPortDevicePath(port);
  ProcessSystemEvents();  // what the widgets deferred, so that nothing piles up between runs
  return 0;
}
