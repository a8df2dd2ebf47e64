// SPDX-License-Identifier: GPL-3.0-or-later
// Rows no other writer can forge: each row's signature, the enrolled and pinned keys, and the
// sign-off key that only the account's password opens. Forged rows are added as a writer with
// the file in hand would add them: straight into the tables, with every hash of the chain
// computed as the archive computes it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <fstream>

#include "archive/archive_fixture.h"
#include "archive/archive_keys.h"
#include "archive/chain_forgery.h"
#include "archive/row_signatures.h"
#include "archive/sign_offs.h"
#include "platform/digest/digest.h"
#include "platform/paths/paths.h"

namespace {

constexpr const char* kPassword = "the signer's password";

class RowSignaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The keys of this test's account live in its own data folder.
    SetUserFileDirOverride(folder.file("data"));
    std::string error;
    db = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
    ASSERT_TRUE(db) << error;
    for (unsigned seed = 1; seed <= 2; ++seed) {
      downloads.push_back(sampleDownload(30, seed));
      ASSERT_TRUE(db->storeDownload(downloads.back(), false, error)) << error;
    }
  }
  void TearDown() override {
    SetUserFileDirOverride("");
    setKeyPinsFileForTests("");
  }

  // A sign-off of download `n` (0-based) signed as the window signs it, with the sealed key.
  ArchiveEvent signOff(std::size_t n, const std::string& password = kPassword) {
    ArchiveEvent e = newSignOffEvent(downloads[n], true, "released");
    std::string error;
    EXPECT_TRUE(signWithSignOffKey(e, password, error)) << error;
    EXPECT_TRUE(db->storeEvent(e, false, error)) << error;
    return e;
  }

  std::string run(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(QString::fromStdString(db->connectionName())));
    return query.exec(sql) ? std::string() : query.lastError().text().toStdString();
  }

  // An event added by hand at the chain's end, its hash correct; with `copiedSignatureOf`, the
  // signature of that row copied onto it.
  long long forgeEvent(const std::string& kind, const std::string& user, const std::string& payload,
                       const std::string& digest, const std::string& copiedSignatureOf = "") {
    std::string error;
    const ArchiveDb::Head head = db->head(error);
    const long long number = head.number + 1;
    const std::string uuid = "forged-" + std::to_string(number);
    const std::string utc = "2041-06-15T10:00:00Z";
    const std::string hash = chainHash(
        head.hash, {std::to_string(number), uuid, kind, "ROOM7", user, "pc1", utc, payload, digest});
    QSqlQuery insert(QSqlDatabase::database(QString::fromStdString(db->connectionName())));
    insert.prepare(
        "INSERT INTO events (seq, uuid, kind, logger_id, os_user, host, event_utc, payload, digest, "
        "prev_hash, "
        "row_hash) VALUES (?, ?, ?, 'ROOM7', ?, 'pc1', ?, ?, ?, ?, ?)");
    for (const std::string& v :
         {std::to_string(number), uuid, kind, user, utc, payload, digest, head.hash, hash})
      insert.addBindValue(QString::fromStdString(v));
    EXPECT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    if (!copiedSignatureOf.empty()) {
      EXPECT_EQ(
          run(QString("INSERT INTO row_signatures SELECT '%1', signer_key, signature FROM row_signatures "
                      "WHERE uuid = '%2'")
                  .arg(QString::fromStdString(uuid), QString::fromStdString(copiedSignatureOf))),
          "");
    }
    return number;
  }

  // A copy of download 1 added by hand as a new download, referring to its records, with a correct
  // hash.
  long long forgeDownloadCopy() {
    std::string error;
    const ArchiveDb::Head head = db->head(error);
    const long long number = head.number + 1;
    QSqlQuery row(QSqlDatabase::database(QString::fromStdString(db->connectionName())));
    EXPECT_TRUE(row.exec("SELECT * FROM downloads WHERE seq = 1") && row.next());
    const char* hashed[] = {"uuid",     "logger_id",       "model_index",      "model",
                            "firmware", "downloaded_utc",  "utc_offset",       "os_user",
                            "host",     "program_version", "first_clock",      "sample_interval",
                            "unit",     "announced",       "values_announced", "received",
                            "outcome",  "records_digest"};
    std::vector<std::string> fields = {std::to_string(number)};
    for (const char* column : hashed) fields.push_back(row.value(column).toString().toStdString());
    fields[1] = "forged-download";
    fields.push_back("limits");
    fields.push_back(row.value("limits").toString().toStdString());
    fields.push_back("packed");
    fields.push_back(row.value("packed_digest").toString().toStdString());
    const std::string hash = chainHash(head.hash, fields);
    EXPECT_EQ(
        run(QString("INSERT INTO downloads SELECT %1, 'forged-download', logger_id, model_index, model, "
                    "firmware, downloaded_utc, utc_offset, os_user, host, program_version, first_clock, "
                    "sample_interval, unit, announced, values_announced, received, outcome, records_digest, "
                    "'%2', '%3', limits, blocks, packed_digest FROM downloads WHERE seq = 1")
                .arg(number)
                .arg(QString::fromStdString(head.hash), QString::fromStdString(hash))),
        "");
    return number;
  }

  ArchiveCheck verify() {
    std::string error;
    ArchiveCheck check = db->verify(error);
    EXPECT_EQ(error, "");
    return check;
  }

  TempFolder folder;
  std::unique_ptr<ArchiveDb> db;
  std::vector<ArchivedDownload> downloads;
};

TEST_F(RowSignaturesTest, RowsAddedByHandWithCorrectHashesAreNamed) {
  const ArchiveEvent real = signOff(0);
  ArchiveCheck check = verify();
  ASSERT_TRUE(check.ok) << check.what;
  EXPECT_EQ(check.unsignedRows, 0);

  const std::string me = GetCurrentUserName();
  const std::string other = "download " + downloads[1].uuid + "\nreleased";
  std::string copied = real.payload;
  copied.replace(copied.find(downloads[0].uuid), downloads[0].uuid.size(), downloads[1].uuid);
  struct Forged {
    long long row;
    const char* table;
    const char* what;
  };
  const std::vector<Forged> forged = {
      {forgeEvent("signed approved", "qa.lead", other, downloads[1].recordsDigest), "events",
       "it carries no signature"},
      {forgeDownloadCopy(), "downloads", "it carries no signature"},
      // The real sign-off's signature, copied onto a sign-off of the other download.
      {forgeEvent("signed approved", me, copied, downloads[1].recordsDigest, real.uuid), "events",
       "its signature does not match it"},
  };
  check = verify();
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.rows, 6) << "the chain itself holds";
  ASSERT_EQ(check.broken.size(), forged.size()) << check.what;
  for (std::size_t i = 0; i < forged.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(check.broken[i].row, forged[i].row);
    EXPECT_EQ(check.broken[i].table, forged[i].table);
    EXPECT_EQ(check.broken[i].what, forged[i].what);
  }
}

TEST_F(RowSignaturesTest, WithoutThePasswordTheSignersAccountMakesNoSignOffVerifyAccepts) {
  signOff(0);
  ASSERT_TRUE(verify().ok);
  // The account's key files are its own alone.
  for (const std::string& path : {rowKeyPath(), signOffKeyPath()}) {
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
  std::string error;
  EXPECT_FALSE(openSignOffKey("not the password", error));
  EXPECT_NE(error.find("does not open"), std::string::npos) << error;

  // A program of the account signs with what it can read: the row key.
  ArchiveEvent withRowKey = newSignOffEvent(downloads[1], true, "released");
  ASSERT_TRUE(signWithRowKey(withRowKey, error)) << error;
  ASSERT_TRUE(db->storeEvent(withRowKey, false, error)) << error;
  // Or makes itself a new sign-off key, without the old one's signature.
  ArchiveEvent withNewKey = signOff(1, "a guess");
  const ArchiveCheck check = verify();
  ASSERT_EQ(check.broken.size(), 2u) << check.what;
  EXPECT_EQ(check.broken[0].row, withRowKey.number);
  EXPECT_EQ(check.broken[0].what, "it is a sign-off not signed with the signer's password-sealed key");
  EXPECT_EQ(check.broken[1].row, withNewKey.number);
  EXPECT_NE(check.broken[1].what.find("replaces the sign-off key of " + GetCurrentUserName()),
            std::string::npos)
      << check.broken[1].what;

  // A site that pins the new key (the password was changed, say) accepts its sign-offs; the one
  // signed with the row key stays named, and so does the first, whose key is not pinned.
  const std::string pins = folder.file("archive.ini");
  setKeyPinsFileForTests(pins);
  std::ofstream(pins) << "[Keys]\n"
                      << GetCurrentUserName() << " = " << toHex(accountRowKey(error)->publicKey) << ", "
                      << withNewKey.signature.key << "\n";
  const ArchiveCheck pinned = verify();
  ASSERT_EQ(pinned.broken.size(), 2u) << pinned.what;
  EXPECT_EQ(pinned.broken[0].row, 3);
  EXPECT_NE(pinned.broken[0].what.find("not pinned"), std::string::npos) << pinned.broken[0].what;
  EXPECT_EQ(pinned.broken[1].row, withRowKey.number);
}

TEST_F(RowSignaturesTest, WhenKeysArePinnedOnlyPinnedKeysSign) {
  signOff(0);
  std::string error;
  const std::string rowKey = toHex(accountRowKey(error)->publicKey);
  const std::string signOffKey = toHex(openSignOffKey(kPassword, error)->publicKey);
  const std::string pins = folder.file("archive.ini");
  setKeyPinsFileForTests(pins);
  const std::string me = GetCurrentUserName();
  struct Case {
    std::string keys;
    std::vector<long long> named;
  };
  const Case cases[] = {
      {"[Keys]\n" + me + " = " + rowKey + ", " + signOffKey + "\n", {}},
      {"[Keys]\n" + me + " = " + rowKey + "\n", {3}},
      {"[Keys]\nsomeone = " + rowKey + "\n", {1, 2, 3}},
      {"[Signing]\nReviewers = root\n", {}},  // a file that pins nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::ofstream(pins) << c.keys;
    const ArchiveCheck check = verify();
    std::vector<long long> named;
    for (const ArchiveCheck::Broken& b : check.broken) {
      named.push_back(b.row);
      EXPECT_NE(b.what.find("not pinned for " + me), std::string::npos) << b.what;
    }
    EXPECT_EQ(named, c.named);
  }
}

}  // namespace
