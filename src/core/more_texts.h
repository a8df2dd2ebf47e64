// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts the monitor has grown beyond the string store: prompts, column titles and captions
// of the newer features. Each is looked up by key in the language file's [MoreTexts] section;
// a language file without the key (an older or a partial translation) gets the English text
// given at the call.

#include <string>

// The text of `key` in [MoreTexts] of the language file named by langFilePath, or
// `englishDefault` when the file, the section or the key is missing or the value is empty.
// The file is read once per language file path; the pointer stays valid until the next reset.
const char* moreText(const char* key, const char* englishDefault);

// Forgets the texts read (tests, and a language change, start over).
void resetMoreTexts();
