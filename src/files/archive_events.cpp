#include "files/archive_events.h"

#include <memory>

#include "core/more_texts.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "trip/excursions.h"

void archiveRecordsEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& path) {
  RecordsView records = storedRecords();
  records.id = loggerId.c_str();
  ArchiveEvent event = newArchiveEvent(kind, loggerId, path, recordsDigest(records));
  std::string error;
  std::unique_ptr<Archive> archive = Archive::open(readArchiveSettings(), error);
  const Archive::Stored stored = archive ? archive->storeEvent(event) : Archive::Stored{false, {}, error};
  if (!stored.ok)
    sendWarnMessage(fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                           {{"error", stored.error}}));
}
