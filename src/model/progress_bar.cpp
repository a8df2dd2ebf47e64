// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/progress_bar.h"

#include "core/more_texts.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/console/console.h"
#include "platform/text/text.h"
#include "platform/ui/ui.h"

namespace {

// When the bar was last painted at once (steady milliseconds); a new task starts afresh.
long long lastPaint = 0;

}  // namespace

// Drives the progress bar control of the main window and supplies two text helpers, one filling
// named placeholders and one formatting durations. The control's visible attribute doubles as the
// record of whether the bar is in use: showProgress() labels and reveals a hidden bar, and
// hideProgress() acts only on a visible one. The time of the last immediate paint is kept between
// calls so that such paints can be spaced out.
void showProgress(int done, int total, const std::string& text, bool paintNow) {
  // The total is raised to at least 1 before done is clamped against it, so 12 of 10 shows as 10
  // of 10 and 5 of 0 as 1 of 1.
  if (total < 1) total = 1;
  if (done > total) done = total;
  if (done < 0) done = 0;
  constexpr int kBar = mainctl::kProgress;
  int shown = 0;
  GetCtrlAttribute(idMonitor, kBar, ATTR_VISIBLE, shown);
  if (!shown) SetCtrlAttribute(idMonitor, kBar, ATTR_LABEL_TEXT, moreText("ProgressName", "Progress"));
  SetCtrlAttribute(idMonitor, kBar, ATTR_MAX_VALUE, total);
  SetCtrlVal(idMonitor, kBar, done);
  SetCtrlAttribute(idMonitor, kBar, ATTR_PROGRESS_TEXT, text);
  if (!shown) SetCtrlAttribute(idMonitor, kBar, ATTR_VISIBLE, 1);
  if (!paintNow) return;
  // The bar is painted when it appears, then at most every kProgressPaintMs: a paint costs
  // as much as reading a few hundred records.
  const long long now = SteadyMilliseconds();
  // The visibility was read before this call revealed the bar, so a bar that has just appeared
  // skips the time check.
  if (shown && now - lastPaint < kProgressPaintMs) return;
  RefreshCtrlNow(idMonitor, kBar);
  lastPaint = now;
}

void hideProgress() {
  int shown = 0;
  GetCtrlAttribute(idMonitor, mainctl::kProgress, ATTR_VISIBLE, shown);
  if (!shown) return;
  SetCtrlAttribute(idMonitor, mainctl::kProgress, ATTR_VISIBLE, 0);
}

std::string fillIn(std::string pattern, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t at = 0;
  while (at < pattern.size()) {
    bool replaced = false;
    if (pattern[at] == '{') {
      for (const auto& [name, value] : values) {
        const std::string token = "{" + name + "}";
        if (pattern.compare(at, token.size(), token) == 0) {
          out += value;
          // Moving past the token in the pattern means the inserted value is not scanned again: a
          // value that itself contains a placeholder stays as written.
          at += token.size();
          replaced = true;
          break;
        }
      }
    }
    // A brace that starts no known name is copied like any other character, so unknown
    // placeholders remain visible in the result.
    if (!replaced) out += pattern[at++];
  }
  return out;
}

std::string durationText(long long seconds) {
  if (seconds < 0) seconds = 0;
  // For example, 3725 seconds split into 1, 2 and 5 and give "1:02:05", while 65 seconds give
  // "1:05".
  const long long h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  return h > 0 ? format("%lld:%02lld:%02lld", h, m, s) : format("%lld:%02lld", m, s);
}
