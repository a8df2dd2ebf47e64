// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text helpers shared by the layers above.

#include <cstddef>
#include <string>
#include <string_view>

// Copies `source` into `target`, which holds `capacity` bytes with its terminating zero.
// A text longer than the target is cut at a UTF-8 character boundary; the result is always
// terminated. Returns the number of bytes copied (without the zero).
std::size_t copyTextCut(char* target, std::size_t capacity, std::string_view source);

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

// Case-insensitive comparison of ASCII letters (other bytes compared as they are).
bool equalsNoCase(std::string_view a, std::string_view b);

// printf-style formatting into a std::string. Numbers are written as in the "C" locale (a
// decimal point, no grouping), whatever locale the desktop has given the C library.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The decimal number `text` begins with: an optional sign, digits with an optional decimal
// point, and an optional exponent ("e", an optional sign, digits). Hexadecimal, infinities and
// NaN are no numbers, nor is a number beyond the range of double. Returns the number of
// characters it takes (0 when `text` begins with no number, and `value` is then 0).
std::size_t leadingDecimal(std::string_view text, double& value);
// True when the whole of `text` is one such number.
bool parseDecimal(std::string_view text, double& value);
