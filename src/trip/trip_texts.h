// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts of the trip layer put together from the language file's patterns.

#include <initializer_list>
#include <string>
#include <utility>

namespace trip_texts {

// Each "{name}" of `pattern` replaced by its value.
std::string fillIn(std::string pattern, std::initializer_list<std::pair<const char*, std::string>> values);

// A number as it is written for the user: the shortest text that reads back as it, with ".".
std::string numberText(double value);

}  // namespace trip_texts
