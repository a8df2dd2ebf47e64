// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a loaded data file holds the records of an archived download.

#include <string>

#include "core/records_view.h"

class ArchiveDb;

// What the status line says of the records of a loaded file: they match an archived download
// ("... matches the download of ROOM1 on 2026-12-01 08:14 by anna"), are not in the archive,
// or differ from the archived download of the same logger and first record (`differs`). ""
// when the archive cannot be read or the file names no logger.
std::string archiveCheckOfFile(ArchiveDb& archive, const RecordsView& records, bool& differs);

// Checks the records shown, just loaded from `path` and naming logger `id`, against the
// archive and notes their loading in its chain, off the window's thread. The status line says
// the outcome when it is known, if those records are still shown; records that differ from
// their archived download are marked not verified.
void checkLoadedFile(const std::string& id, const std::string& path);
