// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/row_signatures.h"

#include "archive/record_blocks.h"

#include <QString>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <set>

#include "archive/signing_authority.h"
#include "platform/account/account.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "trip/excursions.h"

namespace {

// Signs archive rows and checks those signatures. Signing gives the row its uuid, obtains a key,
// hashes the row and puts the key, the signature and an enrolment into row.signature. Checking
// starts from the stored enrolments, which the RowSignatureCheck constructor divides into keys
// that hold and keys with a flaw; row() then judges one row at a time against them and the pins,
// and finish() puts the findings in order. Since row() remembers whether a signed row has gone by,
// its calls must follow the chain.
constexpr const char* kKeysSection = "Keys";

std::string& pinsFileOverride() {
  static std::string path;
  return path;
}

std::string hostName() { return QSysInfo::machineHostName().toStdString(); }

// A row is signed with its uuid, which is made here when it has none yet.
template <class Row>
void giveUuid(Row& row) {
  // A uuid already there is kept. The signed hash covers it, so this has to come before the hash
  // is taken.
  if (row.uuid.empty()) row.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// The hash must be that of the finished row: a covered field changed afterwards no longer matches
// the signature. The enrolment goes with each row, so the row brings along what is needed to enrol
// its key.
template <class Row>
void sign(Row& row, const SigningKey& key, const std::string& hash, const std::string& account,
          const std::string& host) {
  row.signature.key = toHex(key.publicKey);
  row.signature.signature = signText(key, hash);
  row.signature.enrolment = keyEnrolment(key, account, host);
}

// Enrols the key for the current login and this PC; row() later wants the same account and host in
// the row itself.
template <class Row>
void sign(Row& row, const SigningKey& key, const std::string& hash) {
  sign(row, key, hash, CurrentAccount().login, hostName());
}

std::vector<std::string> splitKeys(const std::string& text) {
  std::vector<std::string> keys;
  std::string one;
  // The added comma closes the last key. Blanks are dropped and letters lowered because keys are
  // compared as text: "AB, ,cd" gives "ab" and "cd".
  for (const char c : text + ",") {
    if (c == ',') {
      if (!one.empty()) keys.push_back(one);
      one.clear();
    } else if (c != ' ' && c != '\t') {
      one += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return keys;
}

}  // namespace

bool isSignOff(ArchiveEventKind kind) {
  return kind == ArchiveEventKind::signedReviewed || kind == ArchiveEventKind::signedApproved;
}

// Both the key's own signature and the endorsement by the key before it are checked over this
// text, so neither is part of it. Changing one character here would make the enrolments already
// stored fail.
std::string keyEnrolmentText(const KeyEnrolment& k) {
  return "velmo key enrolment 1\nkey " + k.key + "\naccount " + archiveStoredText(k.account) + "\nhost " +
         archiveStoredText(k.host) + "\nuse " + k.use + "\nprevious " + k.previous + "\n";
}

KeyEnrolment keyEnrolment(const SigningKey& key, const std::string& account, const std::string& host) {
  KeyEnrolment k;
  k.key = toHex(key.publicKey);
  k.account = account;
  k.host = host;
  k.use = key.use;
  k.previous = key.replaced.empty() ? std::string() : toHex(key.replaced);
  // Comes last, as the signed text is built from the fields set above. The endorsement by a
  // replaced key is not filled in here.
  k.signature = signText(key, keyEnrolmentText(k));
  return k;
}

// Without a key the row stays unsigned and the reason is in error, though it may have been given
// its uuid by then.
bool signWithRowKey(ArchivedDownload& download, std::string& error) {
  giveUuid(download);
  const std::optional<SigningKey> key = accountRowKey(error);
  if (!key) return false;
  sign(download, *key, archiveDownloadSignedHash(download));
  return true;
}

bool signWithRowKey(ArchiveEvent& event, std::string& error) {
  giveUuid(event);
  const std::optional<SigningKey> key = accountRowKey(error);
  if (!key) return false;
  sign(event, *key, archiveEventSignedHash(event));
  return true;
}

void signDownloadAs(ArchivedDownload& download, const SigningKey& key, const std::string& account,
                    const std::string& host) {
  giveUuid(download);
  // These fields must be set before the hash is taken below. The count is always taken from the
  // records, while digests already present are kept.
  download.recordsReceived = download.records.count();
  if (download.recordsDigest.empty()) download.recordsDigest = recordsDigest(download.records.view());
  if (!download.packedDigest) download.packedDigest = packedDigestOf(download.records);
  sign(download, key, archiveDownloadSignedHash(download), account, host);
}

// Differs from signWithRowKey in the key it asks for; row() refuses a sign-off whose key is
// enrolled for another use.
bool signWithSignOffKey(ArchiveEvent& event, const std::string& password, std::string& error) {
  giveUuid(event);
  const std::optional<SigningKey> key = accountSignOffKey(password, error);
  if (!key) return false;
  sign(event, *key, archiveEventSignedHash(event));
  return true;
}

void setKeyPinsFileForTests(const std::string& path) { pinsFileOverride() = path; }

KeyPins systemKeyPins() {
  KeyPins pins;
  const std::string path = pinsFileOverride().empty() ? kSigningAuthorityFile : pinsFileOverride();
  // No file means no pins and no error, and row() then asks for none.
  if (!FileExists(path)) return pins;
  IniText ini = Ini_New(0);
  if (Ini_ReadFromFile(ini, path) != 0) {
    Ini_Dispose(ini);
    pins.error = path + ": the file cannot be read";
    return pins;
  }
  for (int n = 1, count = Ini_NumberOfItems(ini, kKeysSection); n <= count; ++n) {
    std::string account;
    Ini_NthItemName(ini, kKeysSection, n, account);
    const char* text = nullptr;
    if (Ini_GetPointerToRawString(ini, kKeysSection, account.c_str(), &text) != 1) continue;
    // The text is a raw pointer obtained from ini, so it is split into strings before ini is
    // disposed of.
    for (const std::string& key : splitKeys(text)) {
      // A bad entry is reported and skipped while the others are still taken; with several bad
      // ones, the last is the one named.
      if (!fromHex(key, 32)) {
        pins.error = path + ", [Keys] " + account + ": " + key + " is no public key (64 hex digits)";
        continue;
      }
      pins.keys[account].push_back(key);
    }
  }
  Ini_Dispose(ini);
  return pins;
}

RowSignatureCheck::RowSignatureCheck(ArchiveDb& db, KeyPins pins, bool signedBefore)
    : pins_(std::move(pins)), signing_(signedBefore) {
  std::string readError;
  const std::vector<KeyEnrolment> enrolments = db.enrolments(readError);
  // No keys are known after this, so signed rows will fail in row(); finish() adds the cause at
  // row 0.
  if (!readError.empty()) {
    readError_ = "the signatures cannot be read: " + readError;
    return;
  }
  // The enrolments in the order stored: the first key of an account, PC and use stands on its
  // own signature; each later one must name the key before it and carry its signature.
  std::map<std::string, std::string> current;  // account, PC and use to its last key
  for (const KeyEnrolment& k : enrolments) {
    KnownKey known{k, ""};
    const std::string text = keyEnrolmentText(k);
    const std::string scope = k.account + "\n" + k.host + "\n" + k.use;
    if (!signatureHolds(k.key, text, k.signature)) {
      // Say key A is enrolled first and B names A and carries its signature: B becomes current. A
      // later C that still names A is flawed, since B is now the key to replace. The current key
      // enrolled again passes without an endorsement.
      known.flaw = "its enrolment is not signed by the key itself";
    } else if (const auto before = current.find(scope); before != current.end() && before->second != k.key) {
      if (k.previous != before->second || !signatureHolds(k.previous, text, k.endorsement))
        known.flaw = "it replaces the " + k.use + " key of " + k.account + " on " + k.host +
                     " without that key's signature";
    }
    // A flawed key does not become current, so the next one must still name the last key that
    // held.
    if (known.flaw.empty()) current[scope] = k.key;
    // emplace keeps the first entry for a key; enrolling it again does not change the verdict on
    // it.
    keys_.emplace(k.key, known);
  }
}

// The tests run in order and the first that fails gives the answer, so a row is named for one
// reason at most.
std::string RowSignatureCheck::row(const std::string& user, const std::string& host,
                                   const std::string& signedHash, bool signOff, const RowSignature* sig,
                                   bool& unsignedBefore) {
  unsignedBefore = false;
  // Rows before the first signed one were stored before the archive signed its rows; after it,
  // a row without a signature is named.
  if (sig == nullptr || sig->empty()) {
    if (signing_) return "it carries no signature";
    unsignedBefore = true;
    return {};
  }
  // Set before the signature is tested, so even a row whose signature fails ends the time in which
  // unsigned rows are accepted.
  signing_ = true;
  const auto key = keys_.find(sig->key);
  // A key the site pinned for the account stands on the site's word, whatever its enrolment
  // says (a key made after a password change, which the old one could not sign).
  const auto pinnedKeys = pins_.keys.find(user);
  const bool pinned =
      pinnedKeys != pins_.keys.end() &&
      std::find(pinnedKeys->second.begin(), pinnedKeys->second.end(), sig->key) != pinnedKeys->second.end();
  if (!signatureHolds(sig->key, signedHash, sig->signature)) return "its signature does not match it";
  if (key == keys_.end())
    return "it is signed with a key the archive has not enrolled (" + sig->key.substr(0, 16) + "…)";
  // A pin makes up for a flawed enrolment and nothing else: the key must still be enrolled, belong
  // to the row's account and host, and suit a sign-off.
  if (!key->second.flaw.empty() && !pinned)
    return "it is signed with a key that does not hold: " + key->second.flaw;
  if (key->second.enrolment.account != user || key->second.enrolment.host != host)
    return "it names " + user + " on " + host + " but is signed with the key of " +
           key->second.enrolment.account + " on " + key->second.enrolment.host;
  if (signOff && key->second.enrolment.use != kSignOffKeyUse)
    return "it is a sign-off not signed with the signer's password-sealed key";
  // Pins for one account bind them all: once any key is pinned, an account without pins has no key
  // that passes here.
  if (!pins_.keys.empty() && !pinned)
    return "it is signed with a key not pinned for " + user + " (" + sig->key.substr(0, 16) + "…)";
  return {};
}

void RowSignatureCheck::finish(ArchiveCheck& check) const {
  if (!readError_.empty()) check.name(0, "row_signatures", readError_);
  if (!pins_.error.empty()) check.name(0, "keys", pins_.error);
  // Row 0 findings, added last, move to the front, and findings on the same row keep the order
  // they were added in. The first one then fills the check's single broken row, table and reason,
  // which stay untouched when nothing is broken.
  std::stable_sort(
      check.broken.begin(), check.broken.end(),
      [](const ArchiveCheck::Broken& a, const ArchiveCheck::Broken& b) { return a.row < b.row; });
  if (!check.broken.empty()) {
    check.brokenRow = check.broken.front().row;
    check.brokenTable = check.broken.front().table;
    check.what = check.broken.front().what;
  }
}
