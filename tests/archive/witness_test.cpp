// SPDX-License-Identifier: GPL-3.0-or-later
// Witnesses of the archive's history: the chain head a CSV export and a trip report carry, which
// `velmo-archive verify --witness` checks, and the heads a PC keeps of what it sent to a server.
// A history rewritten with every hash recomputed, or cut at its end, passes the chain's own walk;
// a witness names it.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "archive/archive_fixture.h"
#include "archive/archive_keys.h"
#include "archive/chain_forgery.h"
#include "archive/witness.h"
#include "platform/paths/paths.h"
#include "support/program_run.h"
#include "support/sanitizer_environment.h"

namespace {

// Changes the archive's history as a writer with the file in hand could.
using Tampering = std::function<void(const QString& connection)>;

void runAll(const QString& connection, const std::vector<const char*>& statements) {
  QSqlQuery query(QSqlDatabase::database(connection));
  for (const char* sql : statements) EXPECT_TRUE(query.exec(sql)) << sql;
}

// Download 2 taken out of the middle, the rows after it renumbered and every hash recomputed:
// the chain and every signature hold again.
void rewriteWithoutDownload2(const QString& c) {
  runAll(c, {"DROP TRIGGER downloads_no_delete", "DROP TRIGGER downloads_no_update",
             "DROP TRIGGER events_no_update", "DELETE FROM downloads WHERE seq = 2",
             "UPDATE downloads SET seq = 2 WHERE seq = 3", "UPDATE events SET seq = 3 WHERE seq = 4"});
  EXPECT_EQ(rehashChain(c), "");
}

// The last row cut off the chain's end.
void cutTheLastRow(const QString& c) {
  runAll(c, {"DROP TRIGGER events_no_delete", "DELETE FROM events WHERE seq = 4"});
}

// Opens the SQLite file apart from the archive's code and tampers with it.
void tamperWithFile(const std::string& path, const Tampering& tamper) {
  const QString name = "tampering";
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(QString::fromStdString(path));
    ASSERT_TRUE(db.open());
    tamper(name);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

class WitnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto db = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(db) << error;
    for (unsigned seed = 1; seed <= 3; ++seed) {
      downloads.push_back(sampleDownload(40, seed));
      ASSERT_TRUE(db->storeDownload(downloads.back(), false, error)) << error;
    }
    ArchiveEvent e = newArchiveEvent(ArchiveEventKind::fileSaved, "ROOM7", "room7.txt");
    ASSERT_TRUE(db->storeEvent(e, false, error)) << error;
    head = db->head(error);
  }

  ProgramRun run(std::vector<std::string> args, const std::string& archive) {
    args.insert(args.end(), {"--archive", archive});
    args.insert(args.begin(), VELMO_ARCHIVE_PROGRAM);
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.path,
                                            "XDG_DATA_HOME=" + folder.file("data"),
                                            "QT_QPA_PLATFORM=offscreen"};
    addSanitizerOptions(environment);
    return runProgram(std::move(args), folder.path, &environment);
  }

  static std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempFolder folder;
  std::string path = folder.file("archive.sqlite");
  std::vector<ArchivedDownload> downloads;
  ArchiveDb::Head head;
};

#ifdef VELMO_ARCHIVE_PROGRAM
TEST_F(WitnessTest, AnExportsWitnessNamesAHistoryRewrittenOrCutAtItsEnd) {
  // The CSV and the report carry the download's uuid and the chain's head when they were made.
  const std::string witness = "chain head " + head.hash + " after row 4";
  ProgramRun r = run({"export", "2", "--csv", "--out", folder.file("two.csv")}, path);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = readWhole(folder.file("two.csv"));
  EXPECT_NE(csv.find("\r\narchive: download 2 " + downloads[1].uuid + "\r\n" + witness + "\r\n"),
            std::string::npos)
      << csv.substr(csv.size() > 300 ? csv.size() - 300 : 0);
  r = run({"export", "2", "--report", "--out", folder.file("two.pdf")}, path);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string report;
  if (FILE* pipe = popen(("pdftotext -layout '" + folder.file("two.pdf") + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) report.append(buf, n);
    pclose(pipe);
  }
  EXPECT_NE(report.find(witness), std::string::npos) << report;
  EXPECT_NE(report.find(downloads[1].uuid), std::string::npos) << report;

  r = run({"verify", "--witness", head.hash}, path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("row 4 holds the chain head " + head.hash +
                       ", and the chain from it to the head (row 4) is whole"),
            std::string::npos)
      << r.out;

  const struct {
    const char* name;
    Tampering tamper;
  } cases[] = {{"rewritten", rewriteWithoutDownload2}, {"cut at its end", cutTheLastRow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string copy = folder.file(std::string(c.name) + ".sqlite");
    std::filesystem::copy_file(path, copy);
    tamperWithFile(copy, c.tamper);
    // The chain's own walk finds nothing: every hash and signature holds.
    r = run({"verify"}, copy);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The witness does.
    r = run({"verify", "--witness", head.hash}, copy);
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("no row holds the chain head " + head.hash), std::string::npos) << r.out;
  }
  EXPECT_EQ(run({"verify", "--witness", "4f2a"}, path).status, 1) << "a witness is a whole hash";
}

// The keys the archive enrolled are listed whole, to be pinned.
TEST_F(WitnessTest, TheKeysEnrolledAreListedToPin) {
  std::string error;
  const std::optional<SigningKey> key = accountRowKey(error);
  ASSERT_TRUE(key) << error;
  const ProgramRun r = run({"keys"}, path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetCurrentUserName() + " on " + QSysInfo::machineHostName().toStdString() +
                       ", rows: " + toHex(key->publicKey) + "\n");
}
#endif

// A PC's own heads of what it sent: the server's number and hash of each row.
TEST_F(WitnessTest, APcsHeadsNameAServerWhoseHistoryWasRewrittenOrCut) {
  const struct {
    const char* name;
    Tampering tamper;
    std::vector<std::string> named;
  } cases[] = {
      {"untouched", [](const QString&) {}, {}},
      {"rewritten", rewriteWithoutDownload2, {"row 2 (", "row 3 (", "row 4 ("}},
      {"cut at its end", cutTheLastRow, {"row 4 ("}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server is this test's archive as set up; the PC noted each row it has there.
    const std::string server = folder.file(std::string(c.name) + "-server.sqlite");
    std::filesystem::copy_file(path, server);
    std::string error;
    auto local = ArchiveDb::openSqlite(folder.file(std::string(c.name) + "-local.sqlite"), error);
    ASSERT_TRUE(local) << error;
    {
      auto site = ArchiveDb::openSqlite(server, error);
      ASSERT_TRUE(site) << error;
      for (const ArchivedDownload& d : downloads)
        ASSERT_TRUE(noteServerHead(*local, *site, d.uuid, error)) << error;
      for (const ArchiveEvent& e : site->events(error))
        ASSERT_TRUE(noteServerHead(*local, *site, e.uuid, error)) << error;
    }
    tamperWithFile(server, c.tamper);
    auto site = ArchiveDb::openSqlite(server, error);
    ASSERT_TRUE(site) << error;
    EXPECT_TRUE(site->verify(error).ok) << "the server's own chain holds";
    long long checked = 0;
    const std::vector<std::string> named = checkServerHeads(*local, *site, checked, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(checked, 4);
    ASSERT_EQ(named.size(), c.named.size()) << (named.empty() ? "" : named[0]);
    for (std::size_t i = 0; i < named.size(); ++i) EXPECT_EQ(named[i].rfind(c.named[i], 0), 0u) << named[i];
  }
}

}  // namespace
