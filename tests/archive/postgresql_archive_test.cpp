// SPDX-License-Identifier: GPL-3.0-or-later
// The archive on a real PostgreSQL server: the one scripts/test starts for the run (see
// support/test_databases.h). Each test makes a database of its own; without the server the tests
// are skipped.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "archive/archive_fixture.h"
#include "archive/archive_schema.h"
#include "archive/listing_checks.h"
#include "archive/witness.h"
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

// Two PCs each storing downloads at the same moment, `make(pc, i)` the i-th of PC 1 or 2: every
// one reaches the server whole, and the chain holds.
void storeFromTwoPcsAtOnce(const ArchiveSettings& settings, int each,
                           const std::function<ArchivedDownload(int, int)>& make) {
  std::vector<std::string> errors(2);
  auto storeMany = [&](int pc, std::string& error) {
    std::unique_ptr<Archive> archive = Archive::open(settings, error);
    if (!archive) return;
    for (int i = 0; i < each; ++i) {
      ArchivedDownload d = make(pc, i);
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
}

TEST_F(PostgresqlArchiveTest, TwoStoresAtOnceAreBothWhole) {
  storeFromTwoPcsAtOnce(settings, 4, [](int pc, int i) {
    return sampleDownload(1500 + 100 * i, static_cast<unsigned>(pc * 100 + i), "W" + std::to_string(pc));
  });
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  expectServerWhole(*archive->server(), 8);
}

// Two PCs store downloads of the same memory at the same moment: each block is stored once and
// both downloads refer to it, whole.
TEST_F(PostgresqlArchiveTest, TwoPcsStoringTheSameMemoryAtOnceShareItsBlocks) {
  constexpr int kEach = 4;
  // Day i's memory of one logger: the records of the days before and 288 more.
  storeFromTwoPcsAtOnce(settings, kEach,
                        [](int, int i) { return sampleDownload(2000 + 288 * i, 40, "SHARED"); });
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  expectServerWhole(*archive->server(), 2 * kEach);
  RawPostgresql raw(database);
  ASSERT_TRUE(raw.ok()) << raw.error();
  // The last day's memory in blocks of at most 256 records, the earlier days' last windows
  // beside them: far fewer than the blocks of eight downloads stored apart.
  const long long blocks = raw.value("SELECT COUNT(*) FROM record_blocks").toLongLong();
  EXPECT_GE(blocks, (2000 + 288 * 3) / kRecordsPerBlock);
  EXPECT_LE(blocks, (2000 + 288 * 3) / kRecordsPerBlock + 2 * kEach + 1);
}

// A download a PC kept unsent since before the records were packed (the archive of schema 5,
// tests/archive/fixtures) goes to the server with the signature it was stored with: its blocks
// there carry no packed digest of its own, and verify reads its records against their digest.
TEST_F(PostgresqlArchiveTest, ADownloadKeptUnsentFromBeforeThePackingIsSentAndVerifies) {
  std::filesystem::copy_file(VELMO_SOURCE_DIR "/tests/archive/fixtures/schema-5.sqlite", settings.sqlitePath);
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  EXPECT_EQ(archive->sentWhenOpened(), 1);
  std::string error;
  const std::vector<ArchiveListEntry> listed = archive->server()->list({}, error);
  ASSERT_EQ(listed.size(), 1u) << error;
  EXPECT_EQ(listed[0].loggerId, "HUM3");
  EXPECT_FALSE(listed[0].packedDigest);
  EXPECT_EQ(archive->server()->signatures(error).count(listed[0].uuid), 1u) << "sent with its signature";
  expectServerWhole(*archive->server(), 1);
  const ArchiveCheck local = archive->local().verify(error);
  EXPECT_TRUE(local.ok) << local.what << error;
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

// The server's driver reads a statement's whole result: its listings are read a page at a time.
TEST_F(PostgresqlArchiveTest, ListsByLoggerDateAndLatestInEachOrderAPageAtATime) {
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  expectListingsOf(*archive->server(), false);
}

TEST_F(PostgresqlArchiveTest, ALongListingGivesEachRowOnceInItsOrderAcrossThePages) {
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  RawPostgresql raw(database);
  ASSERT_TRUE(raw.ok()) << raw.error();
  expectLongListingsOf(*archive->server(), raw.connection());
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
  for (const char* change :
       {"UPDATE downloads SET logger_id = 'X' WHERE seq = 2", "DELETE FROM record_blocks", "TRUNCATE events",
        "UPDATE schema_version SET version = 9"}) {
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

// The rows travel to the server with their signatures, and the PC keeps the number and hash
// each got there: a server cut at its end (its own chain still holds) is named by the PC.
TEST_F(PostgresqlArchiveTest, ThePcThatSentRowsNamesAServerCutAtItsEnd) {
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  for (unsigned seed = 1; seed <= 3; ++seed) {
    ArchivedDownload d = sampleDownload(50, seed);
    ASSERT_EQ(archive->storeDownload(d).where, Archive::Where::server);
  }
  std::string error;
  ArchiveCheck check = archive->server()->verify(error);
  EXPECT_TRUE(check.ok) << check.what << error;
  EXPECT_EQ(check.unsignedRows, 0) << "every row reached the server signed";
  long long checked = 0;
  EXPECT_TRUE(checkServerHeads(archive->local(), *archive->server(), checked, error).empty()) << error;
  EXPECT_EQ(checked, 3);

  RawPostgresql raw(database);
  ASSERT_TRUE(raw.ok()) << raw.error();
  for (const char* cut :
       {"ALTER TABLE downloads DISABLE TRIGGER downloads_append_only", "DELETE FROM downloads WHERE seq = 3"})
    ASSERT_EQ(raw.run(cut), "") << cut;
  check = archive->server()->verify(error);
  EXPECT_TRUE(check.ok) << "the chain cut at its end still holds: " << check.what;
  const std::vector<std::string> named =
      checkServerHeads(archive->local(), *archive->server(), checked, error);
  ASSERT_EQ(named.size(), 1u) << error;
  EXPECT_EQ(named[0].rfind("row 3 (", 0), 0u) << named[0];
}

// Another session holds the archive's lock, as a PC that dropped off the network mid-store
// does until TCP notices: a store waits a few seconds at most, keeps the download locally, and
// it is sent once when the lock is free.
TEST_F(PostgresqlArchiveTest, AHeldLockIsWaitedForBrieflyAndTheDownloadIsKeptLocally) {
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  RawPostgresql holder(database);
  ASSERT_TRUE(holder.ok()) << holder.error();
  ASSERT_EQ(holder.run("BEGIN"), "");
  ASSERT_EQ(holder.run(QString("SELECT pg_advisory_xact_lock(%1)").arg(kArchiveLockKey)), "");

  ArchivedDownload held = sampleDownload(200, 1);
  const auto began = std::chrono::steady_clock::now();
  const Archive::Stored stored = archive->storeDownload(held);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
  EXPECT_TRUE(stored.ok) << stored.error;
  EXPECT_EQ(static_cast<int>(stored.where), static_cast<int>(Archive::Where::localUnsent));
  EXPECT_NE(stored.error, "");
  // Opening (which migrates under the same lock) is bounded too.
  std::string error;
  const auto reopened = std::chrono::steady_clock::now();
  std::unique_ptr<Archive> second = Archive::open(settings, error);
  EXPECT_LT(std::chrono::steady_clock::now() - reopened, std::chrono::seconds(30));
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->server(), nullptr);
  EXPECT_NE(second->serverError(), "");
  second.reset();

  ASSERT_EQ(holder.run("ROLLBACK"), "");
  const Archive::Synced synced = archive->sync();
  EXPECT_TRUE(synced.reached) << synced.error;
  EXPECT_EQ(synced.sent, 1);
  EXPECT_EQ(synced.left, 0);
  ASSERT_TRUE(archive->server());
  expectServerWhole(*archive->server(), 1);
  ASSERT_EQ(archive->server()->list({}, error).at(0).uuid, held.uuid);
  // The PC holds its own copy of what it sent.
  const std::vector<ArchiveListEntry> local = archive->local().list({}, error);
  ASSERT_EQ(local.size(), 1u) << error;
  EXPECT_EQ(local[0].uuid, held.uuid);
  EXPECT_FALSE(local[0].unsent);
}

// Why a row did not reach the server is told as it is: the server's refusal, the local
// archive's own failure, never an empty reason, never "cannot be reached" for a server that
// answered.
TEST_F(PostgresqlArchiveTest, WhyASendFailedIsToldAsItIs) {
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  RawPostgresql raw(database);
  ASSERT_TRUE(raw.ok()) << raw.error();
  std::string error;
  {
    SCOPED_TRACE("the server refuses a row");
    ASSERT_EQ(raw.run("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                      "EXCEPTION 'no space left for downloads'; END $$"),
              "");
    ASSERT_EQ(raw.run("CREATE TRIGGER refuse BEFORE INSERT ON downloads FOR EACH ROW EXECUTE FUNCTION "
                      "refuse()"),
              "");
    ArchivedDownload d = sampleDownload(50, 1);
    const Archive::Stored stored = archive->storeDownload(d);
    EXPECT_TRUE(stored.ok);
    EXPECT_EQ(static_cast<int>(stored.where), static_cast<int>(Archive::Where::localUnsent));
    EXPECT_NE(stored.error.find("no space left for downloads"), std::string::npos) << stored.error;
    EXPECT_EQ(static_cast<int>(archive->serverFailure()), static_cast<int>(Archive::Failure::refused));
    EXPECT_NE(archive->serverError().find("no space left for downloads"), std::string::npos)
        << archive->serverError();
    const Archive::Synced synced = archive->sync();
    EXPECT_EQ(static_cast<int>(synced.failure), static_cast<int>(Archive::Failure::refused));
    EXPECT_EQ(synced.left, 1);
    ASSERT_EQ(raw.run("DROP TRIGGER refuse ON downloads"), "");
  }
  {
    SCOPED_TRACE("the server's end of the connection dies in the middle of a send");
    ASSERT_EQ(raw.run("CREATE FUNCTION die() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
                      "pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$"),
              "");
    ASSERT_EQ(raw.run("CREATE TRIGGER die BEFORE INSERT ON downloads FOR EACH ROW EXECUTE FUNCTION die()"),
              "");
    const Archive::Synced synced = archive->sync();
    EXPECT_FALSE(synced.reached);
    EXPECT_EQ(static_cast<int>(synced.failure), static_cast<int>(Archive::Failure::unreached));
    EXPECT_EQ(synced.left, 1);
    EXPECT_GT(synced.error.size(), 10u) << synced.error;
    EXPECT_EQ(archive->serverError(), synced.error);
    ASSERT_EQ(raw.run("DROP TRIGGER die ON downloads"), "");
  }
  {
    SCOPED_TRACE("the local archive cannot mark a row sent");
    RawSqlite local(settings.sqlitePath);
    ASSERT_TRUE(local.ok());
    ASSERT_EQ(local.run("CREATE TRIGGER refuse BEFORE INSERT ON sent BEGIN SELECT RAISE(ABORT, 'UNIQUE "
                        "constraint failed: sent.uuid'); END"),
              "");
    const Archive::Synced synced = archive->sync();
    EXPECT_TRUE(synced.reached);
    EXPECT_EQ(static_cast<int>(synced.failure), static_cast<int>(Archive::Failure::local));
    EXPECT_NE(synced.error.find("UNIQUE constraint failed"), std::string::npos) << synced.error;
    EXPECT_EQ(synced.left, 1);
    ASSERT_EQ(local.run("DROP TRIGGER refuse"), "");
    const Archive::Synced again = archive->sync();
    EXPECT_EQ(static_cast<int>(again.failure), static_cast<int>(Archive::Failure::none)) << again.error;
    EXPECT_EQ(again.sent, 0) << "the server took it the first time";
    EXPECT_EQ(again.left, 0);
  }
  {
    SCOPED_TRACE("a user the server lets in, with no right to make the archive's tables");
    const std::string role = "velmo_no_schema_" + std::to_string(getpid());
    ASSERT_EQ(raw.run(QString::fromStdString("CREATE ROLE " + role + " LOGIN")), "");
    TestPostgresqlDatabase other;
    ASSERT_EQ(other.make(), "");
    bool connected = false;
    const std::unique_ptr<ArchiveDb> refused =
        ArchiveDb::openPostgresql("service=velmo user=" + role, other.name(), error, &connected);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(connected) << error;
    EXPECT_NE(error.find("permission denied"), std::string::npos) << error;
    EXPECT_EQ(raw.run(QString::fromStdString("DROP ROLE " + role)), "");
  }
}

}  // namespace
