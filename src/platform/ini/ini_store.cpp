// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ini_store.h"

#include <algorithm>
#include <array>

namespace ini_detail {

namespace {

// Each byte with ASCII capitals turned into small letters. A table rather than a test per
// byte: names are compared on every lookup, and the language file is read item by item.
constexpr auto foldTable = [] {
  // Indexed by byte value: "T" (84) maps to 116, "t"; bytes from 128 up map to themselves.
  std::array<unsigned char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
  return table;
}();

}  // namespace

// Two names are equal when neither is less than the other; the lookups below rely on that.
bool nameLess(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Without the cast, a byte above 127 would be a negative index where char is signed.
    const unsigned char x = foldTable[static_cast<unsigned char>(a[i])];
    const unsigned char y = foldTable[static_cast<unsigned char>(b[i])];
    // "TEMP2_HI" and "TEMP_HI" first differ at index 4, where "2" (50) is below "_" (95).
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Returns a view into the caller's bytes, so it lives no longer than they do. Text of blanks alone
// comes back empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

template <class T>
typename std::vector<T*>::const_iterator NamedList<T>::lowerBound(std::string_view name) const {
  return std::lower_bound(byName_.begin(), byName_.end(), name, [](const T* element, std::string_view key) {
    return nameLess(element->name, key);
  });
}

template <class T>
T* NamedList<T>::find(std::string_view name) const {
  const auto it = lowerBound(name);
  // The element found is not less than `name`, so one reversed test settles equality. Searching
  // "temp" among ALARM and TEMP2 lands on TEMP2, and "temp" is less than that, so nothing matches.
  if (it == byName_.end() || nameLess(name, (*it)->name)) return nullptr;
  return *it;
}

template <class T>
T& NamedList<T>::add(std::unique_ptr<T> element, bool sorted) {
  // Make room in all three lists first, so that running out of memory leaves them alike.
  for (auto* list : {&inOrder_, &byName_}) {
    // Doubling (8, 16, 32) keeps repeated adds from reallocating each time.
    if (list->size() == list->capacity()) list->reserve(std::max<std::size_t>(8, list->size() * 2));
  }
  if (owned_.size() == owned_.capacity()) owned_.reserve(std::max<std::size_t>(8, owned_.size() * 2));

  T* raw = element.get();
  owned_.push_back(std::move(element));
  const auto byNamePosition = byName_.insert(lowerBound(raw->name), raw);
  if (sorted) {
    // The same offset fits both lists only while they hold the same sequence, so `sorted` must not
    // change between adds to one list.
    inOrder_.insert(inOrder_.begin() + (byNamePosition - byName_.begin()), raw);
  } else {
    inOrder_.push_back(raw);
  }
  return *raw;
}

template <class T>
bool NamedList<T>::remove(std::string_view name) {
  const auto it = lowerBound(name);
  if (it == byName_.end() || nameLess(name, (*it)->name)) return false;
  T* raw = *it;
  byName_.erase(it);
  // A linear search, since this list may be in file order. The owner is erased last because that
  // destroys the element.
  inOrder_.erase(std::find(inOrder_.begin(), inOrder_.end(), raw));
  owned_.erase(std::find_if(owned_.begin(), owned_.end(),
                            [raw](const std::unique_ptr<T>& e) { return e.get() == raw; }));
  return true;
}

// The template bodies are in this file, so another element type needs its own instantiation here.
template class NamedList<Item>;
template class NamedList<Section>;

}  // namespace ini_detail

using ini_detail::Item;
using ini_detail::Section;

// An existing section keeps its first spelling. The name is stored as given, so callers trim it
// beforehand.
Section& IniFile::sectionNamed(std::string_view name) {
  if (Section* existing = sections.find(name)) return *existing;
  auto section = std::make_unique<Section>();
  section->name = name;
  return sections.add(std::move(section), automaticSorting);
}

void IniFile::addItemIfNew(Section& section, std::string_view tag, std::string_view value) {
  // This test also meets the condition of add, which does not check for duplicates.
  if (section.items.find(tag)) return;
  auto item = std::make_unique<Item>();
  item->name = tag;
  item->value = value;
  section.items.add(std::move(item), automaticSorting);
}
