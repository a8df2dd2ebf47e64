#pragma once
// The downloader's messages, from section [Download] of the language file, with an English
// default where the file has no key. Placeholders: %1, %2, ... in order.

#include <string>
#include <vector>

// Reads section [Download] of the language file named by "local.ini" (langFilePath).
void loadDownloadTexts();
// Reads "local.ini" and then [Download] of the language file it names, for the texts of a run
// that does not identify (the help). What cannot be read leaves the English texts, silently.
void loadDownloadLanguage();
// The text of `key`, or `english` when the language file has none, with %1.. replaced.
std::string downloadText(const char* key, const char* english, const std::vector<std::string>& args = {});
