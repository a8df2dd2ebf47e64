// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user did with the records shown and their files goes into the archive's chain of
// events: a file saved or loaded, a report written. (What the logger acknowledged of its
// configuration is noted by the link: link/config_events.h.)

#include <string>

#include "archive/archive.h"

// Stores the event for the records shown (their logger and digest).
void archiveRecordsEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& path);
