#pragma once
// Whole-file reading and all-or-nothing replacement of a file.

#include <string>
#include <string_view>

namespace ini_detail {

// false when the path cannot be opened or read, or names a directory.
bool readWholeFile(const std::string& path, std::string& content);

// Writes `content` to a new file beside `path` and renames it over `path`, so that a
// reader sees either the old file or the complete new one. On failure the old file is left
// as it was and the new one is removed.
bool replaceFile(const std::string& path, std::string_view content);

}  // namespace ini_detail
