// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data file of the record set, and the display form of a path.

#include <string>

// The path of the data file last loaded (or chosen), shown by the statistics caption and the report.
inline std::string fileName;

// The display form of a path: whole when shorter than 37 characters, else shortened around
// its file name to at most 36 characters (counted in characters, never cutting one).
std::string FileNamePrintOut(const std::string& path);
