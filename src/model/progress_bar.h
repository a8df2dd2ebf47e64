// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress bar beside the status line: shown while a long task runs (a download, loading
// or saving a large file) and hidden when the task ends. The status line keeps its own texts.

#include <string>
#include <utility>
#include <vector>

// Shows the bar at `done` of `total` with `text` written in it. `paintNow` paints it at once,
// for a task that does not return to the event loop until it is over: when it appears, and
// then no more often than every kProgressPaintMs of wall time.
void showProgress(int done, int total, const std::string& text, bool paintNow = false);
constexpr long long kProgressPaintMs = 100;
// Hides the bar; it keeps its last value and text until it is shown again.
void hideProgress();

// `pattern` with each "{name}" of `values` replaced by its text. Patterns come from the
// language file, so they are filled in by name and never used as a format.
std::string fillIn(std::string pattern, const std::vector<std::pair<std::string, std::string>>& values);

// A duration as "m:ss", or "h:mm:ss" from one hour on; negative durations count as 0.
std::string durationText(long long seconds);
