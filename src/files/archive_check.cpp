// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/archive_check.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "core/data_file_format.h"
#include "core/more_texts.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "trip/excursions.h"
#include "views/limits.h"

namespace {

// "2026-12-01T08:14:00Z" as "2026-12-01 08:14" (UTC)
std::string whenText(const std::string& utc) {
  // The first 16 characters end after the minutes; a shorter text is kept whole, and the size test
  // keeps index 10 inside it.
  std::string when = utc.substr(0, 16);
  if (when.size() > 10) when[10] = ' ';
  return when;
}

// Anything but F or f counts as Celsius, so a difference in letter case alone is not reported as a
// changed unit.
char unitLetter(char unit) { return unit == 'F' || unit == 'f' ? 'F' : 'C'; }

// The same records: the same clocks and, in every channel both hold, the same one-decimal
// values and error codes.
bool sameRecords(const RecordsView& a, const RecordsView& b) {
  // Two empty sets are not "the same": without records there is nothing to recognise a download
  // by. The equal counts also bound the loops below.
  if (a.count != b.count || a.count <= 0) return false;
  if (!std::equal(a.clocks, a.clocks + a.count, b.clocks)) return false;
  for (int c = 0; c < 3; ++c) {
    const LimitChannel channel = static_cast<LimitChannel>(c);
    const double* x = channelOf(a, channel);
    const double* y = channelOf(b, channel);
    // The first channel must be there on both sides; another channel that either side lacks is
    // skipped, so a file without it can still match.
    if (c == 0 && (x == nullptr || y == nullptr)) return false;
    if (x == nullptr || y == nullptr) continue;
    for (int i = 0; i < a.count; ++i)
      if (!(exactValueOf(x[i]) == exactValueOf(y[i]))) return false;
  }
  return true;
}

// What the file's header says otherwise than the archived download: "relabelled ROOM9",
// "unit C→F", "interval 00:01:00→00:02:00", "model 10→5".
std::vector<std::string> headerChanges(const ArchivedDownload& archived, const RecordsView& file) {
  // The order of the tests is the order in the message. An empty result means the header agrees in
  // identifier, model, unit and interval. The caller has already made sure that file.id is not
  // null.
  std::vector<std::string> changes;
  const RecordSet& a = archived.records;
  if (archived.loggerId != file.id)
    changes.push_back(fillIn(moreText("FileHeaderRelabelled", "relabelled {id}"), {{"id", file.id}}));
  if (a.model != file.model)
    changes.push_back(fillIn(moreText("FileHeaderModel", "model {old}\u2192{new}"),
                             {{"old", std::to_string(a.model)}, {"new", std::to_string(file.model)}}));
  if (unitLetter(a.unit) != unitLetter(file.unit))
    changes.push_back(fillIn(
        moreText("FileHeaderUnit", "unit {old}\u2192{new}"),
        {{"old", std::string(1, unitLetter(a.unit))}, {"new", std::string(1, unitLetter(file.unit))}}));
  if (a.sampleRate != file.sampleRate)
    changes.push_back(
        fillIn(moreText("FileHeaderInterval", "interval {old}\u2192{new}"),
               {{"old", sampleRateText(a.sampleRate)}, {"new", sampleRateText(file.sampleRate)}}));
  return changes;
}

}  // namespace

// An empty result means that no statement can be made: the file has no records, identifier or
// clocks, or the archive could not be read. `differs` is set only with a "Not verified" text; a
// file the archive does not hold leaves it false.
std::string archiveCheckOfFile(ArchiveDb& archive, const RecordsView& records, bool& differs) {
  differs = false;
  if (records.count <= 0 || records.id == nullptr || records.id[0] == '\0' || records.clocks == nullptr)
    return {};
  std::string error;
  // The archived download is found by its records: a header edited after the download (the
  // identifier, the unit, the interval) is named, not taken for another download.
  ArchiveFilter filter;
  // Only the first clock narrows the list. The identifier is left out of the filter on purpose,
  // otherwise a relabelled file would never meet its own download.
  filter.firstClock = records.clocks[0];
  const std::vector<ArchiveListEntry> samePeriod = archive.list(filter, error);
  if (!error.empty()) return {};
  const ArchiveListEntry* sameLogger = nullptr;
  // Walks from the end of the list, so the entry listed last wins, both as the match and as
  // `sameLogger`. That pointer stays valid because samePeriod is not changed afterwards.
  for (auto d = samePeriod.rbegin(); d != samePeriod.rend(); ++d) {
    if (d->loggerId == records.id && sameLogger == nullptr) sameLogger = &*d;
    // The count in the list entry rules out most candidates before a whole download is loaded.
    // With 500 records in the file, an entry of 480 is passed over, yet it can still be the
    // `sameLogger` named below.
    if (d->recordsReceived != records.count) continue;
    std::optional<ArchivedDownload> whole = archive.load(d->number, error);
    // A download that cannot be loaded ends the check without a verdict, since it might have been
    // the matching one.
    if (!whole) return {};
    if (!sameRecords(whole->records.view(), records)) continue;
    const std::vector<std::string> changes = headerChanges(*whole, records);
    if (changes.empty())
      return fillIn(moreText("FileMatchesArchive",
                             "The file's records match the download of {id} on {when} UTC by {user}."),
                    {{"id", d->loggerId}, {"when", whenText(d->downloadedUtc)}, {"user", d->osUser}});
    std::string changed;
    for (const std::string& c : changes) changed += (changed.empty() ? "" : ", ") + c;
    differs = true;
    return fillIn(
        moreText("FileHeaderDiffersFromArchive",
                 "Not verified: the file holds the download of {id} on {when} UTC by {user}, {changes}."),
        {{"id", d->loggerId},
         {"when", whenText(d->downloadedUtc)},
         {"user", d->osUser},
         {"changes", changed}});
  }
  // Reached only when no download has the same records. The same logger with the same first clock
  // but other values or another count points to changed records, not to another trip.
  if (sameLogger != nullptr) {
    differs = true;
    return fillIn(
        moreText("FileDiffersFromArchive",
                 "Not verified: the file's records differ from the archived download {number} of {id}."),
        {{"number", std::to_string(sameLogger->number)}, {"id", sameLogger->loggerId}});
  }
  // Another trip of the same logger, or a logger the archive does not know.
  return moreText("FileNotInArchive", "The file's records are not in the archive.");
}

void checkLoadedFile(const std::string& id, const std::string& path) {
  // The work on the archive thread gets its own copy, so it does not depend on the shown records,
  // which may be replaced meanwhile. The identifier is set before the copy moves into the lambda.
  RecordSet records = RecordSet::copyOf(storedRecords());
  records.id = id;
  // Remembers which records were shown at the start; the reply compares it to tell whether its
  // result still concerns them.
  const unsigned long shown = shownRecordsGeneration();
  runOnArchiveThread(
      readArchiveSettings(),
      [records = std::move(records), path, shown](Archive* archive,
                                                  const std::string& openError) -> ArchiveReply {
        // Without an archive there is neither check nor event, only the warning. The reply holds
        // its own copy of the error text, because it runs after this call has returned.
        if (archive == nullptr)
          return [openError] {
            sendWarnMessage(
                fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                       {{"error", openError}}));
          };
        bool differs = false;
        const std::string check = archiveCheckOfFile(*archive->primary(), records.view(), differs);
        // The event is stored whatever the check found, also for a file without an identifier, for
        // which the check returns an empty text.
        ArchiveEvent event =
            newArchiveEvent(ArchiveEventKind::fileLoaded, records.id, path, recordsDigest(records.view()));
        const Archive::Stored stored = archive->storeEvent(event);
        const bool nameless = records.id.empty();
        // The reply captures copies of the results alone and touches neither the archive nor the
        // copied records.
        return [check, differs, nameless, shown, stored] {
          // Comes before the generation test: the event is missing from the archive even if other
          // records are shown by now, so the warning still applies.
          if (!stored.ok)
            sendWarnMessage(
                fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                       {{"error", stored.error}}));
          // If another file was loaded during the check, its generation differs, and this result
          // must not be reported for it or mark it as not verified.
          if (shown != shownRecordsGeneration()) return;
          if (!check.empty()) sendUserMessage(check);
          if (nameless)
            sendUserMessage(
                moreText("FileNamesNoLogger",
                         "The file names no logger: its records cannot be checked against the archive."));
          if (differs) setShownRecordsNotVerified(check);
        };
      });
}
