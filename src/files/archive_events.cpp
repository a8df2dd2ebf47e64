// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/archive_events.h"

#include <memory>

#include "archive/archive_thread.h"
#include "core/more_texts.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "trip/excursions.h"

namespace {

// Notes what the user did with the shown records in the archive. The records are copied on the
// calling thread; digest and storing run on the archive thread, which hands back an empty reply on
// success or one that warns.
ArchiveReply tellUnlessStored(const Archive::Stored& stored) {
  if (stored.ok) return {};
  return [error = stored.error] {
    sendWarnMessage(fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                           {{"error", error}}));
  };
}

}  // namespace

void archiveRecordsEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& path) {
  // The digest is taken on the archive thread from a copy of the records.
  RecordSet records = RecordSet::copyOf(storedRecords());
  records.id = loggerId;
  ArchiveEvent event = newArchiveEvent(kind, loggerId, path);
  runOnArchiveThread(readArchiveSettings(), [event = std::move(event), records = std::move(records)](
                                                Archive* archive, const std::string& openError) mutable {
    event.digest = recordsDigest(records.view());
    // A null archive becomes a failed result carrying openError, so an archive that did not open
    // gives the same warning as a failed store.
    return tellUnlessStored(archive ? archive->storeEvent(event) : Archive::Stored{false, {}, openError});
  });
}
