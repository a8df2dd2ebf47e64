// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-memory form of an INI file: sections holding items, each list kept twice, once in
// the order the file shows it and once sorted by name for lookups.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ini_detail {

// Section and tag names compare byte-wise with ASCII letters folded to small letters, so
// the order does not depend on the user's locale and "TEMP2_HI" sorts before "TEMP_HI".
bool nameLess(std::string_view a, std::string_view b);
bool isBlank(char c);
std::string_view trimmed(std::string_view text);

// Items and sections are allocated one by one and never move, so that a pointer handed out
// to a stored value stays valid while other items come and go. The two orders are lists of
// plain pointers, cheap to insert into.
template <class T>
class NamedList {
 public:
  T* find(std::string_view name) const;
  // The caller has made sure that no element of that name exists.
  T& add(std::unique_ptr<T> element, bool sorted);
  bool remove(std::string_view name);
  std::size_t size() const { return inOrder_.size(); }
  T& at(std::size_t index) const { return *inOrder_[index]; }
  auto begin() const { return inOrder_.begin(); }
  auto end() const { return inOrder_.end(); }

 private:
  typename std::vector<T*>::const_iterator lowerBound(std::string_view name) const;

  std::vector<std::unique_ptr<T>> owned_;
  std::vector<T*> inOrder_;  // the order of the file, or sorted by name with automatic sorting
  std::vector<T*> byName_;
};

struct Item {
  std::string name;  // the tag
  std::string value;
};

struct Section {
  std::string name;
  NamedList<Item> items;
};

extern template class NamedList<Item>;
extern template class NamedList<Section>;

}  // namespace ini_detail

struct IniFile {
  bool automaticSorting = true;
  ini_detail::NamedList<ini_detail::Section> sections;

  // Returns the section, creating it in its place when it is missing.
  ini_detail::Section& sectionNamed(std::string_view name);
  // Adds the item unless the section already has one of that tag; the earlier one stays.
  void addItemIfNew(ini_detail::Section& section, std::string_view tag, std::string_view value);
};
