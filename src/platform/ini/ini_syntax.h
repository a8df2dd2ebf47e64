// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning file text into an IniFile and back.

#include <string>
#include <string_view>

#include "platform/ini/ini_store.h"

namespace ini_detail {

// Adds what `text` holds to `ini`. Never fails: a line it cannot use is skipped.
void parseIniText(std::string_view text, IniFile& ini);
std::string formatIniText(const IniFile& ini);

// Whether a section name, tag or value can be written so that reading gives it back.
bool isWritableSectionName(std::string_view name);
bool isWritableTag(std::string_view tag);
bool isWritableValue(std::string_view value);

}  // namespace ini_detail
