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

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
