// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics window's controls: the channel ring and two result blocks, one for the
// whole record set and one for the range between the cursors.

namespace statctl {
constexpr int kChannel = 2;
constexpr int kMaxWhole = 3;
constexpr int kMinWhole = 4;
constexpr int kMeanWhole = 5;
constexpr int kStdDevWhole = 6;
constexpr int kNumWhole = 7;
constexpr int kMaxCursor = 8;
constexpr int kMinCursor = 9;
constexpr int kMeanCursor = 10;
constexpr int kStdDevCursor = 11;
constexpr int kNumCursor = 12;
constexpr int kRangeWhole = 13;
constexpr int kIntervalsWhole = 14;
constexpr int kRangeCursor = 15;
constexpr int kPrint = 16;
constexpr int kIntervalsCursor = 17;
constexpr int kPositionWhole = 18;
constexpr int kRecordsWhole = 19;
constexpr int kHistogramWhole = 20;
constexpr int kPositionCursor = 21;
constexpr int kRecordsCursor = 22;
constexpr int kHistogramCursor = 23;
constexpr int kClose = 24;
// Mean kinetic temperature and the times above the high and below the low limit of the
// table's processing, for each range (text displays).
constexpr int kMktWhole = 25;
constexpr int kAboveWhole = 26;
constexpr int kBelowWhole = 27;
constexpr int kMktCursor = 28;
constexpr int kAboveCursor = 29;
constexpr int kBelowCursor = 30;
// The verdict of the records against the limit profile, in words.
constexpr int kVerdict = 31;

constexpr const char* kCallbacks[] = {
    "pStatisticCallBack",       "sStatisticChannelCallBack", "cPrintCallBack",      "cStatisticExitCallBack",
    "sStatisticRange1CallBack", "sStatisticRange2CallBack",  "mHistogram1Callback", "mHistogram2Callback",
};
}  // namespace statctl
