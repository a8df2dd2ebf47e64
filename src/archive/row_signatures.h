// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every download and event row carries the signature of its writer over the hash of its fields
// (the row's hash apart from its place in the chain, so that it holds on the server as in the
// local archive: it covers the uuid, the records' digest and the payload, and a sign-off copied
// onto another download no longer matches). A row is signed with the account's row key, a
// sign-off with the signer's password-sealed key (archive_keys.h).
//
// The public keys are enrolled in the archive, each with the account and the PC it belongs to
// and what it is for, signed by itself; a later key of the same account, PC and use names the
// key before it and is signed by it too, or verify names it. A site may pin the keys it trusts
// where users cannot write, in the signing authority's file:
//
//     /etc/velmo/archive.ini
//     [Keys]
//     vera = 3b6a27bc…, 9f1c…        each account's public keys, in hex
//
// When any key is pinned, a row signed with a key that is not pinned for its account is named.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_keys.h"

// The hash a row's signature covers.
std::string archiveDownloadSignedHash(const ArchivedDownload& download);
std::string archiveEventSignedHash(const ArchiveEvent& event);

// A review or an approval: signed with the signer's password-sealed key.
bool isSignOff(ArchiveEventKind kind);

// The enrolment of `key` for `account` on `host`, signed by the key itself.
KeyEnrolment keyEnrolment(const SigningKey& key, const std::string& account, const std::string& host);
// The text an enrolment's signatures cover.
std::string keyEnrolmentText(const KeyEnrolment& enrolment);

// Signs a row about to be stored that carries no signature yet with the account's row key.
bool signWithRowKey(ArchivedDownload& download, std::string& error);
bool signWithRowKey(ArchiveEvent& event, std::string& error);
// Signs a download with `key` as `account` on `host` would have (its uuid, count and digest set
// first, as storing sets them).
void signDownloadAs(ArchivedDownload& download, const SigningKey& key, const std::string& account,
                    const std::string& host);
// Signs a sign-off with the account's sign-off key, opened (or made) with its password.
bool signWithSignOffKey(ArchiveEvent& event, const std::string& password, std::string& error);

// The keys pinned in the signing authority's file: account to its public keys (hex).
struct KeyPins {
  std::map<std::string, std::vector<std::string>> keys;
  std::string error;  // why the file's [Keys] cannot be read
};
KeyPins systemKeyPins();
// A test's file in place of the system's ("" restores it).
void setKeyPinsFileForTests(const std::string& path);

// Checks each row's signature against the enrolled (and pinned) keys, row by row in chain
// order, as verify walks the chain.
class RowSignatureCheck {
 public:
  // `signedBefore`: the walk starts after rows that were signed (at a checkpoint).
  RowSignatureCheck(ArchiveDb& db, KeyPins pins, bool signedBefore);
  // What does not hold of a row's signature ("" when it holds); `unsignedBefore` when the row
  // was stored before the archive signed its rows (no failure). `sig` null when it has none.
  std::string row(const std::string& user, const std::string& host, const std::string& signedHash,
                  bool signOff, const RowSignature* sig, bool& unsignedBefore);
  // Names what stood in the way of the whole check, and puts the check's rows in order.
  void finish(ArchiveCheck& check) const;

 private:
  struct KnownKey {
    KeyEnrolment enrolment;
    std::string flaw;
  };
  KeyPins pins_;
  bool signing_ = false;
  std::map<std::string, KnownKey> keys_;
  std::string readError_;
};
