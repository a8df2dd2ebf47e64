// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every download the monitor ends (complete, stopped or ended early) goes into the archive as
// it ends, before anything else can lose it.

#include <string>

#include "protocol/logger_link.h"

// Stores a copy of the records shown as a download of the logger that sent them, off the
// window's thread. The status line says when they are kept locally until the server answers,
// or why they could not be stored.
void archiveEndedDownload(DownloadOutcome outcome);
