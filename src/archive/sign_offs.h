// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reviewer's sign-off of an archived download: an event of the chain, "reviewed" or
// "approved", by the signed-in user on this PC. Its digest is the download's records digest,
// and its payload names the download by uuid and the limit profile the verdict signed was
// judged against, with the date of that profile, before the comment:
//
//     download <uuid>; signer Vera Signer; limits of 2027-01-03: unit=C; t1_high=8\n<comment>
//
// The signer's printed name is the account's full name when it signed (the first field of its
// comment in the account database), without the marks of this line; an account without one,
// and a sign-off made before sign-offs named their signer, have no "; signer" part.
// (the first line up to the line end, the profile in the form of stored_limits.h, then the
// comment as typed, which may hold anything). A sign-off made before sign-offs named their
// limits has "download <uuid>" alone on its first line. A sign-off cannot be changed: a later
// one follows it in the chain.

#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "trip/limits.h"

struct ArchiveSignOff {
  long long number = 0;  // the event's place in the chain
  bool approved = false;
  std::string user;  // the account
  std::string name;  // its full name when it signed; "" when none was recorded
  std::string host;
  std::string utc;  // "2026-12-16T08:14:00Z"
  std::string comment;
  // The limits it was made under and their date ("2027-01-03"); none for an older sign-off.
  std::optional<std::string> limits;
  std::string limitsDate;
};

// The limits a download is judged against: those stored with it, dated by its download; for a
// download archived before the archive kept them, the logger's profile in force now (saved,
// else default), dated today.
struct JudgingLimits {
  LimitProfile profile;
  std::string text;  // storedLimitsText(profile)
  std::string date;  // "2027-01-03"
  bool recorded = false;
};
JudgingLimits judgingLimits(const ArchivedDownload& download);

// The payload of a sign-off of the download of `uuid` made under `limits`.
std::string signOffPayload(const std::string& uuid, const JudgingLimits& limits, const std::string& comment,
                           const std::string& signerName = "");

// The sign-off event of `download` now, by this user on this PC, under the limits it is judged
// against now.
ArchiveEvent newSignOffEvent(const ArchivedDownload& download, bool approved, const std::string& comment);

// The sign-off an event is, when it is one of the download of `uuid` with that digest.
std::optional<ArchiveSignOff> signOffOf(const ArchiveEvent& event, const std::string& uuid,
                                        const std::string& digest);

// The sign-offs of `download` among `events`, in the order they were stored.
std::vector<ArchiveSignOff> signOffsOf(const std::vector<ArchiveEvent>& events,
                                       const ArchivedDownload& download);

// The sign-offs that go with a verdict judged against `judged`: those made under the same
// limits, and older ones that name none. `otherDates` gets the dates of the limits the others
// were made under, each once, in the order found.
std::vector<ArchiveSignOff> signOffsUnder(const std::vector<ArchiveSignOff>& signOffs,
                                          const JudgingLimits& judged, std::vector<std::string>& otherDates);

// "Approved by Anna Berg (anna) on 2026-12-16 08:14 UTC: comment", or without a recorded name
// "Approved by anna on ..." (the language file's words).
std::string signOffText(const ArchiveSignOff& signOff);

// What a report or the window says of the limits beside the sign-offs, one line each: that
// the limits at download were not recorded, and that sign-offs made under other limits are
// left out ("judged against the limits of 2027-01-05; signed against those of 2027-01-03").
std::vector<std::string> judgingLimitsNotes(const JudgingLimits& judged,
                                            const std::vector<std::string>& otherDates);
