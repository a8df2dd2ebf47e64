// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/download_progress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/more_texts.h"
#include "model/device_table.h"
#include "model/logger_status.h"
#include "model/program_state.h"
#include "model/progress_bar.h"
#include "model/records.h"

namespace {

struct Progress {
  int shownAt = -1;         // records shown on the bar so far; -1 before it appears
  int counted = 0;          // record lines measured
  long long lineBytes = 0;  // their bytes
};
Progress progress;
// The bar's count is part of the program's state.
const bool progressOwned = ownState([] { progress = {}; });

// Before the first record a line is guessed: "d", a blank and up to five characters a value, CR.
double guessedLineBytes() { return 3.0 + 6.0 * std::max(1, loggerDataNum(currDeviceId)); }

void show(int done) {
  const int total = std::max(expectedRecords(), done);
  const double perLine =
      progress.counted > 0 ? static_cast<double>(progress.lineBytes) / progress.counted : guessedLineBytes();
  const long long left = secondsLeft(total - done, perLine, linkState.baudRate);
  const std::string text = fillIn(
      moreText("DownloadProgress", "{done} of {total} records, about {left} left"),
      {{"done", std::to_string(done)}, {"total", std::to_string(total)}, {"left", durationText(left)}});
  showProgress(done, total, text);
  progress.shownAt = done;
}

}  // namespace

int expectedRecords() { return std::clamp(recordsInValues(replyFields.eLength), 0, loggedData.capacity); }

long long secondsLeft(int records, double lineBytes, int baudRate) {
  if (records <= 0) return 0;
  const double bytesPerSecond = std::max(1, baudRate) / 10.0;
  return static_cast<long long>(std::ceil(records * lineBytes / bytesPerSecond));
}

void downloadProgressStart() {
  progress = {};
  hideProgress();
}

void downloadProgressAsked() { show(0); }

void downloadProgressRecord(int lineBytes) {
  ++progress.counted;
  progress.lineBytes += std::max(0, lineBytes);
  const int done = loggedData.loggedLength;
  const int expected = expectedRecords();
  // About a hundred steps a download: a bar redrawn for every record would slow a fast one.
  // The last announced record is shown whatever the step. Records past the announced ones
  // (a logger that sends more, or announced none) step by a hundredth of the store, so that
  // they too make at most about a hundred steps.
  const int step = std::max(1, (done <= expected ? expected : loggedData.capacity) / 100);
  if (progress.shownAt >= 0 && done - progress.shownAt < step && done != expected) return;
  if (done == progress.shownAt) return;
  show(done);
}

void downloadProgressEnd() {
  progress = {};
  hideProgress();
}
