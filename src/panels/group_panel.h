// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file group comparison window's controls: eight slots A-H, each with a colour, a
// file button and a cursor readout.

namespace groupctl {
constexpr int kSlots = 8;
constexpr int kColorA = 2;  // colours of slots A-H: 2-9
constexpr int kFileA = 10;  // file buttons of slots A-H: 10-17
constexpr int kChart = 19;
constexpr int kCursorA = 20;  // readouts of slots A-H: 20-27
constexpr int kStatusLine = 28;
constexpr int kDisplaySection = 29;
constexpr int kOffset = 30;
constexpr int kRange = 31;
constexpr int kUserName = 35;

constexpr int colorOf(int slot) { return kColorA + slot; }
constexpr int fileOf(int slot) { return kFileA + slot; }
constexpr int cursorOf(int slot) { return kCursorA + slot; }

constexpr const char* kCallbacks[] = {
    "pMonitorsCallBack", "mMChartCallBack",       "sColorCallBack",
    "cFileCallBack",     "sMChartOffsetCallBack", "sMChartGainCallBack",
};
}  // namespace groupctl
