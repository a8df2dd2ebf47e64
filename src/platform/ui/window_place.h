// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a window goes on the screens there are now: a place saved on a monitor that is gone,
// or larger than the screen it lands on, comes back whole onto a screen.

#include <vector>

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// `window` moved (and shrunk where needed) into the usable area of the screen it overlaps
// most, or of the first screen (the primary one) when it overlaps none. Without screens the
// window stays as it is.
ScreenRect placeOnScreens(const ScreenRect& window, const std::vector<ScreenRect>& screens);

// `window` (only its size counts) centred over `owner`, then brought whole onto a screen as
// placeOnScreens does: a window opened for another one shows up in front of it, never off
// the screen's edge.
ScreenRect centreOver(const ScreenRect& window, const ScreenRect& owner,
                      const std::vector<ScreenRect>& screens);

// The usable areas of the screens there are now, the primary screen first.
std::vector<ScreenRect> ScreenAreas();

// Centres a panel's window, frame included, over the window of `owner` (the main window) and
// keeps it whole inside the usable area of a screen. A window not shown yet takes the size it
// will show with first. Owner 0: centred on the primary screen.
int PlacePanelOver(int panel, int owner);
// Where a panel's window is on the desktop, frame included.
int GetPanelFrame(int panel, ScreenRect& frame);
