// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's axis-scaling pop-up menu bar: menu 2 and its items.

namespace scalemenu {
constexpr int kMenu = 2;
constexpr int kTemp = 3;
constexpr int kTemp2 = 4;
constexpr int kAll = 5;
}  // namespace scalemenu

namespace scalemenu {
constexpr const char* kCallbacks[] = {"mXAxisScalTempCallback", "mXAxisScalTemp2Callback",
                                      "mXAxisScalAllCallback"};
}  // namespace scalemenu
