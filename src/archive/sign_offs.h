#pragma once
// A reviewer's sign-off of an archived download: an event of the chain, "reviewed" or
// "approved", by the signed-in user on this PC. Its digest is the download's records digest,
// and its payload names the download by uuid before the comment:
//
//     download <uuid>\n<comment>
//
// (the first line up to the line end, then the comment as typed, which may hold anything).
// A sign-off cannot be changed: a later one follows it in the chain.

#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"

struct ArchiveSignOff {
  long long number = 0;  // the event's place in the chain
  bool approved = false;
  std::string user;
  std::string host;
  std::string utc;  // "2026-12-16T08:14:00Z"
  std::string comment;
};

// The payload of a sign-off of the download of `uuid`.
std::string signOffPayload(const std::string& uuid, const std::string& comment);

// The sign-off event of `download` now, by this user on this PC.
ArchiveEvent newSignOffEvent(const ArchivedDownload& download, bool approved, const std::string& comment);

// The sign-off an event is, when it is one of the download of `uuid` with that digest.
std::optional<ArchiveSignOff> signOffOf(const ArchiveEvent& event, const std::string& uuid,
                                        const std::string& digest);

// The sign-offs of `download` among `events`, in the order they were stored.
std::vector<ArchiveSignOff> signOffsOf(const std::vector<ArchiveEvent>& events,
                                       const ArchivedDownload& download);

// "Approved by anna on 2026-12-16 08:14 UTC: comment" (the language file's words).
std::string signOffText(const ArchiveSignOff& signOff);
