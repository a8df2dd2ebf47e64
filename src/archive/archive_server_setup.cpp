// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_server_setup.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_schema.h"

namespace {

// Every table of the archive, and what the PCs' role may do with it: the server's own outbox
// and sent tables stay empty, and are only read (listing asks them).
constexpr const char* kAddedTables[] = {"downloads",      "records",        "events",
                                        "row_signatures", "key_enrolments", "record_blocks"};
constexpr const char* kReadTables[] = {"schema_version", "outbox", "sent", "signing_authority",
                                       "server_heads"};

QString q(const std::string& text) { return QString::fromStdString(text); }

std::string sqlError(const QSqlError& e) {
  const QString text = e.text().trimmed().replace(QRegularExpression("\\s*[\\r\\n]\\s*"), "; ");
  return text.isEmpty() ? std::string("unknown database error") : text.toStdString();
}

std::string initCommand(const std::string& writer) { return "velmo-archive init --writer " + writer; }

// A connection of its own for the owner's set-up, closed when done.
class SetupConnection {
 public:
  SetupConnection(const std::string& connectOptions, const std::string& database) {
    static std::atomic<int> next{0};
    name_ = QString("velmo-archive-setup-%1").arg(++next);
    QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", name_);
    if (!database.empty()) c.setDatabaseName(q(database));
    // "already exists, skipping" and the like are no news to the owner.
    c.setConnectOptions(q(connectOptions + ";connect_timeout=5;options='-c client_min_messages=warning'"));
    if (!c.open()) error_ = sqlError(c.lastError());
  }
  ~SetupConnection() {
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }
  SetupConnection(const SetupConnection&) = delete;
  SetupConnection& operator=(const SetupConnection&) = delete;

  const std::string& openError() const { return error_; }
  QSqlQuery query() const { return QSqlQuery(QSqlDatabase::database(name_, false)); }
  // Runs `sql` into `query`, its values bound in order; false with `error` set when it fails.
  bool run(QSqlQuery& query, const QString& sql, const std::vector<QVariant>& values,
           std::string& error) const {
    query = this->query();
    if (!query.prepare(sql)) {
      error = sqlError(query.lastError());
      return false;
    }
    for (const QVariant& v : values) query.addBindValue(v);
    if (!query.exec()) {
      error = sqlError(query.lastError());
      return false;
    }
    return true;
  }
  bool exec(const std::string& sql, std::string& error) const {
    QSqlQuery query = this->query();
    if (query.exec(q(sql))) return true;
    error = sqlError(query.lastError());
    return false;
  }

 private:
  QString name_;
  std::string error_;
};

// The schema stored; 0 without the schema's table. -1 when it cannot be read.
int storedVersion(const SetupConnection& c, std::string& error) {
  QSqlQuery query;
  if (!c.run(query, "SELECT to_regclass('schema_version') IS NOT NULL", {}, error) || !query.next())
    return -1;
  if (!query.value(0).toBool()) return 0;
  if (!c.run(query, "SELECT COALESCE(MAX(version), 0) FROM schema_version", {}, error) || !query.next())
    return -1;
  return query.value(0).toInt();
}

// Why `writer` cannot be the PCs' role of an archive `owner` holds: "" when it can.
std::string writerUnfit(const SetupConnection& c, const std::string& writer, const std::string& owner,
                        std::string& error) {
  if (writer == owner)
    return "the writer role must be another role than " + owner + ", who sets the archive up and owns it";
  QSqlQuery query;
  if (!c.run(query,
             "SELECT rolsuper, rolcreaterole, pg_has_role(oid, current_user, 'MEMBER') FROM pg_roles "
             "WHERE rolname = ?",
             {q(writer)}, error))
    return error;
  if (!query.next())
    return "the server has no role " + writer + ": make it first (CREATE ROLE " + writer + " LOGIN)";
  // Each of these could switch the archive's protection off again.
  if (query.value(0).toBool()) return "the role " + writer + " is a superuser, whom no trigger binds";
  if (query.value(1).toBool())
    return "the role " + writer + " may create roles, and so grant itself the owner's (NOCREATEROLE)";
  if (query.value(2).toBool())
    return "the role " + writer + " is a member of " + owner + ", who sets the archive up and owns it";
  return {};
}

// The archive's tables and functions that another role than `owner` holds, as "downloads
// (velmo_pc)"; "" when the owner holds them all, or none is there yet.
std::string foreignObjects(const SetupConnection& c, const std::string& owner, std::string& error) {
  QSqlQuery query;
  if (!c.run(
          query,
          "SELECT c.relname, pg_get_userbyid(c.relowner) FROM pg_class c WHERE c.relnamespace = "
          "current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND c.relname IN ('downloads', "
          "'records', 'events', 'outbox', 'sent', 'schema_version') UNION ALL SELECT p.proname || '()', "
          "pg_get_userbyid(p.proowner) FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace "
          "AND p.proname LIKE 'velmo\\_archive\\_%' ORDER BY 1",
          {}, error))
    return {};
  std::string found;
  while (query.next()) {
    const std::string holder = query.value(1).toString().toStdString();
    if (holder == owner) continue;
    found += (found.empty() ? "" : ", ") + query.value(0).toString().toStdString() + " (" + holder + ")";
  }
  return found;
}

}  // namespace

bool checkServerArchiveSchema(const std::string& connection, std::string& error) {
  QSqlQuery query(QSqlDatabase::database(q(connection), false));
  if (!query.exec("SELECT session_user, to_regclass('schema_version') IS NOT NULL") || !query.next()) {
    error = sqlError(query.lastError());
    return false;
  }
  const std::string role = query.value(0).toString().toStdString();
  if (!query.value(1).toBool()) {
    error = "the server holds no archive yet: its owner sets it up with " + initCommand(role);
    return false;
  }
  if (!query.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version") || !query.next()) {
    error = "the server refuses the archive to " + role + ": " + sqlError(query.lastError()) +
            " (its owner grants it with " + initCommand(role) + ")";
    return false;
  }
  const int version = query.value(0).toInt();
  if (version > ArchiveDb::kSchemaVersion) {
    error = "the archive's schema (version " + std::to_string(version) + ") is newer than this program's (" +
            std::to_string(ArchiveDb::kSchemaVersion) + ")";
    return false;
  }
  if (version < ArchiveDb::kSchemaVersion) {
    error = "the archive on the server has schema version " + std::to_string(version) +
            ", older than this program's (" + std::to_string(ArchiveDb::kSchemaVersion) +
            "): its owner brings it up to date with " + initCommand(role);
    return false;
  }
  return true;
}

ServerArchiveSetup setUpServerArchive(const std::string& connectOptions, const std::string& database,
                                      const std::string& writer) {
  ServerArchiveSetup setup;
  const SetupConnection c(connectOptions, database);
  if (!c.openError().empty()) {
    setup.error = c.openError();
    return setup;
  }
  setup.result = ServerArchiveSetup::Result::refused;
  bool begun = false;
  auto refused = [&](std::string why) {
    setup.error = std::move(why);
    std::string ignored;
    if (begun) c.exec("ROLLBACK", ignored);
    return setup;
  };
  std::string error;
  QSqlQuery query;
  if (!c.run(query, "SELECT current_user, current_schema(), quote_ident(?)", {q(writer)}, error) ||
      !query.next())
    return refused(error);
  setup.owner = query.value(0).toString().toStdString();
  if (query.value(1).isNull()) return refused("no schema of search_path is there to hold the archive");
  const std::string schema = "\"" + query.value(1).toString().replace("\"", "\"\"").toStdString() + "\"";
  const std::string role = query.value(2).toString().toStdString();
  if (std::string why = writerUnfit(c, writer, setup.owner, error); !why.empty()) return refused(why);

  // Under the lock every writer takes: no PC stores while the schema changes.
  begun = c.exec("BEGIN", error);
  if (!begun || !c.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kArchiveLockKey) + ")", error))
    return refused(error);
  const std::string foreign = foreignObjects(c, setup.owner, error);
  if (!error.empty()) return refused(error);
  // An archive a PC's role made holds its own protection: its objects go to the owner first.
  if (!foreign.empty())
    return refused(
        "the archive's " + foreign + " belong to another role than " + setup.owner +
        ": the server's superuser gives them to the owner first (REASSIGN OWNED BY <that role> TO " +
        setup.owner + ")");
  setup.fromVersion = storedVersion(c, error);
  if (setup.fromVersion < 0) return refused(error);
  if (setup.fromVersion > ArchiveDb::kSchemaVersion)
    return refused("the archive's schema (version " + std::to_string(setup.fromVersion) +
                   ") is newer than this program's (" + std::to_string(ArchiveDb::kSchemaVersion) + ")");
  if (setup.fromVersion == 0 &&
      !c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied_utc TEXT NOT "
              "NULL)",
              error))
    return refused(error);
  for (int version = setup.fromVersion + 1; version <= ArchiveDb::kSchemaVersion; ++version) {
    for (const std::string& sql : archiveMigration(version, false))
      if (!c.exec(sql, error)) return refused(error);
    if (!c.run(query, "INSERT INTO schema_version (version, applied_utc) VALUES (?, ?)",
               {QVariant(version), q(archiveUtcNow())}, error))
      return refused(error);
    // Each step its own transaction: a step that fails leaves the archive at the one before,
    // whole, and the steps before it done.
    if (!c.exec("COMMIT", error)) return refused(error);
    begun = c.exec("BEGIN", error);
    if (!begun || !c.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kArchiveLockKey) + ")", error))
      return refused(error);
  }
  // Exactly what the writer needs, whatever it was granted before.
  std::vector<std::string> grants = {"GRANT USAGE ON SCHEMA " + schema + " TO " + role};
  for (const char* table : kAddedTables) {
    grants.push_back("REVOKE ALL ON TABLE " + std::string(table) + " FROM " + role);
    grants.push_back("GRANT SELECT, INSERT ON TABLE " + std::string(table) + " TO " + role);
  }
  for (const char* table : kReadTables) {
    grants.push_back("REVOKE ALL ON TABLE " + std::string(table) + " FROM " + role);
    grants.push_back("GRANT SELECT ON TABLE " + std::string(table) + " TO " + role);
  }
  for (const std::string& sql : grants)
    if (!c.exec(sql, error)) return refused(error);
  // A writer that may create objects in the archive's schema could put its own beside the
  // archive's; the schema's owner takes that from everyone, where it is the owner.
  const std::string mayCreate =
      "SELECT has_schema_privilege(?, current_schema(), 'CREATE'), "
      "pg_has_role((SELECT nspowner FROM pg_namespace WHERE nspname = "
      "current_schema()), 'USAGE')";
  if (!c.run(query, q(mayCreate), {q(writer)}, error) || !query.next()) return refused(error);
  if (query.value(0).toBool()) {
    if (!query.value(1).toBool() ||
        !c.exec("REVOKE CREATE ON SCHEMA " + schema + " FROM PUBLIC, " + role, error) ||
        !c.run(query, q(mayCreate), {q(writer)}, error) || !query.next() || query.value(0).toBool())
      return refused("the role " + writer + " may create objects in schema " + schema +
                     ", and it cannot be taken from it here: " +
                     (error.empty() ? "the schema's owner revokes it (REVOKE CREATE ON SCHEMA " + schema +
                                          " FROM PUBLIC)"
                                    : error));
  }
  if (!c.exec("COMMIT", error)) return refused(error);
  setup.toVersion = ArchiveDb::kSchemaVersion;
  setup.result = ServerArchiveSetup::Result::done;
  return setup;
}
