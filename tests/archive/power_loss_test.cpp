// SPDX-License-Identifier: GPL-3.0-or-later
// A process storing downloads killed at random moments: the archive still opens, its chain
// verifies, every download it holds is whole, and every download the child saw committed is
// there. VELMO_ARCHIVE_KILLS sets how many kills (more for a longer run), VELMO_ARCHIVE_SEED
// the first seed.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <set>

#include "archive/archive_fixture.h"
#include "archive/child_process.h"
#include "trip/excursions.h"

namespace {

int envNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::atoi(text);
}

TEST(ArchivePowerLossTest, EveryDownloadIsWholeOrAbsentAfterAKill) {
  const int kills = envNumber("VELMO_ARCHIVE_KILLS", 24);
  const unsigned firstSeed = static_cast<unsigned>(envNumber("VELMO_ARCHIVE_SEED", 20260329));
  TempFolder folder;
  const std::string path = folder.file("archive.sqlite");
  std::set<std::string> committed;
  for (int k = 0; k < kills; ++k) {
    const unsigned seed = firstSeed + static_cast<unsigned>(k);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The store to strike in, and how far into it: up to a few milliseconds, about as long as a
    // store takes.
    const int strikeStore = std::uniform_int_distribution<int>(0, 2)(random);
    const auto strikeAfter = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random));
    ChildProcess child({"--store-child", path, std::to_string(seed)});
    ASSERT_TRUE(child.started());
    std::string line;
    bool struck = false;
    while (child.nextLine(line)) {
      if (line.rfind("stored ", 0) == 0) committed.insert(line.substr(7));
      if (!struck && line == "begin " + std::to_string(strikeStore)) {
        // The moment of the kill is the point of the test: spin until it comes.
        const auto until = std::chrono::steady_clock::now() + strikeAfter;
        while (std::chrono::steady_clock::now() < until) {
        }
        child.killHard();
        struck = true;
      }
    }
    EXPECT_EQ(child.wait(), 128 + SIGKILL) << "the child ended before its kill";
    std::string error;
    auto db = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(db) << error;
    const ArchiveCheck check = db->verify(error);
    ASSERT_TRUE(check.ok) << "row " << check.brokenRow << ": " << check.what << error;
    const std::vector<ArchiveListEntry> listed = db->list({}, error);
    std::set<std::string> present;
    for (const ArchiveListEntry& entry : listed) {
      present.insert(entry.uuid);
      const std::optional<ArchivedDownload> whole = db->load(entry.number, error);
      ASSERT_TRUE(whole) << error;
      // Whole: as many records as stored in the row, and the digest of them.
      EXPECT_EQ(whole->records.count(), entry.recordsReceived);
      EXPECT_EQ(recordsDigest(whole->records.view()), entry.recordsDigest);
      EXPECT_EQ(whole->records.count(), whole->recordsAnnounced);
    }
    for (const std::string& uuid : committed) EXPECT_TRUE(present.count(uuid)) << uuid << " was committed";
  }
  // Stored downloads the child never reported are its last store committing just before the
  // kill: possible, but not the rule.
  std::string error;
  auto db = ArchiveDb::openSqlite(path, error);
  ASSERT_TRUE(db);
  EXPECT_GE(db->list({}, error).size(), committed.size());
  RecordProperty("kills", kills);
  RecordProperty("committed", static_cast<int>(committed.size()));
}

}  // namespace
