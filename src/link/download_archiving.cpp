#include "link/download_archiving.h"

#include <memory>

#include "archive/archive.h"
#include "core/more_texts.h"
#include "model/device_table.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "platform/text/text.h"
#include "protocol/models.h"

std::string archiveEndedDownload(DownloadOutcome outcome) {
  if (outcome == DownloadOutcome::noLogger) return {};
  const RecordsView shown = storedRecords();
  if (shown.count <= 0) return {};
  ArchiveRecords records;
  records.model = shown.model;
  records.id = shown.id;
  records.values = shown.values;
  records.sampleRate = shown.sampleRate;
  records.unit = shown.unit;
  records.clocks.assign(shown.clocks, shown.clocks + shown.count);
  const double* channels[3] = {shown.tem, shown.tem2, shown.rh};
  for (int c = 0; c < 3; ++c)
    if (channels[c] != nullptr) records.channels[c].assign(channels[c], channels[c] + shown.count);
  const ArchiveOutcome stored = outcome == DownloadOutcome::stopped      ? ArchiveOutcome::stopped
                                : outcome == DownloadOutcome::endedEarly ? ArchiveOutcome::endedEarly
                                                                         : ArchiveOutcome::complete;
  const ReplyFields& r = replyFields;
  ArchivedDownload download =
      newArchivedDownload(std::move(records), r.eDeviceName, format("%.2f", r.eVersion), shown.clocks[0],
                          recordsInChannel(currDeviceId, r.eLength), stored);
  std::string error;
  std::unique_ptr<Archive> archive = Archive::open(readArchiveSettings(), error);
  if (!archive)
    return fillIn(moreText("ArchiveNotStored", "The download could not be archived: {error}"),
                  {{"error", error}});
  const Archive::Stored result = archive->storeDownload(download);
  if (!result.ok)
    return fillIn(moreText("ArchiveNotStored", "The download could not be archived: {error}"),
                  {{"error", result.error}});
  if (result.where == Archive::Where::localUnsent)
    return fillIn(
        moreText("ArchiveKeptLocally",
                 "The archive server cannot be reached: the download is kept on this PC and sent later."),
        {});
  return {};
}
