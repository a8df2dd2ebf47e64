// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data table window's controls.

namespace tablectl {
// Gives the ids that address the data table window's controls, and the callback names that the
// catalog lists beside them.
constexpr int kTable = 2;
constexpr int kProcessingSection = 3;
constexpr int kGo = 4;
constexpr int kChannel = 5;
constexpr int kColor = 6;
constexpr int kCondition = 7;
constexpr int kHigh = 8;
constexpr int kLow = 9;
constexpr int kErrCheck = 10;
constexpr int kCounterSection = 11;
constexpr int kUsage = 12;
constexpr int kCounter = 13;
// The ids jump from 13 to 16; keep the gap, because renumbering would make these names address
// other controls.
constexpr int kLowCheck = 16;
constexpr int kHighCheck = 17;
constexpr int kPrint = 18;
constexpr int kClose = 19;

constexpr const char* kCallbacks[] = {
    "pTableCallBack",        "sTableHiEnableCallback", "sTableLowEnableCallback", "sTableErrorEnableCallback",
    "cTableProcessCallBack", "cTablePrintCallBack",    "cTableExitCallBack",
};
}  // namespace tablectl
