// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The monitor's archive work off the window's thread. A thread of its own opens the archive
// (once, for as long as local.ini names the same one) and runs the jobs in the order they were
// asked; what a job found comes back to the asking thread through its Qt event loop. A slow
// disk or a server that does not answer never holds up the window.

#include <functional>
#include <string>

#include "archive/archive.h"

// What runs on the asking thread after a job; may be empty.
using ArchiveReply = std::function<void()>;
// A job gets the archive `settings` name, or null and why it could not be opened.
using ArchiveJob = std::function<ArchiveReply(Archive* archive, const std::string& openError)>;

// Runs `job` on the archive thread (started on first use) and its reply on this thread later.
void runOnArchiveThread(const ArchiveSettings& settings, ArchiveJob job);

// Waits until every job asked so far has run, then runs their replies here. The monitor calls
// it before it quits, so that nothing asked is lost; tests call it to see what a job did.
void finishArchiveWork();

// Finishes the work, closes the archive and ends the thread (it starts again when asked).
void stopArchiveThread();
