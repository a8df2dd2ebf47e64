#include "archive/sign_offs.h"

#include <string_view>

#include "core/more_texts.h"
#include "trip/trip_texts.h"

namespace {

constexpr std::string_view kDownloadMark = "download ";

// "2026-12-16T08:14:00Z" as "2026-12-16 08:14"; another text as it is.
std::string minuteText(const std::string& utc) {
  if (utc.size() < 16 || utc[10] != 'T') return utc;
  return utc.substr(0, 10) + " " + utc.substr(11, 5);
}

}  // namespace

std::string signOffPayload(const std::string& uuid, const std::string& comment) {
  return std::string(kDownloadMark) + uuid + "\n" + comment;
}

ArchiveEvent newSignOffEvent(const ArchivedDownload& download, bool approved, const std::string& comment) {
  return newArchiveEvent(approved ? ArchiveEventKind::signedApproved : ArchiveEventKind::signedReviewed,
                         download.loggerId, signOffPayload(download.uuid, comment), download.recordsDigest);
}

std::optional<ArchiveSignOff> signOffOf(const ArchiveEvent& event, const std::string& uuid,
                                        const std::string& digest) {
  if (event.kind != ArchiveEventKind::signedReviewed && event.kind != ArchiveEventKind::signedApproved)
    return std::nullopt;
  const std::string_view payload = event.payload;
  const std::size_t end = payload.find('\n');
  if (end == std::string_view::npos || payload.substr(0, kDownloadMark.size()) != kDownloadMark)
    return std::nullopt;
  if (payload.substr(kDownloadMark.size(), end - kDownloadMark.size()) != uuid || event.digest != digest)
    return std::nullopt;
  ArchiveSignOff s;
  s.number = event.number;
  s.approved = event.kind == ArchiveEventKind::signedApproved;
  s.user = event.osUser;
  s.host = event.host;
  s.utc = event.eventUtc;
  s.comment = std::string(payload.substr(end + 1));
  return s;
}

std::vector<ArchiveSignOff> signOffsOf(const std::vector<ArchiveEvent>& events,
                                       const ArchivedDownload& download) {
  std::vector<ArchiveSignOff> found;
  for (const ArchiveEvent& e : events)
    if (auto s = signOffOf(e, download.uuid, download.recordsDigest)) found.push_back(std::move(*s));
  return found;
}

std::string signOffText(const ArchiveSignOff& s) {
  const char* pattern = s.approved
                            ? moreText("SignedApprovedLine", "Approved by {user} on {time} UTC: {comment}")
                            : moreText("SignedReviewedLine", "Reviewed by {user} on {time} UTC: {comment}");
  return trip_texts::fillIn(pattern, {{"user", s.user}, {"time", minuteText(s.utc)}, {"comment", s.comment}});
}
