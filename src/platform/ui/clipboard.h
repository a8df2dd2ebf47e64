// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's clipboard, as plain UTF-8 text.

#include <string>

void SetClipboardText(const std::string& text);
// The clipboard's text; empty when it holds none.
std::string GetClipboardText();
