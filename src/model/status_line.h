// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's status line: the one place where progress and warnings are shown.

#include <string>

// Shows `text` in blue.
void sendUserMessage(const std::string& text);
// Shows `text` in red.
void sendWarnMessage(const std::string& text);
