#pragma once
// What the user did with the records shown goes into the archive's chain of events: a file
// saved or loaded, a report written.

#include <string>

#include "archive/archive.h"

// Stores the event for the records shown (their logger and digest); a failure is said on the
// status line.
void archiveRecordsEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& path);
