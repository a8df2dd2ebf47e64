// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reading and all-or-nothing replacement of a file.

#include <string>
#include <string_view>

namespace ini_detail {

// false when the path cannot be opened or read, or names a directory.
bool readWholeFile(const std::string& path, std::string& content);

// Writes `content` to what `path` names. Links are followed (chains too) to the file they
// name; a regular file there, or none yet, gets a new file written beside it and renamed over
// it, so that a reader sees either the old file or the complete new one, with the old one's
// owner and permissions; the links stay as they were. On failure the old file is left as it
// was and the new one is removed. A character device or a fifo (the null device, a terminal,
// standard output) is written where it is and never replaced. A folder, a block device, a
// socket and a loop of links are refused.
bool replaceFile(const std::string& path, std::string_view content);

}  // namespace ini_detail
