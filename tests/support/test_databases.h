// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive's databases as a test sees them past the archive's own code: a SQLite file, or a
// database of the test's own on the PostgreSQL server that scripts/test starts for the run. That
// server is found through libpq's service file (PGSERVICEFILE, service "velmo"); without it the
// tests that need it are skipped, so that a plain ctest passes:
//   if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
// VELMO_TEST_PG_STOP and VELMO_TEST_PG_START are the commands that stop and start the server.

#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "archive/archive.h"
#include "archive/archive_server_setup.h"
#include "archive/record_blocks.h"
#include "platform/digest/digest.h"

// An environment variable's value; null when it is unset or empty.
inline const char* testEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

inline bool testPostgresqlConfigured() { return testEnvironment("PGSERVICEFILE") != nullptr; }
inline constexpr const char* kNoTestPostgresql =
    "no PostgreSQL server for the tests: scripts/test starts one (PGSERVICEFILE is unset)";

// A Qt SQL connection of the test's own, under a name of its own.
class RawDatabase {
 public:
  RawDatabase(const char* driver, const std::string& database, const char* connectOptions)
      : name_(QString("raw-%1-%2").arg(driver).arg(++count())) {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
    if (!database.empty()) db.setDatabaseName(QString::fromStdString(database));
    if (connectOptions != nullptr) db.setConnectOptions(connectOptions);
    ok_ = db.open();
    if (!ok_) error_ = db.lastError().text().toStdString();
  }
  ~RawDatabase() {
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // The Qt SQL connection's name, for a test's own statements.
  const QString& connection() const { return name_; }
  // Runs `sql`; "" on success, else the database's message.
  std::string run(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(name_, false));
    if (query.exec(sql)) return {};
    std::string text = query.lastError().text().toStdString();
    return text.empty() ? "failed" : text;
  }
  // The first column of the first row of `sql`; null when there is none.
  QVariant value(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(name_, false));
    if (!query.exec(sql) || !query.next()) return {};
    return query.value(0);
  }

  // Changes the record at `index` of a download's packed records where it lies, as someone with
  // the database in hand would (the blocks' trigger out of the way first): `change` gets the
  // block's records and the record's index in them. `rename` names the block by its new bytes
  // too. "" when changed, else why not.
  std::string changePackedRecord(long long download, int index,
                                 const std::function<void(RecordSet&, std::size_t)>& change,
                                 bool rename = false) {
    QSqlQuery query(QSqlDatabase::database(name_, false));
    query.prepare("SELECT blocks, sample_interval FROM downloads WHERE seq = ?");
    query.addBindValue(download);
    if (!query.exec() || !query.next()) return "no download " + std::to_string(download);
    const QByteArray list = query.value(0).toByteArray();
    const int interval = query.value(1).toInt();
    std::vector<long long> numbers;
    if (!decodeBlockList(std::string(list.constData(), static_cast<std::size_t>(list.size())), numbers))
      return "the download holds no packed records";
    for (long long number : numbers) {
      QSqlQuery block(QSqlDatabase::database(name_, false));
      block.prepare("SELECT packed FROM record_blocks WHERE id = ?");
      block.addBindValue(number);
      if (!block.exec() || !block.next()) return "no block " + std::to_string(number);
      const QByteArray stored = block.value(0).toByteArray();
      std::string bytes, error;
      RecordSet records;
      if (!uncompressBlock(std::string(stored.constData(), static_cast<std::size_t>(stored.size())), bytes,
                           error) ||
          !unpackBlock(bytes, records, error))
        return error;
      if (index >= records.count()) {
        index -= records.count();
        continue;
      }
      records.sampleRate = interval;
      change(records, static_cast<std::size_t>(index));
      const std::string changed = packedBlock(records);
      const std::string packed = compressBlock(changed);
      QSqlQuery update(QSqlDatabase::database(name_, false));
      update.prepare(rename ? "UPDATE record_blocks SET packed = ?, block_hash = ? WHERE id = ?"
                            : "UPDATE record_blocks SET packed = ? WHERE id = ?");
      update.addBindValue(QByteArray(packed.data(), static_cast<qsizetype>(packed.size())));
      if (rename) update.addBindValue(QString::fromStdString(Sha256Hex(changed)));
      update.addBindValue(number);
      if (!update.exec()) return update.lastError().text().toStdString();
      return {};
    }
    return "the download holds no record " + std::to_string(index);
  }

 private:
  static int& count() {
    static int n = 0;
    return n;
  }
  QString name_;
  bool ok_ = false;
  std::string error_;
};

// The database file opened directly, as someone with the file in hand would.
class RawSqlite : public RawDatabase {
 public:
  explicit RawSqlite(const std::string& path) : RawDatabase("QSQLITE", path, nullptr) {}
};

// The test server: its own database (the service's when `database` is empty), as the
// service's user (the server's superuser) or as `role`.
class RawPostgresql : public RawDatabase {
 public:
  explicit RawPostgresql(const std::string& database = {}, const std::string& role = {})
      : RawDatabase("QPSQL", database,
                    ("service=velmo;connect_timeout=5" + (role.empty() ? "" : ";user=" + role)).c_str()) {}
};

// A database of the test's own on the test server, named after the process and a count, held
// by an owner role of its own; the archive on it is used as the PCs use it, by a writer role
// that may only add rows and read them.
class TestPostgresqlDatabase {
 public:
  TestPostgresqlDatabase() {
    static int next = 0;
    name_ = "velmo_test_" + std::to_string(getpid()) + "_" + std::to_string(++next);
  }

  // Makes the two roles and the database, which the owner holds, without an archive on it:
  // "" when made, else why not.
  std::string makeEmpty() const {
    RawPostgresql admin;
    if (!admin.ok()) return "the server of PGSERVICEFILE cannot be reached: " + admin.error();
    for (const std::string& sql : {"CREATE ROLE " + owner() + " LOGIN", "CREATE ROLE " + writer() + " LOGIN",
                                   "CREATE DATABASE " + name_ + " OWNER " + owner()})
      if (std::string why = admin.run(QString::fromStdString(sql)); !why.empty()) return sql + ": " + why;
    return {};
  }
  // Makes them, and the archive on it as its owner sets it up for the writer.
  std::string make() const {
    if (std::string why = makeEmpty(); !why.empty()) return why;
    const ServerArchiveSetup setup = setUpServerArchive(ownerOptions(), name_, writer());
    return setup.result == ServerArchiveSetup::Result::done ? "" : "set-up: " + setup.error;
  }

  const std::string& name() const { return name_; }
  std::string owner() const { return name_ + "_owner"; }
  std::string writer() const { return name_ + "_writer"; }
  // The connection of the owner, as libpq takes it.
  std::string ownerOptions() const { return "service=velmo;user=" + owner(); }

  // The archive on it as the writer uses it, with `sqlitePath` as the local archive for what
  // cannot reach it.
  ArchiveSettings settings(const std::string& sqlitePath) const {
    ArchiveSettings s;
    s.database = ArchiveSettings::Database::postgresql;
    s.service = "velmo";
    s.databaseName = name_;
    s.role = writer();
    s.sqlitePath = sqlitePath;
    return s;
  }

  // Writes at `path` a service file whose service "velmo" is this database on the test server
  // as `role` (the writer when empty), for a program that names no database of its own (its
  // PGSERVICEFILE): "" when written.
  std::string writeServiceFile(const std::string& path, const std::string& role = {}) const {
    std::ifstream in(testEnvironment("PGSERVICEFILE"));
    if (!in) return "the service file of PGSERVICEFILE cannot be read";
    std::ostringstream out;
    bool inService = false;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.front() == '[') inService = line == "[velmo]";
      // The service's own database and user give way to the test's.
      if (!(inService && (line.rfind("dbname=", 0) == 0 || line.rfind("user=", 0) == 0))) out << line << '\n';
      if (line == "[velmo]")
        out << "dbname=" << name_ << "\nuser=" << (role.empty() ? writer() : role) << '\n';
    }
    std::ofstream file(path, std::ios::binary);
    file << out.str();
    return file.flush() ? "" : "cannot write " + path;
  }

 private:
  std::string name_;
};
