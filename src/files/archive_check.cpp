#include "files/archive_check.h"

#include <memory>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "core/more_texts.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "trip/excursions.h"
#include "views/limits.h"

std::string archiveCheckOfFile(ArchiveDb& archive, const RecordsView& records, bool& differs) {
  differs = false;
  if (records.count <= 0 || records.id == nullptr || records.id[0] == '\0') return {};
  std::string error;
  ArchiveFilter filter;
  filter.loggerId = records.id;
  const std::vector<ArchiveListEntry> downloads = archive.list(filter, error);
  if (!error.empty()) return {};
  const std::string digest = recordsDigest(records);
  const ArchiveListEntry* samePeriod = nullptr;
  for (const ArchiveListEntry& d : downloads) {
    if (d.recordsDigest == digest) {
      // "2026-12-01T08:14:00Z" as "2026-12-01 08:14" (UTC)
      std::string when = d.downloadedUtc.substr(0, 16);
      if (when.size() > 10) when[10] = ' ';
      return fillIn(moreText("FileMatchesArchive",
                             "The file's records match the download of {id} on {when} UTC by {user}."),
                    {{"id", d.loggerId}, {"when", when}, {"user", d.osUser}});
    }
    if (d.firstClock == records.clocks[0]) samePeriod = &d;
  }
  if (samePeriod != nullptr) {
    differs = true;
    return fillIn(
        moreText("FileDiffersFromArchive",
                 "Not verified: the file's records differ from the archived download {number} of {id}."),
        {{"number", std::to_string(samePeriod->number)}, {"id", samePeriod->loggerId}});
  }
  return moreText("FileNotInArchive", "The file's records are not in the archive.");
}

void checkLoadedFile(const std::string& id, const std::string& path) {
  RecordSet records = RecordSet::copyOf(storedRecords());
  records.id = id;
  const unsigned long shown = shownRecordsGeneration();
  runOnArchiveThread(
      readArchiveSettings(),
      [records = std::move(records), path, shown](Archive* archive,
                                                  const std::string& openError) -> ArchiveReply {
        if (archive == nullptr)
          return [openError] {
            sendWarnMessage(
                fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                       {{"error", openError}}));
          };
        bool differs = false;
        const std::string check = archiveCheckOfFile(*archive->primary(), records.view(), differs);
        ArchiveEvent event =
            newArchiveEvent(ArchiveEventKind::fileLoaded, records.id, path, recordsDigest(records.view()));
        const Archive::Stored stored = archive->storeEvent(event);
        const bool nameless = records.id.empty();
        return [check, differs, nameless, shown, stored] {
          if (!stored.ok)
            sendWarnMessage(
                fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                       {{"error", stored.error}}));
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
