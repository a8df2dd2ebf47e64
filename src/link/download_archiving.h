#pragma once
// Every download the monitor ends (complete, stopped or ended early) goes into the archive as
// it ends, before anything else can lose it.

#include <string>

#include "protocol/logger_link.h"

// Stores the records shown as a download of the logger that sent them. "" when they were
// stored; otherwise what the status line says (stored locally until the server answers, or
// not stored and why).
std::string archiveEndedDownload(DownloadOutcome outcome);
