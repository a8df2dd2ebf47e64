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

// The usable areas of the screens there are now, the primary screen first.
std::vector<ScreenRect> ScreenAreas();
