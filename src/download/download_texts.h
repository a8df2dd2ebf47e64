// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The downloader's messages, from section [Download] of the language file, with an English
// default where the file has no key. Placeholders: %1, %2, ... in order.

#include <string>
#include <vector>

// Reads section [Download] of the language file named by "local.ini" (langFilePath), and the
// words of the memory status line from its section [Others].
void loadDownloadTexts();
// Reads "local.ini" and then the texts of the language file it names. What cannot be read
// leaves the English texts, silently.
void loadDownloadLanguage();
// The text of `key`, or `english` when the language file has none, with %1.. replaced.
std::string downloadText(const char* key, const char* english, const std::vector<std::string>& args = {});
// The memory status line in the words of the language file, as the monitor shows it.
std::string memoryStatusText(int values, int sampleRate, char unit);
