// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trip report: what a QA reviewer files for one download. Page 1 holds the header (logger,
// model and firmware, first and last record with the PC's UTC offset at each, interval,
// records, unit, the limit profile, the MKT activation energy), the verdict in large type, a
// summary per channel and the whole trip's chart as vectors with the limit lines and the
// excursions shaded; then the excursion table and the gaps, over as many pages as they need.
// Every page carries "page x of y", the data's name, when the report was made, the records'
// digest and lines for "Reviewed by" and "Date". Captions come from the language file.
//
// Painting needs a QGuiApplication (fonts); no widget is used, so the downloader can write it.

#include <QDateTime>
#include <QPageLayout>
#include <QRectF>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records_view.h"
#include "trip/excursions.h"

class QPagedPaintDevice;

struct TripReportInput {
  RecordsView records;
  std::string dataName;     // the data file's or the download's name
  std::string modelName;    // as the main window shows it
  std::string firmware;     // "" when unknown (a loaded file)
  bool endedEarly = false;  // said beside the verdict
  // The records the logger announced (0: unknown); fewer records are said beside the verdict
  // ("first 15 of 40 records").
  int recordsAnnounced = 0;
  std::string notVerified;  // why the records are not those archived; said under the verdict
  double mktActivation = 10000.0;
  // The unit the limit profile is written in (C or F); the report gives the limits in the
  // records' unit and says so, and that they were converted when this differs.
  char profileUnit = 'C';
  QDateTime madeAt;  // local time; its offset is printed
  TripEvaluation evaluation;
  // The reviews and approvals the download has had, one line each, printed under the verdict
  // ("Approved by anna on 2026-12-16 08:14 UTC: comment").
  std::vector<std::string> signOffs;
  // What is known of the limits the sign-offs were made under, one line each, printed before
  // them ("the limits at download were not recorded").
  std::vector<std::string> limitsNotes;
  // Where the records stand in the archive's chain when the report was made ("archive: download
  // 12 …, chain head … after row 318"), printed on every page; "" for records not archived.
  std::string archiveWitness;
};

// A report on `records` judged against `profile`, with the MKT activation energy of local.ini,
// made now. The caller names the records and adds what it knows of their download.
TripReportInput tripReportOn(const RecordsView& records, const LimitProfile& profile);

// Paints every page on `device` (a PDF writer or a printer set up by the caller).
void paintTripReport(const TripReportInput& input, QPagedPaintDevice& device);

// Writes the report as a PDF, paper size from the system's default (A4, or Letter where the
// locale measures in inches). False with `error` set when the file cannot be written.
bool writeTripReportPdf(const TripReportInput& input, const std::string& path, std::string& error);

// "<ID>_<first date>_<last date>.pdf" (dates YYYY-MM-DD), characters a file name cannot hold
// replaced by "_".
std::string suggestedReportName(const RecordsView& records);

// The paper of a report written without a printer: A4, or Letter where the system's locale
// measures in US units, with margins of half an inch.
QPageLayout tripReportPageLayout();

// Where page 1's chart lies on the paper and what its axes span: the report paints by it, and
// a check of a rendering finds its lines by it. In points from the paper's top-left corner.
struct TripChartGeometry {
  QRectF frame;                                        // the plotting frame
  double temperatureLow = 0.0, temperatureHigh = 1.0;  // the left axis (records' unit)
  double humidityLow = 0.0, humidityHigh = 100.0;      // the right axis, when humidity is shown
  double temperatureStep = 1.0, humidityStep = 10.0;   // between ticks; each range is whole steps
  std::uint32_t firstClock = 0, lastClock = 1;         // the time axis
  double xOf(std::uint32_t clock) const;
  double yOf(LimitChannel channel, double value) const;
};
TripChartGeometry tripChartGeometry(const TripReportInput& input, const QPageLayout& layout);

// Pages the report takes on paper of `layout`.
int tripReportPageCount(const TripReportInput& input, const QPageLayout& layout);
