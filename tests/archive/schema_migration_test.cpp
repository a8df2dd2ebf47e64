// SPDX-License-Identifier: GPL-3.0-or-later
// Archives written by each earlier schema's own code (tests/archive/fixtures; README.txt there
// says which commit wrote which, and what each holds): each is brought up to this program's
// schema, on SQLite and on the server, and still verifies row for row; every download still
// matches its digest, and a download and a sign-off stored after join the same chain. Read
// only, an old archive is read as it is, its file untouched.

#include <gtest/gtest.h>

#include <QVariant>
#include <cctype>
#include <filesystem>
#include <map>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/archive_server_setup.h"
#include "archive/row_signatures.h"
#include "archive/sign_offs.h"
#include "platform/paths/paths.h"
#include "support/program_run.h"
#include "trip/excursions.h"

namespace {

// An archive of an earlier schema, and what its own code's verify said of it when it was
// written: every row held.
struct SchemaFixture {
  int schema;         // the schema the code that wrote it had
  const char* file;   // in tests/archive/fixtures
  long long rows;     // the rows its own verify walked
  int downloads;      // of them, downloads; the rest are events
  int digestVersion;  // of its downloads' records digests
  int signOffs;       // sign-offs of its first download
  int unsent;         // downloads kept for a server, not yet sent
};

std::ostream& operator<<(std::ostream& out, const SchemaFixture& f) { return out << f.file; }

// The file's name without its extension, as a test's name: "release_5_0_archive".
std::string fixtureName(const ::testing::TestParamInfo<SchemaFixture>& info) {
  const std::string file = info.param.file;
  std::string name;
  for (const char c : file.substr(0, file.rfind('.')))
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  return name;
}

// The first schema whose downloads keep their limits, the first whose server names each row's
// writer role, and the first whose rows are signed.
constexpr int kLimitsSchema = 2;
constexpr int kWriterRoleSchema = 3;
constexpr int kSignedSchema = 5;

std::string fixturePath(const char* file) {
  return std::string(VELMO_SOURCE_DIR "/tests/archive/fixtures/") + file;
}

// The schema_version rows: each version with the time its step was applied.
std::map<int, std::string> schemaSteps(RawDatabase& raw) {
  std::map<int, std::string> steps;
  for (int version = 1; version <= ArchiveDb::kSchemaVersion; ++version) {
    const QVariant applied =
        raw.value(QString("SELECT applied_utc FROM schema_version WHERE version = %1").arg(version));
    if (applied.isValid()) steps[version] = applied.toString().toStdString();
  }
  return steps;
}

// One row for each step from 1 to this program's schema, and none beyond; the steps the
// fixture held are as they were.
void expectEveryStepOnce(const std::map<int, std::string>& after, const std::map<int, std::string>& before,
                         RawDatabase& raw) {
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM schema_version").toInt(), ArchiveDb::kSchemaVersion);
  for (int version = 1; version <= ArchiveDb::kSchemaVersion; ++version)
    EXPECT_EQ(after.count(version), 1u) << "no row for step " << version;
  for (const auto& [version, applied] : before) {
    ASSERT_EQ(after.count(version), 1u) << "step " << version;
    EXPECT_EQ(after.at(version), applied) << "step " << version;
  }
}

// What every old archive, brought up to date, still holds: its rows verify as its own code
// said they did, each download loads with the records its digest names, and its sign-offs are
// still those of its first download.
void expectOldRowsHold(ArchiveDb& db, const SchemaFixture& f) {
  std::string error;
  const ArchiveCheck check = db.verify(error);
  EXPECT_TRUE(check.ok) << check.what << " " << error;
  EXPECT_EQ(check.rows, f.rows);
  EXPECT_TRUE(check.broken.empty()) << check.broken.front().row << ": " << check.broken.front().what;
  // Rows stored before rows were signed are counted, not named; later ones are all signed.
  EXPECT_EQ(check.unsignedRows, f.schema < kSignedSchema ? f.rows : 0);

  const std::vector<ArchiveListEntry> downloads = db.list({}, error);
  ASSERT_EQ(downloads.size(), static_cast<std::size_t>(f.downloads)) << error;
  for (const ArchiveListEntry& entry : downloads) {
    SCOPED_TRACE(entry.loggerId);
    EXPECT_EQ(recordsDigestVersion(entry.recordsDigest), f.digestVersion);
    // Schema 1 kept no limits with its downloads; each later one did.
    EXPECT_EQ(entry.limits.has_value(), f.schema >= kLimitsSchema);
    std::optional<ArchivedDownload> whole = db.load(entry.number, error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->records.count(), entry.recordsReceived);
    EXPECT_TRUE(recordsDigestMatches(whole->records.view(), whole->recordsDigest));
    EXPECT_EQ(whole->signature.empty(), f.schema < kSignedSchema);
  }
  const std::vector<ArchiveEvent> events = db.events(error);
  EXPECT_EQ(static_cast<long long>(events.size()), f.rows - f.downloads) << error;
  std::optional<ArchivedDownload> first = db.load(downloads.front().number, error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(signOffsOf(events, *first).size(), static_cast<std::size_t>(f.signOffs));
}

// A download and a sign-off stored now follow the old rows in one chain, which still holds.
void expectNewRowsJoinTheChain(ArchiveDb& db, const SchemaFixture& f) {
  std::string error;
  const ArchiveDb::Head before = db.head(error);
  ASSERT_EQ(before.number, f.rows) << error;
  ArchivedDownload later = sampleDownload(40, 9, "ROOM7");
  ASSERT_TRUE(db.storeDownload(later, false, error)) << error;
  EXPECT_EQ(later.number, f.rows + 1);
  EXPECT_EQ(recordsDigestVersion(later.recordsDigest), 2);
  ArchiveEvent approval = newSignOffEvent(later, true, "fine");
  ASSERT_TRUE(signWithSignOffKey(approval, "the signer's password", error)) << error;
  ASSERT_TRUE(db.storeEvent(approval, false, error)) << error;
  EXPECT_EQ(db.rowHash(before.number, error), before.hash) << "the old chain's end is as it was";

  const ArchiveCheck check = db.verify(error);
  EXPECT_TRUE(check.ok) << check.what << " " << error;
  EXPECT_EQ(check.rows, f.rows + 2);
  EXPECT_TRUE(check.broken.empty());
  EXPECT_EQ(check.unsignedRows, f.schema < kSignedSchema ? f.rows : 0) << "the rows stored now are signed";
  std::optional<ArchivedDownload> back = db.load(later.number, error);
  ASSERT_TRUE(back) << error;
  expectSameRecords(back->records, later.records);
  EXPECT_EQ(signOffsOf(db.events(error), *back).size(), 1u);
}

// Each test's keys in a folder of its own, so that the fixtures' keys and this user's stay apart.
class SchemaMigrationTest : public ::testing::TestWithParam<SchemaFixture> {
 protected:
  void SetUp() override { SetUserFileDirOverride(folder.file("data")); }
  void TearDown() override { SetUserFileDirOverride(""); }
  TempFolder folder;
};

// ---- SQLite ----------------------------------------------------------------------------

constexpr SchemaFixture kSqliteFixtures[] = {
    {1, "release_archive.sqlite", 5, 2, 1, 2, 0}, {1, "release-5.0-archive.sqlite", 3, 1, 1, 2, 0},
    {2, "schema-2.sqlite", 7, 3, 1, 2, 1},        {3, "schema-3.sqlite", 7, 3, 2, 2, 1},
    {4, "schema-4.sqlite", 7, 3, 2, 2, 1},        {5, "schema-5.sqlite", 7, 3, 2, 2, 1},
};

using SqliteSchemaMigrationTest = SchemaMigrationTest;

TEST_P(SqliteSchemaMigrationTest, OpensMigratesVerifiesAndTakesNewRows) {
  const SchemaFixture& f = GetParam();
  const std::string path = folder.file("archive.sqlite");
  std::filesystem::copy_file(fixturePath(f.file), path);
  std::map<int, std::string> before;
  {
    RawSqlite raw(path);
    ASSERT_TRUE(raw.ok()) << raw.error();
    EXPECT_EQ(raw.value("SELECT MAX(version) FROM schema_version").toInt(), f.schema);
    before = schemaSteps(raw);
  }

  std::string error;
  std::unique_ptr<ArchiveDb> db = ArchiveDb::openSqlite(path, error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->schemaVersion(error), ArchiveDb::kSchemaVersion) << error;
  {
    RawSqlite raw(path);
    expectEveryStepOnce(schemaSteps(raw), before, raw);
  }
  expectOldRowsHold(*db, f);
  // What waited for the server before still waits.
  EXPECT_EQ(db->unsent(error).size(), static_cast<std::size_t>(f.unsent)) << error;
  expectNewRowsJoinTheChain(*db, f);

  // Opened again, nothing is migrated twice.
  db.reset();
  db = ArchiveDb::openSqlite(path, error);
  ASSERT_TRUE(db) << error;
  RawSqlite raw(path);
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM schema_version").toInt(), ArchiveDb::kSchemaVersion);
  EXPECT_TRUE(db->verify(error).ok) << error;
}

// Read only, the archive is read at its own schema: nothing migrated, its file not written,
// no journal made beside it.
TEST_P(SqliteSchemaMigrationTest, ReadOnlyReadsItAsItIsWithoutWritingTheFile) {
  const SchemaFixture& f = GetParam();
  const std::string path = folder.file("archive.sqlite");
  std::filesystem::copy_file(fixturePath(f.file), path);
  const std::string bytes = readWhole(path);
  {
    std::string error;
    ArchiveDb::ReadFailure failure = ArchiveDb::ReadFailure::other;
    std::unique_ptr<ArchiveDb> db = ArchiveDb::openSqliteToRead(path, error, failure);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(failure, ArchiveDb::ReadFailure::none);
    EXPECT_EQ(db->schemaVersion(error), f.schema) << error;
    expectOldRowsHold(*db, f);
  }
  EXPECT_TRUE(readWhole(path) == bytes) << "the file was written";
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SqliteSchemaMigrationTest, ::testing::ValuesIn(kSqliteFixtures),
                         fixtureName);

// A step that cannot be applied (here the signatures' table is in its way) leaves nothing of
// itself: the archive stays at a schema whose every step is whole, refuses to open, and is
// brought up to date once the obstacle is gone.
TEST(SchemaMigration, AStepThatFailsLeavesNoPartOfItself) {
  const SchemaFixture& f = kSqliteFixtures[2];
  ASSERT_LT(f.schema, kSignedSchema);
  TempFolder folder;
  const std::string path = folder.file("archive.sqlite");
  std::filesystem::copy_file(fixturePath(f.file), path);
  {
    RawSqlite raw(path);
    ASSERT_EQ(raw.run("CREATE TABLE row_signatures (in_the_way INTEGER)"), "");
  }
  std::string error;
  EXPECT_FALSE(ArchiveDb::openSqlite(path, error));
  EXPECT_NE(error.find("row_signatures"), std::string::npos) << error;
  {
    RawSqlite raw(path);
    const int reached = raw.value("SELECT MAX(version) FROM schema_version").toInt();
    EXPECT_GE(reached, f.schema);
    EXPECT_LT(reached, kSignedSchema);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM schema_version").toInt(), reached) << "one row per step";
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM sqlite_master WHERE name = 'key_enrolments'").toInt(), 0)
        << "the signatures' step was applied in part";
    ASSERT_EQ(raw.run("DROP TABLE row_signatures"), "");
  }
  SetUserFileDirOverride(folder.file("data"));
  std::unique_ptr<ArchiveDb> db = ArchiveDb::openSqlite(path, error);
  SetUserFileDirOverride("");
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->schemaVersion(error), ArchiveDb::kSchemaVersion);
  const ArchiveCheck check = db->verify(error);
  EXPECT_TRUE(check.ok) << check.what << " " << error;
  EXPECT_EQ(check.rows, f.rows);
}

// ---- PostgreSQL --------------------------------------------------------------------------

// Plain dumps of a server's archive (pg_dump --no-owner --no-privileges): restored by the
// test's owner role, which so holds every object, as a site's superuser leaves it after
// REASSIGN OWNED. Schemas 1 and 2 were made by the PCs' own programs, 3 on by velmo-archive init.
constexpr SchemaFixture kServerFixtures[] = {
    {1, "server-schema-1.sql", 6, 3, 1, 2, 0}, {2, "server-schema-2.sql", 7, 3, 1, 2, 0},
    {3, "server-schema-3.sql", 7, 3, 2, 2, 0}, {4, "server-schema-4.sql", 7, 3, 2, 2, 0},
    {5, "server-schema-5.sql", 7, 3, 2, 2, 0},
};

using PostgresqlSchemaMigrationTest = SchemaMigrationTest;

TEST_P(PostgresqlSchemaMigrationTest, TheOwnersInitMigratesAndTheWriterVerifiesAndStores) {
  if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
  const SchemaFixture& f = GetParam();
  TestPostgresqlDatabase server;
  ASSERT_EQ(server.makeEmpty(), "");
  const ProgramRun restored = runProgram(
      {"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d",
       "service=velmo user=" + server.owner() + " dbname=" + server.name(), "-f", fixturePath(f.file)},
      folder.path);
  ASSERT_EQ(restored.status, 0) << restored.err;
  // The rows stored before the server named their writer's role have none.
  const long long rolesNamed = f.schema >= kWriterRoleSchema ? f.downloads : 0;
  std::map<int, std::string> before;
  {
    RawPostgresql admin(server.name());
    ASSERT_TRUE(admin.ok()) << admin.error();
    EXPECT_EQ(admin.value("SELECT MAX(version) FROM schema_version").toInt(), f.schema);
    before = schemaSteps(admin);
    if (f.schema >= kWriterRoleSchema) {
      EXPECT_EQ(admin.value("SELECT COUNT(*) FROM downloads WHERE writer_role IS NOT NULL").toLongLong(),
                rolesNamed);
    }
  }
  // Until its owner brings it up to date, the writer is refused, and told the command.
  std::string error;
  const std::string writerOptions = "service=velmo;user=" + server.writer();
  if (f.schema < ArchiveDb::kSchemaVersion) {
    EXPECT_FALSE(ArchiveDb::openPostgresql(writerOptions, server.name(), error));
    EXPECT_NE(error.find("velmo-archive init --writer"), std::string::npos) << error;
  }

  const ServerArchiveSetup setup = setUpServerArchive(server.ownerOptions(), server.name(), server.writer());
  ASSERT_EQ(setup.result, ServerArchiveSetup::Result::done) << setup.error;
  EXPECT_EQ(setup.fromVersion, f.schema);
  EXPECT_EQ(setup.toVersion, ArchiveDb::kSchemaVersion);
  {
    RawPostgresql admin(server.name());
    expectEveryStepOnce(schemaSteps(admin), before, admin);
  }

  std::unique_ptr<ArchiveDb> db = ArchiveDb::openPostgresql(writerOptions, server.name(), error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->schemaVersion(error), ArchiveDb::kSchemaVersion) << error;
  expectOldRowsHold(*db, f);
  expectNewRowsJoinTheChain(*db, f);

  RawPostgresql admin(server.name());
  // The rows restored keep the role that stored them, or none; the server names the writer of
  // the row stored now.
  EXPECT_EQ(admin
                .value("SELECT COUNT(*) FROM downloads WHERE writer_role IS NOT NULL AND seq <= " +
                       QString::number(f.rows))
                .toLongLong(),
            rolesNamed);
  EXPECT_EQ(
      admin.value("SELECT writer_role FROM downloads ORDER BY seq DESC LIMIT 1").toString().toStdString(),
      server.writer());
  // Init once more finds nothing to do.
  const ServerArchiveSetup again = setUpServerArchive(server.ownerOptions(), server.name(), server.writer());
  EXPECT_EQ(again.result, ServerArchiveSetup::Result::done) << again.error;
  EXPECT_EQ(again.fromVersion, ArchiveDb::kSchemaVersion);
  EXPECT_EQ(admin.value("SELECT COUNT(*) FROM schema_version").toInt(), ArchiveDb::kSchemaVersion);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PostgresqlSchemaMigrationTest, ::testing::ValuesIn(kServerFixtures),
                         fixtureName);

}  // namespace
