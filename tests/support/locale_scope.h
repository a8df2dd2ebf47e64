// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Switches the C library to a named locale for the life of the object, as creating the
// application does with the desktop's locale, and back again afterwards.

#include <clocale>
#include <cstring>
#include <string>

class LocaleScope {
 public:
  explicit LocaleScope(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    const char* set = std::setlocale(LC_ALL, name);
    // Only a locale whose decimal sign is not a point shows what these tests look for.
    active_ = set != nullptr && std::strcmp(std::localeconv()->decimal_point, ".") != 0;
  }
  ~LocaleScope() { std::setlocale(LC_ALL, previous_.c_str()); }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

// The locales with a decimal comma that ./scripts/install-deps generates.
inline constexpr const char* kCommaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8"};
