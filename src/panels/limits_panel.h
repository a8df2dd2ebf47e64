// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The limits window's controls: per channel a caption and four fields (high limit, low limit,
// delay and allowance in minutes), the verdict, the excursion table and its commands.

namespace limitsctl {
constexpr int kChannelCount = 3;
constexpr int channelCaptionOf(int channel) { return 2 + channel; }
constexpr int highOf(int channel) { return 5 + channel; }
constexpr int lowOf(int channel) { return 8 + channel; }
constexpr int delayOf(int channel) { return 11 + channel; }
constexpr int allowanceOf(int channel) { return 14 + channel; }
constexpr int kHighCaption = 17;
constexpr int kLowCaption = 18;
constexpr int kDelayCaption = 19;
constexpr int kAllowanceCaption = 20;
constexpr int kVerdict = 21;
constexpr int kExcursions = 22;  // channel, limit, start, end, duration, peak, peak time
constexpr int kApply = 23;
constexpr int kReport = 24;
constexpr int kClose = 25;
constexpr int kShowExcursion = 26;
constexpr int kProfileNote = 27;
constexpr int kExcursionsCaption = 28;
constexpr int kChannelCaption = 29;
constexpr int kExcursionColumns = 7;

constexpr const char* kCallbacks[] = {
    "pLimitsCallBack",      "cLimitsApplyCallBack", "cReportCallBack",
    "cLimitsCloseCallBack", "tExcursionsCallBack",  "cShowExcursionCallBack",
};
}  // namespace limitsctl
