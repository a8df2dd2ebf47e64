// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The temperature and humidity calibration windows' controls.

namespace tempcalictl {
// Numbers the controls of the two calibration windows and lists the callback names of each. The
// same name carries different ids in the two namespaces, for example kSet is 6 in tempcalictl and
// 3 in rhcalictl, so an id must be paired with the handle of its own window.
constexpr int kD3 = 2;
constexpr int kD2 = 4;
constexpr int kD1 = 5;
constexpr int kSet = 6;
constexpr int kRecall = 7;
constexpr int kStep1 = 8;
constexpr int kStep2 = 9;
constexpr int kStep3 = 10;
constexpr int kSection = 11;
constexpr int kNote = 13;
constexpr int kClose = 14;

constexpr const char* kCallbacks[] = {
    "pTempCaliCallBack",
    "cOkTempCaliCallBack",
    "cRefreshTempCaliCallBack",
    "cTempCaliExitCallBack",
};
}  // namespace tempcalictl

namespace rhcalictl {
constexpr int kSet = 3;
constexpr int kRecall = 4;
constexpr int kZero = 5;
constexpr int kSpan = 6;
constexpr int kSection = 7;
constexpr int kClose = 8;

constexpr const char* kCallbacks[] = {
    "pRhCaliCallBack",
    "cOkRhCaliCallBack",
    "cRefreshRhCaliCallBack",
    "cRhCaliExitCallBack",
};
}  // namespace rhcalictl
