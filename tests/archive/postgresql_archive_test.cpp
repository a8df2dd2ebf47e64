// SPDX-License-Identifier: GPL-3.0-or-later
// The archive on a real PostgreSQL server: the one scripts/test starts for the run (see
// support/test_databases.h). Each test makes a database of its own; without the server the tests
// are skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

#include "archive/archive_fixture.h"
#include "trip/excursions.h"

namespace {

class PostgresqlArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
    ASSERT_EQ(testDatabase.make(), "");
    database = testDatabase.name();
    settings = testDatabase.settings(folder.file("archive.sqlite"));
  }

  std::unique_ptr<Archive> open() {
    std::string error;
    std::unique_ptr<Archive> archive = Archive::open(settings, error);
    EXPECT_TRUE(archive) << error;
    return archive;
  }

  // Every download on the server is whole, and the chain holds.
  void expectServerWhole(ArchiveDb& server, std::size_t downloads) {
    std::string error;
    const ArchiveCheck check = server.verify(error);
    EXPECT_TRUE(check.ok) << "row " << check.brokenRow << ": " << check.what << error;
    const std::vector<ArchiveListEntry> listed = server.list({}, error);
    EXPECT_EQ(listed.size(), downloads) << error;
    std::set<std::string> uuids;
    for (const ArchiveListEntry& entry : listed) {
      uuids.insert(entry.uuid);
      const std::optional<ArchivedDownload> whole = server.load(entry.number, error);
      ASSERT_TRUE(whole) << error;
      EXPECT_EQ(whole->records.count(), entry.recordsReceived);
      EXPECT_EQ(recordsDigest(whole->records.view()), entry.recordsDigest);
    }
    EXPECT_EQ(uuids.size(), listed.size()) << "a download is on the server twice";
  }

  TempFolder folder;
  TestPostgresqlDatabase testDatabase;
  std::string database;
  ArchiveSettings settings;
};

TEST_F(PostgresqlArchiveTest, TwoStoresAtOnceAreBothWhole) {
  constexpr int kEach = 4;
  std::vector<std::string> errors(2);
  auto storeMany = [this](int writer, std::string& error) {
    std::unique_ptr<Archive> archive = Archive::open(settings, error);
    if (!archive) return;
    for (int i = 0; i < kEach; ++i) {
      ArchivedDownload d = sampleDownload(1500 + 100 * i, static_cast<unsigned>(writer * 100 + i),
                                          "W" + std::to_string(writer));
      const Archive::Stored stored = archive->storeDownload(d);
      if (!stored.ok || stored.where != Archive::Where::server) {
        error = "not stored on the server: " + stored.error;
        return;
      }
    }
  };
  std::thread first(storeMany, 1, std::ref(errors[0]));
  std::thread second(storeMany, 2, std::ref(errors[1]));
  first.join();
  second.join();
  EXPECT_EQ(errors[0], "");
  EXPECT_EQ(errors[1], "");
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  expectServerWhole(*archive->server(), 2 * kEach);
}

TEST_F(PostgresqlArchiveTest, AServerStoppedMeanwhileLosesNothingAndGetsEachDownloadOnce) {
  const char* stop = testEnvironment("VELMO_TEST_PG_STOP");
  const char* start = testEnvironment("VELMO_TEST_PG_START");
  if (stop == nullptr || start == nullptr)
    GTEST_SKIP() << "VELMO_TEST_PG_STOP and VELMO_TEST_PG_START are unset";
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive);
  std::vector<std::string> order;
  auto storeOne = [&](unsigned seed, Archive::Where where) {
    ArchivedDownload d = sampleDownload(700, seed);
    const Archive::Stored stored = archive->storeDownload(d);
    EXPECT_TRUE(stored.ok) << stored.error;
    EXPECT_EQ(static_cast<int>(stored.where), static_cast<int>(where))
        << "seed " << seed << ": " << stored.error;
    order.push_back(d.uuid);
  };
  storeOne(1, Archive::Where::server);
  ASSERT_EQ(std::system(stop), 0) << stop;
  storeOne(2, Archive::Where::localUnsent);
  storeOne(3, Archive::Where::localUnsent);
  ArchiveEvent event = newArchiveEvent(ArchiveEventKind::fileSaved, "ROOM7", "/tmp/room7.txt");
  EXPECT_EQ(static_cast<int>(archive->storeEvent(event).where),
            static_cast<int>(Archive::Where::localUnsent));
  Archive::Synced synced = archive->sync();
  EXPECT_FALSE(synced.reached);
  EXPECT_EQ(synced.left, 3);
  ASSERT_EQ(std::system(start), 0) << start;

  // The next store sends what waits first, in order.
  storeOne(4, Archive::Where::server);
  synced = archive->sync();
  EXPECT_TRUE(synced.reached) << synced.error;
  EXPECT_EQ(synced.sent, 0);
  EXPECT_EQ(synced.left, 0);
  ASSERT_TRUE(archive->server());
  expectServerWhole(*archive->server(), 4);
  std::string error;
  std::vector<std::string> onServer;
  for (const ArchiveListEntry& e : archive->server()->list({}, error)) onServer.push_back(e.uuid);
  EXPECT_EQ(onServer, order);
  const std::vector<ArchiveEvent> events = archive->server()->events(error);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].uuid, event.uuid);
  EXPECT_EQ(events[0].number, 4) << "the event follows the downloads stored before it";

  // A download the server took although its sending was not marked (a crash in between) is
  // marked, not sent again.
  ArchivedDownload lost = sampleDownload(300, 5);
  ASSERT_TRUE(archive->local().storeDownload(lost, true, error)) << error;
  ArchivedDownload copy = lost;
  ASSERT_TRUE(archive->server()->storeDownload(copy, false, error)) << error;
  synced = archive->sync();
  EXPECT_EQ(synced.sent, 0);
  EXPECT_EQ(synced.left, 0);
  expectServerWhole(*archive->server(), 5);
  EXPECT_TRUE(archive->local().unsent(error).empty());
}

TEST_F(PostgresqlArchiveTest, TriggersRefuseChangesAndVerifyFindsARowChangedByHand) {
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  const std::string hostile = "R1'); DROP TABLE x;--";
  for (unsigned seed = 1; seed <= 3; ++seed) {
    ArchivedDownload d = sampleDownload(250, seed, seed == 2 ? hostile : "ROOM7");
    ASSERT_TRUE(archive->storeDownload(d).ok);
  }
  std::string error;
  ArchiveFilter filter;
  filter.loggerId = hostile;
  const std::vector<ArchiveListEntry> listed = archive->server()->list(filter, error);
  ASSERT_EQ(listed.size(), 1u) << error;
  EXPECT_EQ(listed[0].loggerId, hostile);
  EXPECT_TRUE(archive->server()->verify(error).ok);

  RawPostgresql raw(database);
  ASSERT_TRUE(raw.ok()) << raw.error();
  for (const char* change : {"UPDATE downloads SET logger_id = 'X' WHERE seq = 2", "DELETE FROM records",
                             "TRUNCATE events", "UPDATE schema_version SET version = 9"}) {
    const std::string refused = raw.run(change);
    EXPECT_NE(refused.find("append-only"), std::string::npos) << change << ": " << refused;
  }
  ASSERT_EQ(raw.run("ALTER TABLE downloads DISABLE TRIGGER downloads_append_only"), "");
  ASSERT_EQ(raw.run("UPDATE downloads SET logger_id = 'X' WHERE seq = 2"), "");
  const ArchiveCheck check = archive->server()->verify(error);
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.brokenRow, 2);
  EXPECT_EQ(check.brokenTable, "downloads");
}

}  // namespace
