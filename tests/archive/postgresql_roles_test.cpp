// SPDX-License-Identifier: GPL-3.0-or-later
// The archive on the test server as a site sets it up: an owner role holds the tables, their
// triggers and functions (velmo-archive init), and the PCs use a writer role that may only add
// rows and read them. Each test makes its own roles and database; without the server the tests
// are skipped.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "archive/archive_fixture.h"
#include "archive/archive_schema.h"
#include "archive/archive_server_setup.h"
#include "archive/row_signatures.h"
#include "archive/signing_authority.h"
#include "support/program_run.h"
#include "support/sanitizer_environment.h"

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

class PostgresqlRolesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
    settings = testDatabase.settings(folder.file("archive.sqlite"));
  }

  // The archive of schema `version` as a release of then made it, by `role`'s own session.
  void makeOldArchive(int version, const std::string& role) {
    RawPostgresql as(testDatabase.name(), role);
    ASSERT_TRUE(as.ok()) << as.error();
    ASSERT_EQ(as.run("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, applied_utc TEXT NOT NULL)"),
              "");
    for (int v = 1; v <= version; ++v) {
      for (const std::string& sql : archiveMigration(v, false)) ASSERT_EQ(as.run(qs(sql)), "") << sql;
      ASSERT_EQ(as.run(QString("INSERT INTO schema_version VALUES (%1, 'then')").arg(v)), "");
    }
  }

  std::unique_ptr<Archive> open() {
    std::string error;
    std::unique_ptr<Archive> archive = Archive::open(settings, error);
    EXPECT_TRUE(archive) << error;
    return archive;
  }

  // The schema version on the server, read as its superuser; 0 without the archive's tables.
  int serverVersion() {
    RawPostgresql admin(testDatabase.name());
    if (admin.value("SELECT to_regclass('schema_version') IS NULL").toBool()) return 0;
    return admin.value("SELECT MAX(version) FROM schema_version").toInt();
  }

  TempFolder folder;
  TestPostgresqlDatabase testDatabase;
  ArchiveSettings settings;
};

TEST_F(PostgresqlRolesTest, TheWriterStoresListsSignsAndVerifiesButCannotChangeOrDisarmTheArchive) {
  ASSERT_EQ(testDatabase.make(), "");
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server()) << archive->serverError();
  for (unsigned seed = 1; seed <= 2; ++seed) {
    ArchivedDownload d = sampleDownload(250, seed);
    const Archive::Stored stored = archive->storeDownload(d);
    EXPECT_TRUE(stored.ok && stored.where == Archive::Where::server) << stored.error;
  }
  // A sign-off is an event row, added as the signing adds it.
  ArchiveEvent signOff = newArchiveEvent(ArchiveEventKind::signedReviewed, "ROOM7", "looked at", "v2:ab");
  std::string keyError;
  ASSERT_TRUE(signWithSignOffKey(signOff, "the signer's password", keyError)) << keyError;
  const Archive::Stored signedOff = archive->storeEvent(signOff);
  EXPECT_TRUE(signedOff.ok && signedOff.where == Archive::Where::server) << signedOff.error;
  std::string error;
  EXPECT_EQ(archive->server()->list({}, error).size(), 2u) << error;
  EXPECT_EQ(archive->server()->events(error).size(), 1u) << error;
  ASSERT_TRUE(archive->server()->load(2, error)) << error;
  EXPECT_TRUE(archive->server()->verify(error).ok) << error;

  RawPostgresql writer(testDatabase.name(), testDatabase.writer());
  ASSERT_TRUE(writer.ok()) << writer.error();
  for (const char* attack : {
           "UPDATE downloads SET os_user = 'someone_else' WHERE seq = 1",
           "UPDATE events SET writer_role = 'someone_else'",
           "DELETE FROM record_blocks",
           "TRUNCATE events",
           "TRUNCATE schema_version",
           "ALTER TABLE downloads DISABLE TRIGGER downloads_append_only",
           "ALTER TABLE events DISABLE TRIGGER ALL",
           "DROP TRIGGER downloads_append_only ON downloads",
           "DROP TRIGGER events_writer_role ON events",
           "DROP TABLE events",
           "ALTER TABLE downloads OWNER TO CURRENT_USER",
           "CREATE OR REPLACE FUNCTION velmo_archive_append_only() RETURNS trigger LANGUAGE plpgsql AS $$ "
           "BEGIN RETURN NEW; END $$",
           "CREATE OR REPLACE FUNCTION velmo_archive_writer_role() RETURNS trigger LANGUAGE plpgsql AS $$ "
           "BEGIN RETURN NEW; END $$",
           "CREATE TRIGGER mine BEFORE INSERT ON events FOR EACH ROW EXECUTE FUNCTION "
           "velmo_archive_append_only()",
           "CREATE TABLE public.shadow (x INTEGER)",
       }) {
    const std::string refused = writer.run(attack);
    EXPECT_TRUE(refused.find("permission denied") != std::string::npos ||
                refused.find("must be owner") != std::string::npos)
        << attack << ": " << (refused.empty() ? "done" : refused);
  }
  EXPECT_TRUE(archive->server()->verify(error).ok) << "the archive is as it was";
  EXPECT_EQ(archive->server()->list({}, error).size(), 2u);
}

// Who may sign, on a site's server: the archive's own table, which its owner writes and the PCs'
// role may only read; an empty table leaves signing open, as no system file does on a PC.
TEST_F(PostgresqlRolesTest, TheServersSigningAuthorityIsTheOwnersTable) {
  ASSERT_EQ(testDatabase.make(), "");
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  EXPECT_FALSE(signingAuthorityFor(archive.get()).set);

  RawPostgresql owner(testDatabase.name(), testDatabase.owner());
  ASSERT_EQ(owner.run("INSERT INTO signing_authority VALUES ('Approvers', 'qa-leads'), "
                      "('One Account Reviews And Approves', 'no')"),
            "");
  const SigningAuthority authority = signingAuthorityFor(archive.get());
  ASSERT_TRUE(authority.set);
  EXPECT_EQ(authority.error, "");
  EXPECT_EQ(authority.approvers.value_or(std::vector<std::string>{}), std::vector<std::string>{"qa-leads"});
  EXPECT_FALSE(authority.reviewers.has_value());
  EXPECT_FALSE(authority.oneAccountMayDoBoth);
  EXPECT_NE(
      signingRefusal(authority, "vera", {"staff"}, true, {}).value_or("").find("only members of qa-leads"),
      std::string::npos);
  // A system file on the PC does not widen it while the server is reached.
  TempFolder local;
  std::ofstream(local.file("archive.ini")) << "[Signing]\nApprovers = staff\n";
  setSigningAuthorityFileForTests(local.file("archive.ini"));
  EXPECT_TRUE(signingRefusal(signingAuthorityFor(archive.get()), "vera", {"staff"}, true, {}).has_value());
  setSigningAuthorityFileForTests("");

  // The PCs' role cannot widen it either.
  RawPostgresql writer(testDatabase.name(), testDatabase.writer());
  for (const char* attack :
       {"INSERT INTO signing_authority VALUES ('Reviewers', 'staff')",
        "UPDATE signing_authority SET value = 'staff'", "DELETE FROM signing_authority"}) {
    const std::string refused = writer.run(attack);
    EXPECT_NE(refused.find("permission denied"), std::string::npos)
        << attack << ": " << (refused.empty() ? "done" : refused);
  }
  // A key of the table that is no key of the authority stops signing.
  ASSERT_EQ(owner.run("INSERT INTO signing_authority VALUES ('Approver', 'qa')"), "");
  EXPECT_NE(signingAuthorityFor(archive.get()).error.find("Approver: not a key"), std::string::npos);
}

TEST_F(PostgresqlRolesTest, TheServerNamesTheRoleThatWroteEachRowWhateverTheInsertSays) {
  ASSERT_EQ(testDatabase.make(), "");
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server());
  ArchivedDownload d = sampleDownload(40, 1);
  ASSERT_TRUE(archive->storeDownload(d).ok);
  ArchiveEvent e = newArchiveEvent(ArchiveEventKind::fileSaved, "ROOM7", "/tmp/room7.txt");
  ASSERT_TRUE(archive->storeEvent(e).ok);

  // A writer that names another role in its insert is named as itself; so is the owner.
  const struct {
    std::string role;
    long long seq;
  } inserts[] = {{testDatabase.writer(), 3}, {testDatabase.owner(), 4}};
  for (const auto& insert : inserts) {
    RawPostgresql as(testDatabase.name(), insert.role);
    ASSERT_EQ(
        as.run(QString("INSERT INTO events (seq, uuid, kind, logger_id, os_user, host, event_utc, payload, "
                       "digest, prev_hash, row_hash, writer_role) VALUES (%1, 'u%1', 'file saved', 'R', "
                       "'u', 'h', 't', 'p', '', 'x', 'y', 'someone_else')")
                   .arg(insert.seq)),
        "");
  }
  RawPostgresql admin(testDatabase.name());
  EXPECT_EQ(admin.value("SELECT writer_role FROM downloads WHERE seq = 1").toString().toStdString(),
            testDatabase.writer());
  for (const auto& [role, seq] : std::initializer_list<std::pair<std::string, long long>>{
           {testDatabase.writer(), 2}, {testDatabase.writer(), 3}, {testDatabase.owner(), 4}})
    EXPECT_EQ(admin.value(QString("SELECT writer_role FROM events WHERE seq = %1").arg(seq))
                  .toString()
                  .toStdString(),
              role)
        << "event " << seq;
  EXPECT_EQ(admin.value("SELECT COUNT(*) FROM events WHERE writer_role = 'someone_else'").toInt(), 0);
}

TEST_F(PostgresqlRolesTest, OpeningNeverChangesTheServersSchemaAndAnOldOneKeepsTheDownloadLocal) {
  ASSERT_EQ(testDatabase.makeEmpty(), "");
  const std::string command = "velmo-archive init --writer " + testDatabase.writer();
  {
    // No archive on the server yet: not made by opening it, even by its owner.
    for (const std::string& role : {testDatabase.writer(), testDatabase.owner()}) {
      ArchiveSettings as = settings;
      as.role = role;
      std::string error;
      std::unique_ptr<Archive> archive = Archive::open(as, error);
      ASSERT_TRUE(archive) << error;
      EXPECT_EQ(archive->server(), nullptr);
      EXPECT_TRUE(archive->serverRefused());
      EXPECT_NE(archive->serverError().find("no archive yet"), std::string::npos) << archive->serverError();
    }
    EXPECT_EQ(serverVersion(), 0);
  }
  makeOldArchive(1, testDatabase.owner());
  {
    // A site that let its PCs at the tables by hand: the writer reads the schema's version.
    RawPostgresql owner(testDatabase.name(), testDatabase.owner());
    ASSERT_EQ(
        owner.run(qs("GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA public TO " + testDatabase.writer())), "");
  }
  ASSERT_EQ(setUpServerArchive(testDatabase.ownerOptions(), testDatabase.name(), testDatabase.owner() + "_x")
                .result,
            ServerArchiveSetup::Result::refused)
      << "a role the server lacks";
  ArchivedDownload kept = sampleDownload(60, 7);
  {
    std::unique_ptr<Archive> archive = open();
    ASSERT_TRUE(archive);
    const Archive::Stored stored = archive->storeDownload(kept);
    EXPECT_TRUE(stored.ok) << stored.error;
    EXPECT_EQ(static_cast<int>(stored.where), static_cast<int>(Archive::Where::localUnsent));
    EXPECT_TRUE(stored.refused);
    EXPECT_NE(stored.error.find("schema version 1"), std::string::npos) << stored.error;
    EXPECT_NE(stored.error.find(command), std::string::npos) << stored.error;
  }
  EXPECT_EQ(serverVersion(), 1);

  const ServerArchiveSetup setup =
      setUpServerArchive(testDatabase.ownerOptions(), testDatabase.name(), testDatabase.writer());
  ASSERT_EQ(setup.result, ServerArchiveSetup::Result::done) << setup.error;
  EXPECT_EQ(setup.fromVersion, 1);
  EXPECT_EQ(setup.toVersion, ArchiveDb::kSchemaVersion);
  EXPECT_EQ(setup.owner, testDatabase.owner());
  EXPECT_EQ(serverVersion(), ArchiveDb::kSchemaVersion);
  // Opened again, the archive sends what it kept.
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server()) << archive->serverError();
  std::string error;
  const std::vector<ArchiveListEntry> listed = archive->server()->list({}, error);
  ASSERT_EQ(listed.size(), 1u) << error;
  EXPECT_EQ(listed[0].uuid, kept.uuid);
  EXPECT_TRUE(archive->local().unsent(error).empty());
  // Set up again, it is as it was.
  const ServerArchiveSetup again =
      setUpServerArchive(testDatabase.ownerOptions(), testDatabase.name(), testDatabase.writer());
  EXPECT_EQ(again.result, ServerArchiveSetup::Result::done) << again.error;
  EXPECT_EQ(again.fromVersion, ArchiveDb::kSchemaVersion);
}

TEST_F(PostgresqlRolesTest, ARoleWithoutGrantsIsToldItIsRefused) {
  ASSERT_EQ(testDatabase.make(), "");
  const std::string stranger = testDatabase.name() + "_stranger";
  RawPostgresql admin;
  ASSERT_EQ(admin.run(qs("CREATE ROLE " + stranger + " LOGIN")), "");
  settings.role = stranger;
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive);
  ArchivedDownload d = sampleDownload(30, 2);
  const Archive::Stored stored = archive->storeDownload(d);
  EXPECT_TRUE(stored.ok) << stored.error;
  EXPECT_EQ(static_cast<int>(stored.where), static_cast<int>(Archive::Where::localUnsent));
  EXPECT_TRUE(stored.refused) << stored.error;
  EXPECT_NE(stored.error.find("permission denied"), std::string::npos) << stored.error;
  const Archive::Synced synced = archive->sync();
  EXPECT_FALSE(synced.reached);
  EXPECT_TRUE(synced.refused()) << synced.error;
  // A role the server does not know is turned away at the door: refused as well.
  settings.role = testDatabase.name() + "_nobody";
  std::unique_ptr<Archive> unknown = open();
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->serverRefused()) << unknown->serverError();
}

TEST_F(PostgresqlRolesTest, InitRefusesAWriterThatCouldSwitchTheProtectionOff) {
  ASSERT_EQ(testDatabase.makeEmpty(), "");
  RawPostgresql admin;
  const std::string base = testDatabase.name();
  const struct {
    std::string role;
    std::string make;  // "" for a role that is not made
    std::string why;
  } cases[] = {
      {testDatabase.owner(), "", "another role than"},
      {base + "_super", "CREATE ROLE " + base + "_super LOGIN SUPERUSER", "superuser"},
      {base + "_roles", "CREATE ROLE " + base + "_roles LOGIN CREATEROLE", "may create roles"},
      {base + "_member", "CREATE ROLE " + base + "_member LOGIN IN ROLE " + testDatabase.owner(),
       "a member of"},
      {base + "_absent", "", "has no role"},
  };
  for (const auto& c : cases) {
    if (!c.make.empty()) {
      ASSERT_EQ(admin.run(qs(c.make)), "") << c.make;
    }
    const ServerArchiveSetup setup = setUpServerArchive(testDatabase.ownerOptions(), base, c.role);
    EXPECT_EQ(setup.result, ServerArchiveSetup::Result::refused) << c.role;
    EXPECT_NE(setup.error.find(c.why), std::string::npos) << c.role << ": " << setup.error;
  }
  EXPECT_EQ(serverVersion(), 0) << "nothing is made for a writer refused";
  const ServerArchiveSetup unreached =
      setUpServerArchive("service=velmo;port=1", base, testDatabase.writer());
  EXPECT_EQ(unreached.result, ServerArchiveSetup::Result::unreached) << unreached.error;
}

// A site set up before the roles: the PCs' role made the archive and holds it. The owner takes
// it over, and from then on the PCs' role cannot disarm it.
TEST_F(PostgresqlRolesTest, AnArchiveThePCsRoleMadeIsHandedToTheOwnerAndThenProtected) {
  ASSERT_EQ(testDatabase.makeEmpty(), "");
  RawPostgresql admin(testDatabase.name());
  ASSERT_EQ(admin.run(qs("GRANT CREATE ON SCHEMA public TO " + testDatabase.writer())), "");
  makeOldArchive(2, testDatabase.writer());
  ServerArchiveSetup setup =
      setUpServerArchive(testDatabase.ownerOptions(), testDatabase.name(), testDatabase.writer());
  EXPECT_EQ(setup.result, ServerArchiveSetup::Result::refused);
  EXPECT_NE(setup.error.find("downloads (" + testDatabase.writer() + ")"), std::string::npos) << setup.error;
  EXPECT_NE(setup.error.find("REASSIGN OWNED BY"), std::string::npos) << setup.error;
  EXPECT_EQ(serverVersion(), 2);

  ASSERT_EQ(admin.run(qs("REASSIGN OWNED BY " + testDatabase.writer() + " TO " + testDatabase.owner())), "");
  setup = setUpServerArchive(testDatabase.ownerOptions(), testDatabase.name(), testDatabase.writer());
  ASSERT_EQ(setup.result, ServerArchiveSetup::Result::done) << setup.error;
  EXPECT_EQ(setup.fromVersion, 2);
  RawPostgresql writer(testDatabase.name(), testDatabase.writer());
  for (const char* attack : {"ALTER TABLE downloads DISABLE TRIGGER downloads_append_only",
                             "CREATE TABLE public.shadow (x INTEGER)"}) {
    const std::string refused = writer.run(attack);
    EXPECT_TRUE(refused.find("permission denied") != std::string::npos ||
                refused.find("must be owner") != std::string::npos)
        << attack << ": " << (refused.empty() ? "done" : refused);
  }
  std::unique_ptr<Archive> archive = open();
  ASSERT_TRUE(archive && archive->server()) << archive->serverError();
  ArchivedDownload d = sampleDownload(30, 3);
  EXPECT_EQ(static_cast<int>(archive->storeDownload(d).where), static_cast<int>(Archive::Where::server));
}

#ifdef VELMO_ARCHIVE_PROGRAM

// velmo-archive as the owner and as a PC run it, with a local.ini that names the server.
class ArchiveInitProgramTest : public PostgresqlRolesTest {
 protected:
  void SetUp() override {
    PostgresqlRolesTest::SetUp();
    if (IsSkipped()) return;
    std::filesystem::copy_file(VELMO_ARCHIVE_PROGRAM, program);
    std::ofstream(folder.file("local.ini")) << "[Archive]\nDatabase = postgresql\nService = velmo\n";
  }

  ProgramRun run(const std::vector<std::string>& args, const std::string& role) {
    std::string error = testDatabase.writeServiceFile(folder.file("pg_service.conf"), role);
    EXPECT_EQ(error, "");
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.path,
                                            "PGSERVICEFILE=" + folder.file("pg_service.conf")};
    addSanitizerOptions(environment);
    return runProgram(std::move(argv), folder.path, &environment);
  }

  std::string program = folder.file("velmo-archive");
};

TEST_F(ArchiveInitProgramTest, TheOwnerSetsUpTheServerAndThePCsAreToldWhatIsMissing) {
  ASSERT_EQ(testDatabase.makeEmpty(), "");
  const std::string writer = testDatabase.writer();
  // Before: a PC's list says the server refused, and which command its owner runs.
  ProgramRun r = run({"list"}, writer);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the server refused"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("velmo-archive init --writer " + writer), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cannot be reached"), std::string::npos) << r.err;

  const struct {
    std::vector<std::string> args;
    std::string role;
    int status;
    std::string said;
  } steps[] = {
      {{"init"}, testDatabase.owner(), 1, "--writer"},
      {{"init", "--writer", writer, "--archive", "x.sqlite"}, testDatabase.owner(), 1, "SQLite"},
      {{"init", "--writer", testDatabase.owner()}, testDatabase.owner(), 10, "another role than"},
      {{"init", "--writer", writer, "--service", "nosuch"}, testDatabase.owner(), 2, "nosuch"},
      {{"init", "--writer", writer},
       testDatabase.owner(),
       0,
       "is made (schema " + std::to_string(ArchiveDb::kSchemaVersion) + ")"},
      {{"init", "--writer", writer}, testDatabase.owner(), 0, "is up to date"},
      // The PCs' role holds nothing of it to set up.
      {{"init", "--writer", testDatabase.owner()}, writer, 10, "belong to another role"},
      {{"sync"}, writer, 0, "0 sent"},
  };
  for (const auto& step : steps) {
    std::string line;
    for (const std::string& a : step.args) line += a + " ";
    r = run(step.args, step.role);
    EXPECT_EQ(r.status, step.status) << line << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(step.said), std::string::npos) << line << r.out << r.err;
  }
  r = run({"--help"}, writer);
  EXPECT_NE(r.out.find("init --writer ROLE"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  9 "), std::string::npos) << r.out;
}

// A sign-off from velmo-archive sign, run as a real account whose password the system checks
// (scripts/test makes it when it runs as root), goes to the server as the PCs' role.
TEST_F(ArchiveInitProgramTest, ASignOffIsStoredOnTheServerAsThePCsRole) {
  const char* signer = std::getenv("VELMO_TEST_SIGNER");
  const char* password = std::getenv("VELMO_TEST_SIGNER_PASSWORD");
  if (geteuid() != 0 || signer == nullptr || password == nullptr)
    GTEST_SKIP() << "needs root and the test account of scripts/test (VELMO_TEST_SIGNER)";
  if (access("/etc/pam.d/velmo", R_OK) != 0) GTEST_SKIP() << "no PAM service velmo (/etc/pam.d/velmo)";
  ASSERT_EQ(testDatabase.make(), "");
  {
    std::unique_ptr<Archive> archive = open();
    ASSERT_TRUE(archive && archive->server());
    ArchivedDownload d = sampleDownload(30, 5);
    d.downloadedUtc = "2020-01-01T00:00:00Z";
    ASSERT_EQ(static_cast<int>(archive->storeDownload(d).where), static_cast<int>(Archive::Where::server));
  }
  ASSERT_EQ(testDatabase.writeServiceFile(folder.file("pg_service.conf")), "");
  const passwd* account = getpwnam(signer);
  ASSERT_NE(account, nullptr) << signer;
  // The program's folder, and the local archive it keeps there (this process made it), are the
  // account's: its sign-off is kept there first, then sent.
  ASSERT_EQ(chown(folder.path.c_str(), account->pw_uid, account->pw_gid), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path))
    ASSERT_EQ(chown(entry.path().c_str(), account->pw_uid, account->pw_gid), 0) << entry.path();
  std::vector<std::string> env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", std::string("TYPED=") + password,
                                  "PGSERVICEFILE=" + folder.file("pg_service.conf")};
  addSanitizerOptions(env);
  // The program runs at the real time: a faked clock's shared state is this account's, which
  // another account may not open.
  const std::string script = std::string("printf '%s\\n' \"$TYPED\" | ") + kWithoutFakedClock +
                             "runuser -u \"$1\" -- env "
                             "-u TYPED \"$2\" sign 1 --meaning reviewed "
                             "--comment checked --password-fd 0";
  const ProgramRun r = runProgram({"/bin/sh", "-c", script, "sh", signer, program}, folder.path, &env);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Download 1 is signed as reviewed by " + std::string(signer)), std::string::npos)
      << r.out;
  RawPostgresql admin(testDatabase.name());
  EXPECT_EQ(admin.value("SELECT COUNT(*) FROM events WHERE kind = 'signed reviewed'").toInt(), 1);
  EXPECT_EQ(admin.value("SELECT writer_role FROM events").toString().toStdString(), testDatabase.writer());
}

#endif

}  // namespace
