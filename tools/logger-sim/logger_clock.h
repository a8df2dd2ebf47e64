// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger's clock: seconds since 2000-01-01 00:00:00, no time zone. Firmware up to
// version 2.21 counts from the start of the current three-year block instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loggersim {

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Clock value of a date and time from 2000 to 2099; nothing for an invalid one.
std::optional<uint32_t> clockValue(const DateTime& when);
// "YYYY-MM-DD hh:mm:ss".
std::optional<uint32_t> parseClockText(std::string_view text);
DateTime splitClock(uint32_t value);
std::string clockText(uint32_t value);

// Start of the three-year block (2000, 2003, 2006, ...) that holds the value.
uint32_t blockStart(uint32_t value);
// The value as old firmware counts it.
inline uint32_t toBlockRelative(uint32_t value) { return value - blockStart(value); }
// A block-relative value as old firmware reads it: within its current block.
inline uint32_t fromBlockRelative(uint32_t relative, uint32_t now) { return blockStart(now) + relative; }

// Firmware versions up to 2.21 keep the three-year block clock.
bool usesBlockClock(std::string_view version);

}  // namespace loggersim
