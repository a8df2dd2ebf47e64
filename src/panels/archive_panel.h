// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive window's controls: the filter (logger identifier and a date), the loggers with
// their last download, the downloads of the logger chosen, the commands on a download and the
// sign-off fields. The fields' captions are set through the fields (ATTR_LABEL_TEXT), so that a
// screen reader names each field by its caption.

namespace archivectl {
constexpr int kFilter = 3;  // a logger identifier, or part of one
constexpr int kSince = 5;   // YYYY-MM-DD: downloads on or after that day
constexpr int kList = 6;
constexpr int kMessage = 7;     // what is wrong with the filter, or what was done
constexpr int kLoggers = 9;     // identifier, model, downloaded, records, outcome, verdict
constexpr int kDownloads = 11;  // number, downloaded, user, PC, records, outcome, digest, sign-offs
constexpr int kOpen = 12;
constexpr int kExportData = 13;
constexpr int kExportCsv = 14;
constexpr int kExportReport = 15;
constexpr int kSignKind = 17;  // ring: kReviewed or kApproved
constexpr int kComment = 19;
constexpr int kSignOff = 20;
constexpr int kClose = 21;
constexpr int kLoggerColumns = 6;
constexpr int kDownloadColumns = 8;
constexpr int kReviewed = 0;
constexpr int kApproved = 1;

constexpr const char* kCallbacks[] = {
    "pArchiveCallBack",     "cArchiveListCallBack",   "tArchiveLoggersCallBack", "tArchiveDownloadsCallBack",
    "cArchiveOpenCallBack", "cArchiveExportCallBack", "cArchiveSignOffCallBack", "cArchiveCloseCallBack",
};
}  // namespace archivectl
