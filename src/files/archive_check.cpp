#include "files/archive_check.h"

#include <memory>
#include <vector>

#include "archive/archive.h"
#include "core/more_texts.h"
#include "model/progress_bar.h"
#include "trip/excursions.h"

std::string archiveCheckOfFile(const RecordsView& records) {
  if (records.count <= 0 || records.id == nullptr || records.id[0] == '\0') return {};
  std::string error;
  std::unique_ptr<Archive> archive = Archive::open(readArchiveSettings(), error);
  if (!archive) return {};
  ArchiveFilter filter;
  filter.loggerId = records.id;
  const std::vector<ArchiveListEntry> downloads = archive->primary()->list(filter, error);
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
  if (samePeriod != nullptr)
    return fillIn(
        moreText("FileDiffersFromArchive",
                 "Not verified: the file's records differ from the archived download {number} of {id}."),
        {{"number", std::to_string(samePeriod->number)}, {"id", samePeriod->loggerId}});
  return moreText("FileNotInArchive", "The file's records are not in the archive.");
}
