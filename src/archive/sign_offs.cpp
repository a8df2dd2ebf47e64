// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/sign_offs.h"

#include <algorithm>
#include <string_view>

#include "archive/archive_schema.h"
#include "archive/stored_limits.h"
#include "core/more_texts.h"
#include "platform/account/account.h"
#include "trip/trip_texts.h"

namespace {

// Builds the payload of a sign-off event and reads it back, and decides which sign-offs may stand
// beside a verdict. judgingLimits picks the limit profile, signOffPayload writes it on one marked
// line before the comment, and signOffOf takes that line apart again with the same three marks.
// signOffsOf filters a chain down to one download, then signOffsUnder splits the result by limits
// text. The last two functions turn the results into lines for the reader. The writer and the
// reader must agree on the marks and their order, and stored payloads depend on both.
constexpr std::string_view kDownloadMark = "download ";
constexpr std::string_view kLimitsMark = "; limits of ";
constexpr std::string_view kSignerMark = "; signer ";

// A name as the first line of a payload can hold it: no line ends, no marks of that line.
std::string signerNameText(const std::string& name) {
  std::string text;
  // A ';' in a name could imitate the signer or limits mark, and a line end would cut the first
  // line short, so both become spaces. "Vera; QA" is written as "Vera  QA".
  for (char c : name) text += (static_cast<unsigned char>(c) < 0x20 || c == ';') ? ' ' : c;
  const std::size_t first = text.find_first_not_of(' ');
  // A name of nothing but spaces and replaced characters comes back empty, and signOffPayload then
  // leaves the signer part out.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "2026-12-16T08:14:00Z" as "2026-12-16 08:14"; another text as it is.
std::string minuteText(const std::string& utc) {
  if (utc.size() < 16 || utc[10] != 'T') return utc;
  return utc.substr(0, 10) + " " + utc.substr(11, 5);
}

std::string dateOf(const std::string& utc) { return utc.substr(0, 10); }

}  // namespace

JudgingLimits judgingLimits(const ArchivedDownload& d) {
  JudgingLimits judged;
  // Stored limits that storedLimitsOf cannot read are treated like missing ones: the code falls
  // through to the logger's present profile and recorded stays false, which judgingLimitsNotes
  // reports.
  if (d.limits)
    if (std::optional<LimitProfile> stored = storedLimitsOf(*d.limits)) {
      judged.profile = *stored;
      // The stored text is kept as it is, because signOffsUnder compares texts to tell whether two
      // sets of limits are the same.
      judged.text = *d.limits;
      judged.date = dateOf(d.downloadedUtc);
      judged.recorded = true;
      return judged;
    }
  judged.profile = loadLimitProfile(d.loggerId);
  judged.text = storedLimitsText(judged.profile);
  judged.date = dateOf(archiveUtcNow());
  return judged;
}

std::string signOffPayload(const std::string& uuid, const JudgingLimits& limits, const std::string& comment,
                           const std::string& signerName) {
  const std::string name = signerNameText(signerName);
  // The signer goes before the limits. signOffOf cuts from the right, so swapping the two parts
  // here would break its reading.
  return std::string(kDownloadMark) + uuid + (name.empty() ? "" : std::string(kSignerMark) + name) +
         std::string(kLimitsMark) + limits.date + ": " + limits.text + "\n" + comment;
}

ArchiveEvent newSignOffEvent(const ArchivedDownload& download, bool approved, const std::string& comment) {
  return newArchiveEvent(
      approved ? ArchiveEventKind::signedApproved : ArchiveEventKind::signedReviewed, download.loggerId,
      signOffPayload(download.uuid, judgingLimits(download), comment, CurrentAccount().fullName),
      download.recordsDigest);
}

std::optional<ArchiveSignOff> signOffOf(const ArchiveEvent& event, const std::string& uuid,
                                        const std::string& digest) {
  if (event.kind != ArchiveEventKind::signedReviewed && event.kind != ArchiveEventKind::signedApproved)
    return std::nullopt;
  const std::string_view payload = event.payload;
  const std::size_t end = payload.find('\n');
  // With the mark matched at the start, the first line end lies behind it, so the subtraction for
  // the length of head cannot wrap below zero.
  if (end == std::string_view::npos || payload.substr(0, kDownloadMark.size()) != kDownloadMark)
    return std::nullopt;
  std::string_view head = payload.substr(kDownloadMark.size(), end - kDownloadMark.size());
  ArchiveSignOff s;
  // The limits come off first, since they run to the end of the line. In "ab12; signer Vera;
  // limits of 2027-01-03: unit=C" this leaves "ab12; signer Vera" for the next step. Without the
  // mark, s.limits stays unset, which signOffsUnder takes as an older sign-off.
  if (const std::size_t limits = head.find(kLimitsMark); limits != std::string_view::npos) {
    // "<date>: <profile>"
    const std::string_view named = head.substr(limits + kLimitsMark.size());
    const std::size_t colon = named.find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    s.limitsDate = std::string(named.substr(0, colon));
    s.limits = std::string(named.substr(colon + 2));
    head = head.substr(0, limits);
  }
  if (const std::size_t signer = head.find(kSignerMark); signer != std::string_view::npos) {
    s.name = std::string(head.substr(signer + kSignerMark.size()));
    head = head.substr(0, signer);
  }
  // What is left of the line must be exactly the uuid, and the digest must match too, so a
  // sign-off does not count for a download whose records digest differs from the one signed.
  if (head != uuid || event.digest != digest) return std::nullopt;
  s.number = event.number;
  s.approved = event.kind == ArchiveEventKind::signedApproved;
  s.user = event.osUser;
  s.host = event.host;
  s.utc = event.eventUtc;
  // The comment is everything after the first line end, so line ends and marks inside it survive.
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

std::vector<ArchiveSignOff> signOffsUnder(const std::vector<ArchiveSignOff>& signOffs,
                                          const JudgingLimits& judged, std::vector<std::string>& otherDates) {
  std::vector<ArchiveSignOff> carried;
  for (const ArchiveSignOff& s : signOffs) {
    // Texts decide, not dates: a sign-off under an equal profile is carried even when its date
    // differs from judged.date.
    if (!s.limits || *s.limits == judged.text) {
      carried.push_back(s);
    } else if (std::find(otherDates.begin(), otherDates.end(), s.limitsDate) == otherDates.end()) {
      // Dates are added to what the caller passes in, as the list is not cleared here. Two
      // different profiles of the same day give one entry.
      otherDates.push_back(s.limitsDate);
    }
  }
  return carried;
}

std::string signOffText(const ArchiveSignOff& s) {
  const char* pattern = s.approved
                            ? moreText("SignedApprovedLine", "Approved by {user} on {time} UTC: {comment}")
                            : moreText("SignedReviewedLine", "Reviewed by {user} on {time} UTC: {comment}");
  const std::string who = s.name.empty() ? s.user : s.name + " (" + s.user + ")";
  return trip_texts::fillIn(pattern, {{"user", who}, {"time", minuteText(s.utc)}, {"comment", s.comment}});
}

std::vector<std::string> judgingLimitsNotes(const JudgingLimits& judged,
                                            const std::vector<std::string>& otherDates) {
  std::vector<std::string> notes;
  if (!judged.recorded)
    notes.push_back(moreText("SignedLimitsNotRecorded", "the limits at download were not recorded"));
  if (!otherDates.empty()) {
    std::string dates;
    for (const std::string& date : otherDates) dates += (dates.empty() ? "" : ", ") + date;
    notes.push_back(trip_texts::fillIn(
        moreText("SignedUnderOtherLimits",
                 "judged against the limits of {judged}; signed against those of {signed} (not shown here)"),
        {{"judged", judged.date}, {"signed", dates}}));
  }
  return notes;
}
