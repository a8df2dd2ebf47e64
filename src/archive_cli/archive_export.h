// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An archived download written out: as the monitor's data file, as CSV, or as its trip report.
// velmo-archive's export and the monitor's archive window write the same files this way.

#include <string>
#include <vector>

#include "archive/archive.h"
#include "report/trip_report.h"

enum class ArchiveExportKind { dataFile, csv, tripReport };

enum class ArchiveExportResult {
  written,
  digestMismatch,  // the records read back do not match their digest: nothing is written
  notWritten,      // the file could not be written
};

// The trip report of `download` (read with its records, which the report's records view points
// into): judged against the limits stored with it (judgingLimits), with the download's sign-offs
// found among `events` that were made under those limits, and what the report must say of the
// limits beside them.
TripReportInput archivedTripReport(const ArchivedDownload& download, const std::vector<ArchiveEvent>& events);

// Writes `download` (read with its records) to `path` as `kind`, whole or not at all. `events`
// give the trip report its sign-offs; `error` says why a report was not written. A trip report
// and a CSV export carry `witness` (witness.h: where the download stands in the archive's chain
// now), the report in its footer, the CSV in a last line of one field for each line of it; a
// data file keeps its format.
ArchiveExportResult exportArchivedDownload(const ArchivedDownload& download, ArchiveExportKind kind,
                                           const std::vector<ArchiveEvent>& events, const std::string& path,
                                           std::string& error, const std::string& witness = "");
