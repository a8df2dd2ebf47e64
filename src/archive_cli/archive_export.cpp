// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_cli/archive_export.h"

#include <algorithm>

#include "archive/sign_offs.h"
#include "core/csv_export.h"
#include "core/data_file_format.h"
#include "core/more_texts.h"
#include "platform/paths/paths.h"
#include "trip/excursions.h"
#include "trip/trip_texts.h"

namespace {

// The witness after the records: one field to a line.
std::string witnessCsv(const std::string& witness) {
  std::string out;
  // For "a\nb" the passes start at 0 and 2 and give two lines. The <= lets a text ending in a
  // newline give one last empty field, while an empty witness adds nothing at all.
  for (std::size_t from = 0; !witness.empty() && from <= witness.size();) {
    // With no newline left, find returns npos, which min turns into the text's end; from then
    // passes the size and the loop stops.
    const std::size_t end = std::min(witness.find('\n', from), witness.size());
    out += csvField(witness.substr(from, end - from)) + "\r\n";
    from = end + 1;
  }
  return out;
}

}  // namespace

TripReportInput archivedTripReport(const ArchivedDownload& d, const std::vector<ArchiveEvent>& events) {
  // The same limits choose the profile, the sign-offs and the notes, so the verdict and the
  // signatures beside it cannot rest on different limits.
  const JudgingLimits judged = judgingLimits(d);
  TripReportInput input = tripReportOn(d.records.view(), judged.profile);
  input.dataName = trip_texts::fillIn(moreText("ArchiveReportName", "archived download {number}"),
                                      {{"number", std::to_string(d.number)}});
  input.modelName = d.modelCode;
  input.firmware = d.firmware;
  input.endedEarly = d.outcome == ArchiveOutcome::endedEarly;
  input.recordsAnnounced = d.recordsAnnounced;
  std::vector<std::string> otherDates;
  // This call also fills otherDates, so it has to run before the notes are made from them.
  for (const ArchiveSignOff& s : signOffsUnder(signOffsOf(events, d), judged, otherDates))
    input.signOffs.push_back(signOffText(s));
  input.limitsNotes = judgingLimitsNotes(judged, otherDates);
  return input;
}

ArchiveExportResult exportArchivedDownload(const ArchivedDownload& d, ArchiveExportKind kind,
                                           const std::vector<ArchiveEvent>& events, const std::string& path,
                                           std::string& error, const std::string& witness) {
  const RecordsView view = d.records.view();
  // What is written is what was downloaded, or nothing.
  if (!recordsDigestMatches(view, d.recordsDigest)) return ArchiveExportResult::digestMismatch;
  // A mismatch has returned by now with error untouched, so the caller words that message itself.
  switch (kind) {
    case ArchiveExportKind::tripReport: {
      TripReportInput input = archivedTripReport(d, events);
      input.archiveWitness = witness;
      return writeTripReportPdf(input, path, error) ? ArchiveExportResult::written
                                                    : ArchiveExportResult::notWritten;
    }
    case ArchiveExportKind::csv:
    case ArchiveExportKind::dataFile:
      if (ReplaceFileWhole(path, kind == ArchiveExportKind::csv ? recordsAsCsv(view) + witnessCsv(witness)
                                                                : dataFileText(view)))
        return ArchiveExportResult::written;
      // Only the report writer is handed error; for the other two kinds the reason is set here.
      error = moreText("ArchiveWriteRefused", "the file cannot be made");
      return ArchiveExportResult::notWritten;
  }
  // Each enumerator returns above, so only a value outside the enum gets here.
  return ArchiveExportResult::notWritten;
}
