// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the words of a command line or of a values file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loggersim {

// Words separated by blanks or tabs.
std::vector<std::string> splitWords(std::string_view line);
// A whole decimal number within [min, max], written in full; nothing otherwise.
std::optional<long> wholeNumber(const std::string& text, long min, long max);

}  // namespace loggersim
