// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/download_archiving.h"

#include <memory>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "core/more_texts.h"
#include "model/device_table.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "platform/text/text.h"
#include "protocol/models.h"

namespace {

// What the status line says when the download is not on the archive's server, "" when it is.
std::string troubleOf(const Archive::Stored& stored) {
  // Failure is tested first, since `where` and `refused` matter only for a download that was
  // stored.
  if (!stored.ok)
    return fillIn(moreText("ArchiveNotStored", "The download could not be archived: {error}"),
                  {{"error", stored.error}});
  // Must stay ahead of the next test, which matches the same place and would report a refusal as
  // an unreachable server.
  if (stored.where == Archive::Where::localUnsent && stored.refused)
    return fillIn(moreText("ArchiveRefusedKeptLocally",
                           "The archive server refused the download ({error}): it is kept on this PC and "
                           "sent when the server takes it."),
                  {{"error", stored.error}});
  if (stored.where == Archive::Where::localUnsent)
    return fillIn(
        moreText("ArchiveKeptLocally",
                 "The archive server cannot be reached: the download is kept on this PC and sent later."),
        {});
  return {};
}

}  // namespace

void archiveEndedDownload(DownloadOutcome outcome) {
  // Has to leave here, because the choice of the stored outcome below would turn noLogger into
  // complete.
  if (outcome == DownloadOutcome::noLogger) return;
  const RecordsView shown = storedRecords();
  // Also guards the reading of clocks[0] further down, which needs at least one record.
  if (shown.count <= 0) return;
  // Whatever is neither stopped nor endedEarly counts as complete, so a new DownloadOutcome value
  // needs its own branch here.
  const ArchiveOutcome stored = outcome == DownloadOutcome::stopped      ? ArchiveOutcome::stopped
                                : outcome == DownloadOutcome::endedEarly ? ArchiveOutcome::endedEarly
                                                                         : ArchiveOutcome::complete;
  const ReplyFields& r = replyFields;
  // Everything the archive needs is gathered now, on the calling thread, because the reply fields
  // and the current device may change while the archive thread works. The version is written with
  // two decimals: 1.5 becomes "1.50".
  ArchivedDownload download =
      newArchivedDownload(RecordSet::copyOf(shown), r.eDeviceName, format("%.2f", r.eVersion),
                          shown.clocks[0], recordsInChannel(currDeviceId, r.eLength), stored);
  // Taken together with the records, so that the reply marks this set as archived even if another
  // one has replaced it by then.
  const unsigned long recordSet = recordSetNumber();
  runOnArchiveThread(readArchiveSettings(), [download = std::move(download), recordSet](
                                                Archive* archive, const std::string& openError) mutable {
    // A null archive means it could not be opened; openError then becomes the error that troubleOf
    // reports.
    const Archive::Stored stored =
        archive ? archive->storeDownload(download) : Archive::Stored{false, {}, openError};
    const std::string trouble = troubleOf(stored);
    // Kept on this PC until the server answers is in the archive too.
    return ArchiveReply{[trouble, recordSet, ok = stored.ok] {
      // The two tests are independent: a download kept only on this PC is marked as archived and
      // still brings a warning, while a failed one brings the warning alone and stays unmarked.
      if (ok) noteRecordsArchived(recordSet);
      if (!trouble.empty()) sendWarnMessage(trouble);
    }};
  });
}
