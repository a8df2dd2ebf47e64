// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as an INI file, read from memory as reading a file reads it and written as writing
// one writes it, with or without automatic sorting. Reading must never go outside the text
// or its own buffers; every item read is found by its names, its numbers can be read, and
// the put calls would take its names and value; what is written reads back as the same
// sections and items in the same order, and writes the same text again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini/ini.h"
#include "platform/ini/ini_store.h"
#include "platform/ini/ini_syntax.h"

namespace {

// A property that does not hold is named before the fuzzer keeps the input.
#define check(holds) checkThat(holds, #holds)
void checkThat(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "does not hold: %s\n", what);
  std::abort();
}

// A handle holding `text` as Ini_ReadFromFile leaves it after reading a file of that text.
IniText readText(std::string_view text, int sorting) {
  IniText ini = Ini_New(sorting);
  check(ini != nullptr);
  ini_detail::parseIniText(text, *ini);
  return ini;
}

// The same sections with the same items and values, in the same order.
bool sameItems(IniText a, IniText b) {
  if (a->sections.size() != b->sections.size()) return false;
  for (std::size_t s = 0; s < a->sections.size(); ++s) {
    const ini_detail::Section& x = a->sections.at(s);
    const ini_detail::Section& y = b->sections.at(s);
    if (x.name != y.name || x.items.size() != y.items.size()) return false;
    for (std::size_t i = 0; i < x.items.size(); ++i) {
      if (x.items.at(i).name != y.items.at(i).name || x.items.at(i).value != y.items.at(i).value)
        return false;
    }
  }
  return true;
}

// Every item is found by its names through the lookups the program uses, its value is read
// as the numbers the program reads from it, and it could be stored again by the put calls:
// they refuse no name or value that reading gives. Names are unique in their section
// whatever their case, so the item found is the one named.
void lookUpEach(IniText ini) {
  for (const ini_detail::Section* section : ini->sections) {
    check(ini_detail::isWritableSectionName(section->name));
    for (const ini_detail::Item* item : section->items) {
      check(ini_detail::isWritableTag(item->name) && ini_detail::isWritableValue(item->value));
      int number = 0;
      double real = 0.0;
      check(Ini_GetInt(ini, section->name, item->name, &number) != 0);
      check(Ini_GetDouble(ini, section->name, item->name, &real) != 0);
    }
  }
}

void roundTrip(std::string_view text, int sorting) {
  IniText first = readText(text, sorting);
  lookUpEach(first);
  const std::string written = ini_detail::formatIniText(*first);

  IniText second = readText(written, sorting);
  check(sameItems(first, second));
  check(ini_detail::formatIniText(*second) == written);

  Ini_Dispose(first);
  Ini_Dispose(second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length picks the handle's order: as read, or sorted by name.
  roundTrip(std::string_view(reinterpret_cast<const char*>(data), size), static_cast<int>(size % 2));
  return 0;
}
