#pragma once
// What the user did with a logger, its records and its files goes into the archive's chain of
// events: settings sent, the clock set, a file saved or loaded, a report written...

#include <string>

#include "archive/archive.h"

// Stores `event` off the window's thread; a failure is said on the status line.
void noteArchiveEvent(ArchiveEvent event);

// Stores the event for the records shown (their logger and digest).
void archiveRecordsEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& path);
