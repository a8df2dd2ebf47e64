// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ini.h"

#include <charconv>
#include <limits>
#include <new>
#include <string_view>

#include "platform/ini/ini_file_io.h"
#include "platform/ini/ini_store.h"
#include "platform/ini/ini_syntax.h"
#include "platform/text/text.h"

using ini_detail::Item;
using ini_detail::Section;
using ini_detail::trimmed;

namespace {

// A null handle and a missing section both give nullptr, so the lookups built on this need no
// handle check of their own. The name is trimmed here; letter case is settled inside find.
const Section* findSection(IniText handle, std::string_view section) {
  return handle ? handle->sections.find(trimmed(section)) : nullptr;
}

const Item* findItem(IniText handle, std::string_view section, std::string_view tag) {
  const Section* s = findSection(handle, section);
  return s ? s->items.find(trimmed(tag)) : nullptr;
}

// Succeeds only when the whole trimmed text is one number: "+7" gives 7, while "" and "+" are
// refused.
bool parseInt(std::string_view text, int& value) {
  text = trimmed(text);
  // from_chars takes a minus sign but no plus sign; "+-5" must stay wrong.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12abc" converts to 12 but stops at the "a", so end falls short of the text's end; 2147483648
  // sets the error instead, being one above a 32-bit int.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A decimal number with a decimal point whatever the locale, or one of the infinities
// "Inf", "+Inf" and "-Inf" (letters in any case). Hexadecimal, NaN, "Infinity" and numbers
// beyond the range of double are refused.
bool parseDouble(std::string_view text, double& value) {
  text = trimmed(text);
  std::string_view magnitude = text;
  if (!magnitude.empty() && (magnitude.front() == '+' || magnitude.front() == '-'))
    magnitude.remove_prefix(1);
  if (equalsNoCase(magnitude, "Inf")) {
    // Reading front() is sound here: the magnitude matched "Inf", so text has at least three
    // characters. "-inf" gives minus infinity, "inf" and "+inf" plus infinity.
    value = text.front() == '-' ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity();
    return true;
  }
  return parseDecimal(text, value);
}

// The shared path of the three Ini_Put functions. The text is checked before the handle is
// touched, so a refused put does not leave a newly made section behind.
int putText(IniText handle, std::string_view section, std::string_view tag, std::string_view value) {
  if (!handle) return INI_ERR_OUT_OF_MEMORY;
  if (!ini_detail::isWritableSectionName(section) || !ini_detail::isWritableTag(tag) ||
      !ini_detail::isWritableValue(value)) {
    return INI_ERR_INVALID_TEXT;
  }
  try {
    Section& s = handle->sectionNamed(trimmed(section));
    if (Item* existing = s.items.find(trimmed(tag))) {
      // Only the value changes: the item keeps its place and the spelling of its tag. The
      // assignment may move the characters, which ends pointers given out by
      // Ini_GetPointerToRawString.
      existing->value = value;
    } else {
      handle->addItemIfNew(s, trimmed(tag), value);
    }
  } catch (const std::bad_alloc&) {
    return INI_ERR_OUT_OF_MEMORY;
  }
  return 0;
}

}  // namespace

// Gives nullptr when memory runs out. Reads, writes and puts answer such a handle with
// INI_ERR_OUT_OF_MEMORY, and lookups find nothing in it.
IniText Ini_New(int automaticSorting) {
  IniText handle = new (std::nothrow) IniFile;
  if (handle) handle->automaticSorting = automaticSorting != 0;
  return handle;
}

// Deleting a null handle does nothing. Sections, items and the raw strings handed out go with the
// handle.
void Ini_Dispose(IniText handle) { delete handle; }

int Ini_ReadFromFile(IniText handle, const std::string& path) {
  if (!handle) return INI_ERR_OUT_OF_MEMORY;
  try {
    std::string content;
    if (!ini_detail::readWholeFile(path, content)) return INI_ERR_CANNOT_OPEN_FILE;
    // Parse into a fresh object so that a failure part way leaves the handle as it was.
    IniFile fresh;
    // Must be set before parsing, because each element's place is chosen at the moment it is
    // added.
    fresh.automaticSorting = handle->automaticSorting;
    ini_detail::parseIniText(content, fresh);
    // The old sections are destroyed here, and with them every raw string pointer taken from this
    // handle.
    handle->sections = std::move(fresh.sections);
  } catch (const std::bad_alloc&) {
    return INI_ERR_OUT_OF_MEMORY;
  }
  return 0;
}

int Ini_WriteToFile(IniText handle, const std::string& path) {
  if (!handle) return INI_ERR_OUT_OF_MEMORY;
  try {
    // The full text is built in memory before replaceFile starts, so running out of memory while
    // formatting leaves the target alone.
    return ini_detail::replaceFile(path, ini_detail::formatIniText(*handle)) ? 0 : INI_ERR_CANNOT_WRITE_FILE;
  } catch (const std::bad_alloc&) {
    return INI_ERR_OUT_OF_MEMORY;
  }
}

int Ini_NumberOfSections(IniText handle) { return handle ? static_cast<int>(handle->sections.size()) : 0; }

int Ini_NumberOfItems(IniText handle, const std::string& section) {
  const Section* s = findSection(handle, section);
  return s ? static_cast<int>(s->items.size()) : 0;
}

int Ini_SectionExists(IniText handle, const std::string& section) {
  return findSection(handle, section) ? 1 : 0;
}

int Ini_ItemExists(IniText handle, const std::string& section, const std::string& tag) {
  return findItem(handle, section, tag) ? 1 : 0;
}

int Ini_NthSectionName(IniText handle, int n, std::string& name) {
  // The lower bound matters for n = 0: it would pass the size test, and subtracting 1 would then
  // wrap to a huge index. With three sections, n = 3 reads index 2 and n = 4 returns 0 with `name`
  // untouched.
  if (!handle || n < 1 || static_cast<std::size_t>(n) > handle->sections.size()) return 0;
  name = handle->sections.at(static_cast<std::size_t>(n) - 1).name;
  return 1;
}

int Ini_NthItemName(IniText handle, const std::string& section, int n, std::string& tag) {
  const Section* s = findSection(handle, section);
  if (!s || n < 1 || static_cast<std::size_t>(n) > s->items.size()) return 0;
  tag = s->items.at(static_cast<std::size_t>(n) - 1).name;
  return 1;
}

int Ini_GetPointerToRawString(IniText handle, const std::string& section, const std::string& tag,
                              const char** text) {
  const Item* item = findItem(handle, section, tag);
  // Hands out the item's own buffer, not a copy, so the caller must not free it. A null `text`
  // turns the call into a plain existence test.
  if (text) *text = item ? item->value.c_str() : nullptr;
  return item ? 1 : 0;
}

int Ini_GetInt(IniText handle, const std::string& section, const std::string& tag, int* value) {
  const Item* item = findItem(handle, section, tag);
  if (!item) return 0;
  int converted = 0;
  // The conversion goes into a local first, so a bad number leaves the caller's variable as it
  // was. A null `value` only asks whether the item holds a valid integer.
  if (!parseInt(item->value, converted)) return INI_ERR_INVALID_INTEGER;
  if (value) *value = converted;
  return 1;
}

int Ini_GetDouble(IniText handle, const std::string& section, const std::string& tag, double* value) {
  const Item* item = findItem(handle, section, tag);
  if (!item) return 0;
  double converted = 0.0;
  if (!parseDouble(item->value, converted)) return INI_ERR_INVALID_DOUBLE;
  if (value) *value = converted;
  return 1;
}

int Ini_PutInt(IniText handle, const std::string& section, const std::string& tag, int value) {
  // Sixteen characters hold the longest 32-bit int, "-2147483648" with 11, so to_chars has room.
  // It writes no closing NUL, hence the view built from the end pointer.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return putText(handle, section, tag, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

int Ini_PutDouble(IniText handle, const std::string& section, const std::string& tag, double value) {
  // Sixteen significant digits as "%.16g" gives them, but free of the locale's decimal sign.
  char digits[32];
  // 0.1 + 0.2 is stored as "0.3", as the difference shows only in the seventeenth digit, so a
  // double may not read back bit for bit. Infinity becomes "inf", which Ini_GetDouble accepts; NaN
  // becomes "nan", which it refuses.
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16).ptr;
  return putText(handle, section, tag, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

int Ini_PutRawString(IniText handle, const std::string& section, const std::string& tag,
                     const std::string& value) {
  // The value is stored untrimmed; blanks at its ends are kept.
  return putText(handle, section, tag, value);
}

int Ini_RemoveSection(IniText handle, const std::string& section) {
  // A null handle counts as a missing section and gives 0.
  return handle && handle->sections.remove(trimmed(section)) ? 1 : 0;
}
