// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Witnesses of the archive's history. A trip report or CSV export of an archived download
// carries the download's uuid and the chain's head when it was made (the last row's number and
// hash); `velmo-archive verify --witness HASH` later confirms that the archive still holds that
// row with that hash and that the chain from it to today's head is whole. A history rewritten
// with every hash recomputed, or cut at its end, no longer holds the row.
//
// A PC that sends rows to a server keeps, in its local archive, the number and hash each row got
// there: its verify checks the server against them, so that any PC that wrote to a server names
// a server whose history was rewritten or cut.

#include <string>
#include <vector>

#include "archive/archive.h"

struct ArchiveWitness {
  long long download = 0;
  std::string uuid;
  long long headRow = 0;
  std::string headHash;
};

// The witness of `download` in `db` now.
ArchiveWitness archiveWitness(ArchiveDb& db, const ArchivedDownload& download, std::string& error);
// "archive: download 12 <uuid>" and "chain head <hash> after row 318", one line each, in the
// user's language.
std::string archiveWitnessText(const ArchiveWitness& witness);

struct WitnessCheck {
  bool held = false;                              // a row of the chain holds the hash
  long long row = 0;                              // that row
  long long head = 0;                             // the chain's head now
  std::vector<ArchiveCheck::Broken> brokenAfter;  // rows from it to the head that do not hold
  bool whole() const { return held && brokenAfter.empty(); }
};
// Whether `db` holds a row with `hash` (64 hex digits), and the chain from it to the head holds.
WitnessCheck checkWitness(ArchiveDb& db, const std::string& hash, std::string& error);

// Notes in `local` the number and hash the row of `uuid` has on `server`, after it was sent.
bool noteServerHead(ArchiveDb& local, ArchiveDb& server, const std::string& uuid, std::string& error);
// The server's rows that no longer hold what this PC noted when it sent them, described in
// English: a row missing (the chain cut) or holding another hash (its history rewritten).
std::vector<std::string> checkServerHeads(ArchiveDb& local, ArchiveDb& server, long long& checked,
                                          std::string& error);
