// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/window_place.h"

#include <algorithm>

namespace {

long long overlap(const ScreenRect& a, const ScreenRect& b) {
  using wide = long long;  // a place read from a file may sit near the end of int
  // The gap between the nearer far edge and the farther near edge; it turns negative when the two
  // lie apart.
  const wide w = std::min(wide{a.left} + a.width, wide{b.left} + b.width) - std::max(a.left, b.left);
  const wide h = std::min(wide{a.top} + a.height, wide{b.top} + b.height) - std::max(a.top, b.top);
  // Both extents are tested because two negative ones, say -10 and -20, would multiply to a
  // positive 200.
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

ScreenRect placeOnScreens(const ScreenRect& window, const std::vector<ScreenRect>& screens) {
  if (screens.empty()) return window;
  const ScreenRect* best = &screens.front();
  // Starting at 0 with a strict comparison leaves the first screen chosen when none overlaps, and
  // the earlier one on a tie.
  long long bestOverlap = 0;
  for (const ScreenRect& s : screens) {
    const long long o = overlap(window, s);
    if (o > bestOverlap) {
      bestOverlap = o;
      best = &s;
    }
  }
  const ScreenRect& s = *best;
  ScreenRect placed;
  placed.width = std::clamp(window.width, 1, std::max(1, s.width));
  placed.height = std::clamp(window.height, 1, std::max(1, s.height));
  // The size is settled first, so the upper bound cannot fall below the screen's left edge: an 800
  // wide window at 1500 on a screen from 0 to 1920 moves to 1120.
  placed.left = std::clamp(window.left, s.left, s.left + std::max(1, s.width) - placed.width);
  placed.top = std::clamp(window.top, s.top, s.top + std::max(1, s.height) - placed.height);
  return placed;
}

ScreenRect centreOver(const ScreenRect& window, const ScreenRect& owner,
                      const std::vector<ScreenRect>& screens) {
  using wide = long long;
  const ScreenRect centred{
      static_cast<int>(wide{owner.left} + (wide{owner.width} - window.width) / 2),
      static_cast<int>(wide{owner.top} + (wide{owner.height} - window.height) / 2),
      window.width,
      window.height,
  };
  return placeOnScreens(centred, screens);
}
