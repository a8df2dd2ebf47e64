// SPDX-License-Identifier: GPL-3.0-or-later
// An archive written by the release before the records' digest had versions: its downloads
// carry first-version digests and sign-offs. Its chain still holds, its records still match
// their digests, and its sign-offs are still those of its downloads. The fixture was written
// with that release's own code (two downloads of 24 and 12 records, the first of model 10 in
// °C, the second of model 3 in °F, with an error record each; a review and an approval of
// the first; a file loaded).

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive_fixture.h"
#include "archive/row_signatures.h"
#include "archive/sign_offs.h"
#include "trip/excursions.h"

namespace {

TEST(ReleaseArchive, FirstVersionDigestsStillVerifyAndKeepTheirSignOffs) {
  TempFolder folder;
  const std::string path = folder.file("archive.sqlite");
  std::filesystem::copy_file(VELMO_SOURCE_DIR "/tests/archive/fixtures/release_archive.sqlite", path);
  std::string error;
  std::unique_ptr<ArchiveDb> db = ArchiveDb::openSqlite(path, error);
  ASSERT_TRUE(db) << error;
  const ArchiveCheck before = db->verify(error);
  EXPECT_TRUE(before.ok) << before.what << " " << error;
  EXPECT_EQ(before.rows, 5);
  // Its rows were stored before rows were signed: counted, not named.
  EXPECT_EQ(before.unsignedRows, 5);
  EXPECT_TRUE(before.broken.empty());

  const std::vector<ArchiveListEntry> downloads = db->list({}, error);
  ASSERT_EQ(downloads.size(), 2u) << error;
  std::vector<ArchiveEvent> events = db->events(error);
  for (const ArchiveListEntry& entry : downloads) {
    SCOPED_TRACE(entry.loggerId);
    EXPECT_EQ(recordsDigestVersion(entry.recordsDigest), 1);
    std::optional<ArchivedDownload> whole = db->load(entry.number, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_TRUE(recordsDigestMatches(whole->records.view(), whole->recordsDigest));
  }
  std::optional<ArchivedDownload> room7 = db->load(downloads[0].number, error);
  ASSERT_TRUE(room7) << error;
  EXPECT_EQ(room7->loggerId, "ROOM7");
  const std::vector<ArchiveSignOff> signOffs = signOffsOf(events, *room7);
  ASSERT_EQ(signOffs.size(), 2u);
  EXPECT_FALSE(signOffs[0].approved);
  EXPECT_EQ(signOffs[0].comment, "looked at the curve");
  EXPECT_TRUE(signOffs[1].approved);
  EXPECT_EQ(signOffs[1].comment, "released");

  // Downloads stored now carry the second version, in the same chain, and it still holds.
  ArchivedDownload later = sampleDownload(30, 4);
  ASSERT_TRUE(db->storeDownload(later, false, error)) << error;
  EXPECT_EQ(recordsDigestVersion(later.recordsDigest), 2);
  ArchiveEvent approval = newSignOffEvent(later, true, "fine");
  ASSERT_TRUE(signWithSignOffKey(approval, "the signer's password", error)) << error;
  ASSERT_TRUE(db->storeEvent(approval, false, error)) << error;
  const ArchiveCheck after = db->verify(error);
  EXPECT_TRUE(after.ok) << after.what << " " << error;
  EXPECT_EQ(after.rows, 7);
  EXPECT_EQ(after.unsignedRows, 5) << "the rows stored now are signed";
  events = db->events(error);
  EXPECT_EQ(signOffsOf(events, *room7).size(), 2u);
  EXPECT_EQ(signOffsOf(events, later).size(), 1u);
}

}  // namespace
