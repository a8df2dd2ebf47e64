// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive window: every logger of the archive with its last download and that download's
// verdict, filtered by identifier and date; the downloads of the logger chosen with their
// sign-offs; and what can be done with a download: show it as a loaded file is shown, write it
// out as a data file, CSV or trip report, and sign it off as reviewed or approved.

#include <optional>
#include <string>
#include <string_view>

class ArchiveDb;

// "2026-03-01" as the UTC time of that day's local midnight ("2026-02-28T23:00:00Z" an hour
// east of UTC), to compare with the archive's times; nullopt when the text is no such date.
std::optional<std::string> archiveSinceUtc(std::string_view date);

// A stored UTC time ("2026-12-01T08:14:00Z") as the clock of the PC that stored it showed it,
// `offsetSeconds` east of UTC: "2026-12-01 09:14". A text of another form is given back as it is.
std::string archiveLocalTime(const std::string& utc, int offsetSeconds);

// Shows download `number` of `db` in the main chart, the table and the statistics as a loaded
// data file is shown, and says so on the status line. False with `error` set when it cannot
// be read or its records do not match their digest (nothing changed then).
bool openArchivedDownload(ArchiveDb& db, long long number, std::string& error);

int cArchiveCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void registerArchiveWindowCallbacks();
