#pragma once
// Whether a loaded data file holds the records of an archived download.

#include <string>

#include "core/records_view.h"

// What the status line says of the records of a loaded file: they match an archived download
// ("... matches the download of ROOM1 on 2026-12-01 08:14 by anna"), are not in the archive,
// or differ from the archived download of the same logger and first record. "" when the
// archive cannot be read or the file names no logger.
std::string archiveCheckOfFile(const RecordsView& records);
