// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command lines to the logger: one letter, space-separated arguments, one CR.

#include <string>

// The command `code` formatted from the logger parameters the user set; empty when the model
// has no form of it. The clock and settings commands convert their clock values in place for a
// logger that counts within three-year blocks.
std::string commandText(char code);
