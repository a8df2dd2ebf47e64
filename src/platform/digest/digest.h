// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Digests of bytes.

#include <string>
#include <string_view>

// SHA-256 of `data` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);
