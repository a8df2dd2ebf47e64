// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <atomic>
#include <filesystem>
#include <map>

#include "archive/archive.h"
#include "archive/archive_schema.h"
#include "archive/archive_server_setup.h"
#include "archive/row_signatures.h"
#include "platform/digest/digest.h"
#include "platform/paths/paths.h"
#include "trip/excursions.h"

namespace {

// Records are inserted this many to a statement: far fewer round trips, well below the bound
// values either database takes in one statement.
constexpr int kRecordsPerInsert = 100;
constexpr int kRecordColumns = 6;
// The longest the server is waited for: a lock another session holds, any one statement.
constexpr int kServerLockWaitMs = 3000;
constexpr int kServerStatementMs = 10000;
// The hash before the first row.
const std::string kChainStart(64, '0');

QString q(const std::string& text) { return QString::fromStdString(text); }
// A text column's bytes (see archiveStoredText).
std::string s(const QVariant& v) { return archiveBytesOfStored(v.toString().toStdString()); }

std::string newConnectionName() {
  static std::atomic<int> next{0};
  return "velmo-archive-" + std::to_string(++next);
}

// The database's message on one line: it is shown in a message line and written to a log,
// and libpq's own messages span lines.
std::string sqlError(const QSqlError& e) {
  const QString text = e.text().trimmed().replace(QRegularExpression("\\s*[\\r\\n]\\s*"), "; ");
  return text.isEmpty() ? std::string("unknown database error") : text.toStdString();
}

// Every field of a row with its length before it, so that no two rows give the same text.
class ChainText {
 public:
  ChainText& add(const std::string& v) {
    text_ += std::to_string(v.size());
    text_ += ':';
    text_ += v;
    text_ += ';';
    return *this;
  }
  ChainText& add(long long v) { return add(std::to_string(v)); }
  std::string hash(const std::string& previous) const { return Sha256Hex(previous + "\n" + text_); }

 private:
  std::string text_;
};

std::string downloadHashAt(const ArchivedDownload& d, long long number, const std::string& previous) {
  const RecordSet& r = d.records;
  ChainText text;
  text.add(number)
      .add(d.uuid)
      .add(d.loggerId)
      .add(r.model)
      .add(d.modelCode)
      .add(d.firmware)
      .add(d.downloadedUtc)
      .add(d.utcOffsetSeconds)
      .add(d.osUser)
      .add(d.host)
      .add(d.programVersion)
      .add(static_cast<long long>(d.firstClock))
      .add(r.sampleRate)
      .add(std::string(1, r.unit))
      .add(d.recordsAnnounced)
      .add(r.values)
      .add(d.recordsReceived)
      .add(archiveOutcomeName(d.outcome))
      .add(d.recordsDigest);
  // A row stored before the archive kept the limits has none, and hashes as it did then.
  if (d.limits) text.add("limits").add(*d.limits);
  return text.hash(previous);
}

std::string eventHashAt(const ArchiveEvent& e, long long number, const std::string& previous) {
  return ChainText()
      .add(number)
      .add(e.uuid)
      .add(archiveEventKindName(e.kind))
      .add(e.loggerId)
      .add(e.osUser)
      .add(e.host)
      .add(e.eventUtc)
      .add(e.payload)
      .add(e.digest)
      .hash(previous);
}

std::string downloadHash(const ArchivedDownload& d, const std::string& previous) {
  return downloadHashAt(d, d.number, previous);
}
std::string eventHash(const ArchiveEvent& e, const std::string& previous) {
  return eventHashAt(e, e.number, previous);
}

// What a signature covers: the row's fields without its place in the chain.
const std::string kSignedStart = "signed row";

// A prepared statement with its values bound in order.
class Statement {
 public:
  Statement(const std::string& connection, const QString& sql)
      : query_(QSqlDatabase::database(q(connection), false)) {
    // Every result is read once, front to back: SQLite need not keep it (set before the
    // statement is prepared, or it is not heeded). PostgreSQL's driver reads a forward-only
    // result row by row, which another statement of the connection discards: verify and load
    // read two at once, so its results are fetched whole.
    if (query_.driver() != nullptr && QSqlDatabase::database(q(connection), false).driverName() == "QSQLITE")
      query_.setForwardOnly(true);
    prepared_ = query_.prepare(sql);
  }
  Statement& bind(const QVariant& v) {
    query_.addBindValue(v);
    return *this;
  }
  Statement& bind(const std::string& v) { return bind(QVariant(q(archiveStoredText(v)))); }
  Statement& bind(long long v) { return bind(QVariant(static_cast<qlonglong>(v))); }
  bool run(std::string& error) {
    if (!prepared_ || !query_.exec()) {
      error = sqlError(query_.lastError());
      return false;
    }
    return true;
  }
  QSqlQuery& query() { return query_; }

 private:
  QSqlQuery query_;
  bool prepared_ = false;
};

const char* kDownloadColumns =
    "seq, uuid, logger_id, model_index, model, firmware, downloaded_utc, utc_offset, os_user, host, "
    "program_version, first_clock, sample_interval, unit, announced, values_announced, received, outcome, "
    "records_digest, prev_hash, row_hash, limits";
const char* kEventColumns =
    "seq, uuid, kind, logger_id, os_user, host, event_utc, payload, digest, prev_hash, row_hash";

ArchivedDownload downloadOfRow(const QSqlQuery& r) {
  ArchivedDownload d;
  d.number = r.value(0).toLongLong();
  d.uuid = s(r.value(1));
  d.loggerId = s(r.value(2));
  d.records.id = d.loggerId;
  d.records.model = r.value(3).toInt();
  d.modelCode = s(r.value(4));
  d.firmware = s(r.value(5));
  d.downloadedUtc = s(r.value(6));
  d.utcOffsetSeconds = r.value(7).toInt();
  d.osUser = s(r.value(8));
  d.host = s(r.value(9));
  d.programVersion = s(r.value(10));
  d.firstClock = static_cast<std::uint32_t>(r.value(11).toLongLong());
  d.records.sampleRate = r.value(12).toInt();
  const std::string unit = s(r.value(13));
  d.records.unit = unit.empty() ? '?' : unit[0];
  d.recordsAnnounced = r.value(14).toInt();
  d.records.values = r.value(15).toInt();
  // The count the row claims; the records themselves are read by load().
  d.recordsReceived = r.value(16).toInt();
  // An outcome this program does not know is kept visible as "ended early" rather than lost;
  // its hash then fails, as it should.
  d.outcome = archiveOutcomeOf(s(r.value(17))).value_or(ArchiveOutcome::endedEarly);
  d.recordsDigest = s(r.value(18));
  if (!r.value(21).isNull()) d.limits = s(r.value(21));
  return d;
}

ArchiveEvent eventOfRow(const QSqlQuery& r) {
  ArchiveEvent e;
  e.number = r.value(0).toLongLong();
  e.uuid = s(r.value(1));
  e.kind = archiveEventKindOf(s(r.value(2))).value_or(ArchiveEventKind::fileSaved);
  e.loggerId = s(r.value(3));
  e.osUser = s(r.value(4));
  e.host = s(r.value(5));
  e.eventUtc = s(r.value(6));
  e.payload = s(r.value(7));
  e.digest = s(r.value(8));
  return e;
}

// A record's value as the data file writes it (8.0, not the chart's 8.00001).
QVariant channelValue(const std::vector<double>& channel, int i) {
  if (channel.empty()) return QVariant(QMetaType::fromType<double>());
  return QVariant(exactStoredValue(channel[static_cast<std::size_t>(i)]));
}

const char* unsentCondition =
    "EXISTS (SELECT 1 FROM outbox o WHERE o.uuid = d.uuid) AND NOT EXISTS (SELECT 1 FROM sent x WHERE x.uuid "
    "= d.uuid)";

}  // namespace

std::string archiveDownloadSignedHash(const ArchivedDownload& d) {
  return downloadHashAt(d, 0, kSignedStart);
}
std::string archiveEventSignedHash(const ArchiveEvent& e) { return eventHashAt(e, 0, kSignedStart); }

QString ArchiveDb::readColumns() const {
  QString columns = kDownloadColumns;
  // Schema 1 kept no limits with its downloads: read as none.
  if (readVersion_ == 1) columns.replace(", limits", ", NULL AS limits");
  return columns;
}

// ---- opening ---------------------------------------------------------------------------

std::unique_ptr<ArchiveDb> ArchiveDb::openSqlite(const std::string& path, std::string& error) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && MakeDir(path.substr(0, slash)) != 0) {
    error = path.substr(0, slash) + ": the folder cannot be made";
    return nullptr;
  }
  std::unique_ptr<ArchiveDb> db(new ArchiveDb(Kind::sqlite, newConnectionName()));
  {
    QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", q(db->connection_));
    c.setDatabaseName(q(path));
    // A second writer waits for the first rather than failing at once.
    c.setConnectOptions("QSQLITE_BUSY_TIMEOUT=30000");
    if (!c.open()) {
      error = path + ": " + sqlError(c.lastError());
      return nullptr;
    }
  }
  // Each commit reaches the disk before the store returns; readers do not block the writer.
  // Switching a new file to WAL does not wait for another connection that opens it at the same
  // time (SQLite answers "locked" at once): it is tried again for as long as a writer waits.
  QDeadlineTimer patience(30000);
  for (const char* pragma :
       {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
    for (;;) {
      QSqlQuery query(QSqlDatabase::database(q(db->connection_), false));
      if (query.exec(pragma)) break;
      const QSqlError why = query.lastError();
      // SQLITE_BUSY and SQLITE_LOCKED, with their extended codes.
      const int primary = why.nativeErrorCode().toInt() & 0xff;
      if ((primary != 5 && primary != 6) || patience.hasExpired()) {
        error = path + ": " + sqlError(why);
        return nullptr;
      }
      QThread::msleep(5);
    }
  }
  if (!db->migrate(error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return db;
}

std::unique_ptr<ArchiveDb> ArchiveDb::openSqliteToRead(const std::string& path, std::string& error,
                                                       ReadFailure& failure) {
  failure = ReadFailure::other;
  std::error_code why;
  const auto status = std::filesystem::status(path, why);
  if (!std::filesystem::exists(status)) {
    failure = ReadFailure::missing;
    error = path + ": no such file";
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    failure = ReadFailure::missing;
    error = path + ": not a file";
    return nullptr;
  }
  if (std::filesystem::file_size(path, why) == 0) {
    failure = ReadFailure::missing;
    error = path + ": the file is empty, no archive";
    return nullptr;
  }
  std::unique_ptr<ArchiveDb> db(new ArchiveDb(Kind::sqlite, newConnectionName()));
  {
    // Opened read-only. When no writer has the file open (no -wal beside it, the last one
    // checkpointed it), it is read as it lies, immutable: a reader of a WAL file would else
    // make the -shm and -wal files, which a write-protected medium refuses.
    const bool inUse = std::filesystem::exists(path + "-wal", why);
    QString uri = QUrl::fromLocalFile(QFileInfo(q(path)).absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri += inUse ? "?mode=ro" : "?mode=ro&immutable=1";
    QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", q(db->connection_));
    c.setDatabaseName(uri);
    c.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=30000");
    if (!c.open()) {
      error = path + ": " + sqlError(c.lastError());
      return nullptr;
    }
  }
  QSqlQuery query(QSqlDatabase::database(q(db->connection_), false));
  if (!query.exec("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'") ||
      !query.next()) {
    failure = ReadFailure::notArchive;
    error = path + ": " + sqlError(query.lastError());
    return nullptr;
  }
  if (query.value(0).toInt() == 0) {
    failure = ReadFailure::notArchive;
    error = path + ": no archive of this program";
    return nullptr;
  }
  std::string versionError;
  const int version = db->schemaVersion(versionError);
  // Reading brings no schema up to date: an archive of the release before (schema 1, no
  // limits kept with its downloads) is read as it is.
  if (version < 1 || version > kSchemaVersion) {
    failure = ReadFailure::notArchive;
    if (version < 1)
      error = path + ": " + (versionError.empty() ? std::string("no archive of this program") : versionError);
    else
      error = path + ": the archive's schema (version " + std::to_string(version) +
              ") is newer than this program's (" + std::to_string(kSchemaVersion) + ")";
    return nullptr;
  }
  db->readVersion_ = version;
  failure = ReadFailure::none;
  return db;
}

std::unique_ptr<ArchiveDb> ArchiveDb::openPostgresql(const std::string& connectOptions,
                                                     const std::string& database, std::string& error,
                                                     bool* connected) {
  if (connected != nullptr) *connected = false;
  std::unique_ptr<ArchiveDb> db(new ArchiveDb(Kind::postgresql, newConnectionName()));
  {
    QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", q(db->connection_));
    if (!database.empty()) c.setDatabaseName(q(database));
    // The host, port, user and password come from libpq's service and password files. No wait
    // on the server is unbounded: the connection, a peer gone from the network (keepalives,
    // TCP's own time limit), a lock another session holds (a PC that dropped off mid-store
    // keeps its lock until TCP notices) and any statement. The server's notices ("already
    // exists, skipping") are no news to the user and stay off standard error.
    c.setConnectOptions(q(connectOptions +
                          ";connect_timeout=5;keepalives_idle=5;keepalives_interval=2;keepalives_count=2"
                          ";tcp_user_timeout=10000;options='-c lock_timeout=" +
                          std::to_string(kServerLockWaitMs) + " -c statement_timeout=" +
                          std::to_string(kServerStatementMs) + " -c client_min_messages=warning'"));
    if (!c.open()) {
      error = sqlError(c.lastError());
      return nullptr;
    }
  }
  if (connected != nullptr) *connected = true;
  // The server's schema is its owner's (velmo-archive init): it is checked, never changed.
  if (!checkServerArchiveSchema(db->connection_, error)) return nullptr;
  return db;
}

ArchiveDb::~ArchiveDb() {
  {
    QSqlDatabase c = QSqlDatabase::database(q(connection_), false);
    if (c.isValid()) c.close();
  }
  QSqlDatabase::removeDatabase(q(connection_));
}

// ---- transactions ----------------------------------------------------------------------

bool ArchiveDb::begin(std::string& error) {
  QSqlQuery query(QSqlDatabase::database(q(connection_), false));
  // SQLite: the write lock at once, so two writers never both read the chain's end. PostgreSQL:
  // a lock of the transaction that every writer of the archive takes first.
  if (kind_ == Kind::sqlite) {
    if (!query.exec("BEGIN IMMEDIATE")) {
      error = sqlError(query.lastError());
      return false;
    }
    return true;
  }
  if (!query.exec("BEGIN")) {
    error = sqlError(query.lastError());
    return false;
  }
  QSqlQuery lock(QSqlDatabase::database(q(connection_), false));
  if (!lock.exec(QString("SELECT pg_advisory_xact_lock(%1)").arg(kArchiveLockKey))) {
    error = sqlError(lock.lastError());
    rollback();
    return false;
  }
  return true;
}

bool ArchiveDb::commit(std::string& error) {
  QSqlQuery query(QSqlDatabase::database(q(connection_), false));
  if (!query.exec("COMMIT")) {
    error = sqlError(query.lastError());
    rollback();
    return false;
  }
  return true;
}

void ArchiveDb::rollback() {
  QSqlQuery query(QSqlDatabase::database(q(connection_), false));
  query.exec("ROLLBACK");
}

// ---- the schema --------------------------------------------------------------------------

int ArchiveDb::schemaVersion(std::string& error) {
  QSqlDatabase c = QSqlDatabase::database(q(connection_), false);
  if (!c.tables().contains("schema_version")) return 0;
  QSqlQuery query(c);
  if (!query.exec("SELECT MAX(version) FROM schema_version")) {
    error = sqlError(query.lastError());
    return -1;
  }
  return query.next() ? query.value(0).toInt() : 0;
}

bool ArchiveDb::migrate(std::string& error) {
  if (!begin(error)) return false;
  auto fail = [&](const QSqlQuery& query) {
    error = sqlError(query.lastError());
    rollback();
    return false;
  };
  QSqlQuery query(QSqlDatabase::database(q(connection_), false));
  // Under the lock: what another process migrated meanwhile is seen here.
  if (!query.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied_utc TEXT "
                  "NOT NULL)"))
    return fail(query);
  if (!query.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version") || !query.next())
    return fail(query);
  const int current = query.value(0).toInt();
  if (current > kSchemaVersion) {
    rollback();
    error = "the archive's schema (version " + std::to_string(current) + ") is newer than this program's (" +
            std::to_string(kSchemaVersion) + ")";
    return false;
  }
  for (int version = current + 1; version <= kSchemaVersion; ++version) {
    for (const std::string& sql : archiveMigration(version, kind_ == Kind::sqlite))
      if (!query.exec(q(sql))) return fail(query);
    Statement mark(connection_, "INSERT INTO schema_version (version, applied_utc) VALUES (?, ?)");
    mark.bind(static_cast<long long>(version)).bind(archiveUtcNow());
    if (!mark.run(error)) {
      rollback();
      return false;
    }
  }
  return commit(error);
}

// ---- storing ---------------------------------------------------------------------------

namespace {

// The end of the chain: its last number and hash. Called in a write transaction.
bool chainEnd(const std::string& connection, long long& number, std::string& hash, std::string& error) {
  number = 0;
  hash = kChainStart;
  for (const char* table : {"downloads", "events"}) {
    Statement last(connection, QString("SELECT seq, row_hash FROM %1 ORDER BY seq DESC LIMIT 1").arg(table));
    if (!last.run(error)) return false;
    if (last.query().next() && last.query().value(0).toLongLong() > number) {
      number = last.query().value(0).toLongLong();
      hash = s(last.query().value(1));
    }
  }
  return true;
}

}  // namespace

bool ArchiveDb::storeDownload(ArchivedDownload& d, bool unsent, std::string& error) {
  if (d.uuid.empty()) d.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  d.records.id = d.loggerId;
  d.recordsReceived = d.records.count();
  // A download sent on from the local archive keeps the digest it was stored with there (of
  // the first version, when it was stored before the second existed): its sign-offs name it.
  if (d.recordsDigest.empty() || !recordsDigestMatches(d.records.view(), d.recordsDigest))
    d.recordsDigest = recordsDigest(d.records.view());
  // A row without a key to sign it is stored all the same, unsigned (verify names it): a
  // download is never lost for its signature.
  if (d.signature.empty()) {
    std::string unsigned_;
    signWithRowKey(d, unsigned_);
  }
  heldAlready_ = false;
  if (!begin(error)) return false;
  auto fail = [&] {
    rollback();
    return false;
  };
  // Under the lock: a row another sender stored meanwhile (two programs of one PC sending what
  // waits at once) is there once.
  Statement held(connection_, "SELECT seq FROM downloads WHERE uuid = ?");
  if (!held.bind(d.uuid).run(error)) return fail();
  if (held.query().next()) {
    d.number = held.query().value(0).toLongLong();
    heldAlready_ = true;
    rollback();
    return true;
  }
  std::string previous;
  if (!chainEnd(connection_, d.number, previous, error)) return fail();
  ++d.number;
  const RecordSet& r = d.records;
  Statement row(connection_,
                QString("INSERT INTO downloads (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kDownloadColumns));
  row.bind(d.number)
      .bind(d.uuid)
      .bind(d.loggerId)
      .bind(static_cast<long long>(r.model))
      .bind(d.modelCode)
      .bind(d.firmware)
      .bind(d.downloadedUtc)
      .bind(static_cast<long long>(d.utcOffsetSeconds))
      .bind(d.osUser)
      .bind(d.host)
      .bind(d.programVersion)
      .bind(static_cast<long long>(d.firstClock))
      .bind(static_cast<long long>(r.sampleRate))
      .bind(std::string(1, r.unit))
      .bind(static_cast<long long>(d.recordsAnnounced))
      .bind(static_cast<long long>(r.values))
      .bind(static_cast<long long>(d.recordsReceived))
      .bind(std::string(archiveOutcomeName(d.outcome)))
      .bind(d.recordsDigest)
      .bind(previous)
      .bind(downloadHash(d, previous))
      .bind(d.limits ? QVariant(q(archiveStoredText(*d.limits))) : QVariant(QMetaType::fromType<QString>()));
  if (!row.run(error)) return fail();

  // The records, a block of them to each statement; the last block's statement is its own.
  auto insertText = [](int rows) {
    QString sql = "INSERT INTO records (download_seq, idx, clock, t1, t2, rh) VALUES ";
    for (int i = 0; i < rows; ++i) sql += i == 0 ? "(?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?)";
    return sql;
  };
  std::optional<Statement> full;
  for (int first = 0; first < r.count(); first += kRecordsPerInsert) {
    const int rows = std::min(kRecordsPerInsert, r.count() - first);
    std::optional<Statement> part;
    Statement* block = nullptr;
    if (rows == kRecordsPerInsert) {
      if (!full) full.emplace(connection_, insertText(rows));
      block = &*full;
    } else {
      part.emplace(connection_, insertText(rows));
      block = &*part;
    }
    for (int i = first; i < first + rows; ++i) {
      block->bind(d.number)
          .bind(static_cast<long long>(i))
          .bind(static_cast<long long>(r.clocks[static_cast<std::size_t>(i)]))
          .bind(channelValue(r.channels[0], i))
          .bind(channelValue(r.channels[1], i))
          .bind(channelValue(r.channels[2], i));
    }
    if (!block->run(error)) return fail();
  }
  if (!storeSignature(d.uuid, d.signature, error)) return fail();
  if (unsent) {
    Statement mark(connection_, "INSERT INTO outbox (uuid, is_download, seq) VALUES (?, 1, ?)");
    if (!mark.bind(d.uuid).bind(d.number).run(error)) return fail();
  }
  return commit(error);
}

bool ArchiveDb::storeEvent(ArchiveEvent& e, bool unsent, std::string& error) {
  if (e.uuid.empty()) e.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  if (e.signature.empty()) {
    std::string unsigned_;
    signWithRowKey(e, unsigned_);
  }
  heldAlready_ = false;
  if (!begin(error)) return false;
  auto fail = [&] {
    rollback();
    return false;
  };
  // Under the lock: a row another sender stored meanwhile (two programs of one PC sending what
  // waits at once) is there once.
  Statement held(connection_, "SELECT seq FROM events WHERE uuid = ?");
  if (!held.bind(e.uuid).run(error)) return fail();
  if (held.query().next()) {
    e.number = held.query().value(0).toLongLong();
    heldAlready_ = true;
    rollback();
    return true;
  }
  std::string previous;
  if (!chainEnd(connection_, e.number, previous, error)) return fail();
  ++e.number;
  Statement row(
      connection_,
      QString("INSERT INTO events (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kEventColumns));
  row.bind(e.number)
      .bind(e.uuid)
      .bind(std::string(archiveEventKindName(e.kind)))
      .bind(e.loggerId)
      .bind(e.osUser)
      .bind(e.host)
      .bind(e.eventUtc)
      .bind(e.payload)
      .bind(e.digest)
      .bind(previous)
      .bind(eventHash(e, previous));
  if (!row.run(error)) return fail();
  if (!storeSignature(e.uuid, e.signature, error)) return fail();
  if (unsent) {
    Statement mark(connection_, "INSERT INTO outbox (uuid, is_download, seq) VALUES (?, 0, ?)");
    if (!mark.bind(e.uuid).bind(e.number).run(error)) return fail();
  }
  return commit(error);
}

bool ArchiveDb::holds(const std::string& uuid, std::string& error) {
  Statement find(connection_,
                 "SELECT 1 FROM downloads WHERE uuid = ? UNION ALL SELECT 1 FROM events WHERE uuid = ?");
  if (!find.bind(uuid).bind(uuid).run(error)) return false;
  return find.query().next();
}

long long ArchiveDb::numberOf(const std::string& uuid, std::string& error) {
  Statement find(connection_,
                 "SELECT seq FROM downloads WHERE uuid = ? UNION ALL SELECT seq FROM events WHERE uuid = ?");
  if (!find.bind(uuid).bind(uuid).run(error) || !find.query().next()) return 0;
  return find.query().value(0).toLongLong();
}

// ---- reading ---------------------------------------------------------------------------

namespace {

// The PostgreSQL driver reads a statement's whole result before its first row is seen: a
// listing from the server is read in pages of this many rows, each a statement of its own that
// goes on from the last row of the page before (by the keys the listing is ordered by, which
// the indexes on seq, on (logger_id, seq) and on downloaded_utc serve). No transaction spans
// the pages: a download stored meanwhile comes after the listing's end, or in its place among
// the pages not yet read, and never twice.
constexpr int kServerListPage = 500;

// Where a page of a listing starts: after the download of `number`, downloaded at `utc` (0:
// from the first).
struct ListedAfter {
  long long number = 0;
  std::string utc;
};

// The statement of one page of `filter`'s downloads from `after` on, at most `rows` (0: all).
QString listedSql(const ArchiveFilter& filter, const QString& columns, const ListedAfter& after, int rows) {
  const QString select = QString("SELECT %1, CASE WHEN %2 THEN 1 ELSE 0 END FROM ")
                             .arg(QString(columns).replace("seq, ", "d.seq, ").replace(" uuid,", " d.uuid,"))
                             .arg(unsentCondition);
  QString from = "downloads d";
  // The last download of each logger, whatever else the filter keeps: a page of them goes on
  // among them, not among the downloads before each logger's last.
  if (filter.latestPerLogger)
    from +=
        " JOIN (SELECT MAX(seq) AS last_seq FROM downloads GROUP BY logger_id) latest ON d.seq = "
        "latest.last_seq";
  QStringList conditions;
  if (!filter.loggerId.empty()) conditions << "d.logger_id = ?";
  if (!filter.since.empty()) conditions << "d.downloaded_utc >= ?";
  if (filter.firstClock) conditions << "d.first_clock = ?";
  if (filter.newestDownloadedFirst) {
    if (after.number != 0) conditions << "(d.downloaded_utc < ? OR (d.downloaded_utc = ? AND d.seq < ?))";
  } else {
    if (filter.before != 0) conditions << "d.seq < ?";
    if (after.number != 0) conditions << (filter.newestFirst ? "d.seq < ?" : "d.seq > ?");
  }
  const QString where = conditions.empty() ? QString() : " WHERE " + conditions.join(" AND ");
  const QString order = filter.newestDownloadedFirst ? " ORDER BY d.downloaded_utc DESC, d.seq DESC"
                        : filter.newestFirst         ? " ORDER BY d.seq DESC"
                                                     : " ORDER BY d.seq";
  const QString limit = rows > 0 ? QString(" LIMIT %1").arg(rows) : QString();
  // The number's order is an index's: the rows stream from it, and a limit ends the reading.
  if (!filter.newestDownloadedFirst) return select + from + where + order + limit;
  // No index holds a logger's downloads by time: the page's numbers are sorted first, on the two
  // keys alone, and only the page's rows are read whole (with their unsent marks).
  return select + "downloads d JOIN (SELECT d.seq FROM " + from + where + order + limit +
         ") page ON d.seq = page.seq" + order;
}

void bindListed(Statement& select, const ArchiveFilter& filter, const ListedAfter& after) {
  if (!filter.loggerId.empty()) select.bind(filter.loggerId);
  if (!filter.since.empty()) select.bind(filter.since);
  if (filter.firstClock) select.bind(static_cast<long long>(*filter.firstClock));
  if (filter.newestDownloadedFirst) {
    if (after.number != 0) select.bind(after.utc).bind(after.utc).bind(after.number);
  } else {
    if (filter.before != 0) select.bind(filter.before);
    if (after.number != 0) select.bind(after.number);
  }
}

}  // namespace

bool ArchiveDb::eachListed(const ArchiveFilter& filter,
                           const std::function<bool(const ArchiveListEntry&)>& each, std::string& error) {
  // SQLite hands a forward-only statement's rows over one at a time: one statement reads it all.
  const bool paged = kind_ == Kind::postgresql;
  ListedAfter after;
  if (filter.newestDownloadedFirst && filter.before != 0) after = {filter.before, filter.beforeUtc};
  long long given = 0;
  for (;;) {
    const long long left = filter.limit > 0 ? filter.limit - given : 0;
    const int rows =
        paged ? static_cast<int>(left > 0 ? std::min<long long>(left, kServerListPage) : kServerListPage)
              : static_cast<int>(left);
    Statement select(connection_, listedSql(filter, readColumns(), after, rows));
    bindListed(select, filter, after);
    if (!select.run(error)) return false;
    QSqlQuery& r = select.query();
    int read = 0;
    while (r.next()) {
      ++read;
      ArchiveListEntry d = downloadOfRow(r);
      d.unsent = r.value(22).toInt() != 0;
      after = {d.number, d.downloadedUtc};
      if (!each(d)) return true;
    }
    if (r.lastError().isValid()) {
      error = sqlError(r.lastError());
      return false;
    }
    given += read;
    if (!paged || read < rows || (filter.limit > 0 && given >= filter.limit)) return true;
  }
}

std::vector<ArchiveListEntry> ArchiveDb::list(const ArchiveFilter& filter, std::string& error) {
  std::vector<ArchiveListEntry> rows;
  if (!eachListed(
          filter,
          [&rows](const ArchiveListEntry& d) {
            rows.push_back(d);
            return true;
          },
          error))
    rows.clear();
  return rows;
}

std::vector<ArchiveEvent> ArchiveDb::events(std::string& error) {
  std::vector<ArchiveEvent> rows;
  Statement select(connection_, QString("SELECT %1 FROM events ORDER BY seq").arg(kEventColumns));
  if (!select.run(error)) return rows;
  while (select.query().next()) rows.push_back(eventOfRow(select.query()));
  return rows;
}

std::vector<std::pair<std::string, std::string>> ArchiveDb::signingAuthorityRows(std::string& error) {
  std::vector<std::pair<std::string, std::string>> rows;
  if (kind_ != Kind::postgresql) return rows;
  Statement select(connection_, "SELECT key, value FROM signing_authority ORDER BY key");
  if (!select.run(error)) return rows;
  while (select.query().next())
    rows.emplace_back(select.query().value(0).toString().toStdString(),
                      select.query().value(1).toString().toStdString());
  return rows;
}

std::optional<ArchivedDownload> ArchiveDb::loadWhere(const char* condition, const QVariant& value,
                                                     std::string& error) {
  Statement select(connection_, QString("SELECT %1 FROM downloads WHERE %2").arg(readColumns(), condition));
  if (!select.bind(value).run(error) || !select.query().next()) return std::nullopt;
  ArchivedDownload d = downloadOfRow(select.query());
  RecordSet& r = d.records;
  r.clocks.clear();
  Statement records(connection_, "SELECT clock, t1, t2, rh FROM records WHERE download_seq = ? ORDER BY idx");
  if (!records.bind(d.number).run(error)) return std::nullopt;
  QSqlQuery& rows = records.query();
  while (rows.next()) {
    r.clocks.push_back(static_cast<std::uint32_t>(rows.value(0).toLongLong()));
    for (int c = 0; c < 3; ++c)
      if (!rows.value(1 + c).isNull()) r.channels[c].push_back(rows.value(1 + c).toDouble());
  }
  d.signature = signatureOf(d.uuid, error);
  if (!error.empty()) return std::nullopt;
  return d;
}

std::optional<ArchivedDownload> ArchiveDb::load(long long number, std::string& error) {
  return loadWhere("seq = ?", QVariant(static_cast<qlonglong>(number)), error);
}

std::optional<ArchivedDownload> ArchiveDb::loadByUuid(const std::string& uuid, std::string& error) {
  return loadWhere("uuid = ?", QVariant(q(uuid)), error);
}

std::optional<ArchiveEvent> ArchiveDb::eventByUuid(const std::string& uuid, std::string& error) {
  Statement select(connection_, QString("SELECT %1 FROM events WHERE uuid = ?").arg(kEventColumns));
  if (!select.bind(uuid).run(error) || !select.query().next()) return std::nullopt;
  ArchiveEvent e = eventOfRow(select.query());
  e.signature = signatureOf(e.uuid, error);
  if (!error.empty()) return std::nullopt;
  return e;
}

std::vector<ArchiveDb::Unsent> ArchiveDb::unsent(std::string& error) {
  std::vector<Unsent> rows;
  Statement select(connection_,
                   "SELECT o.uuid, o.is_download FROM outbox o WHERE NOT EXISTS "
                   "(SELECT 1 FROM sent x WHERE x.uuid = o.uuid) ORDER BY o.seq");
  if (!select.run(error)) return rows;
  while (select.query().next())
    rows.push_back({s(select.query().value(0)), select.query().value(1).toInt() != 0});
  return rows;
}

bool ArchiveDb::markSent(const std::string& uuid, std::string& error) {
  Statement mark(connection_, "INSERT INTO sent (uuid, sent_utc) VALUES (?, ?)");
  return mark.bind(uuid).bind(archiveUtcNow()).run(error);
}

std::vector<ArchiveDb::Kept> ArchiveDb::kept(std::string& error) {
  std::vector<Kept> rows;
  Statement select(
      connection_,
      "SELECT o.uuid, o.is_download, o.seq, CASE WHEN EXISTS (SELECT 1 FROM sent x WHERE x.uuid = "
      "o.uuid) THEN 1 ELSE 0 END FROM outbox o ORDER BY o.seq");
  if (!select.run(error)) return rows;
  QSqlQuery& r = select.query();
  while (r.next())
    rows.push_back(
        {s(r.value(0)), r.value(1).toInt() != 0, r.value(2).toLongLong(), r.value(3).toInt() != 0});
  return rows;
}

std::vector<std::string> ArchiveDb::uuids(std::string& error) {
  std::vector<std::string> rows;
  Statement select(connection_, "SELECT uuid FROM downloads UNION ALL SELECT uuid FROM events");
  if (!select.run(error)) return rows;
  while (select.query().next()) rows.push_back(s(select.query().value(0)));
  return rows;
}

// ---- verifying -------------------------------------------------------------------------

namespace {

// A row stored before its text was kept as bytes: a byte that was not UTF-8 became U+FFFD.
bool holdsReplacementCharacter(const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    if (text.find("\xEF\xBF\xBD") != std::string::npos) return true;
  return false;
}

}  // namespace

ArchiveCheck ArchiveDb::verify(std::string& error) {
  ArchiveCheck check;
  // Both tables in chain order, merged by number.
  Statement downloads(connection_, QString("SELECT %1 FROM downloads ORDER BY seq").arg(readColumns()));
  Statement events(connection_, QString("SELECT %1 FROM events ORDER BY seq").arg(kEventColumns));
  if (!downloads.run(error) || !events.run(error)) {
    check.ok = false;
    check.what = error;
    return check;
  }
  QSqlQuery& dq = downloads.query();
  QSqlQuery& eq = events.query();
  bool dMore = dq.next();
  bool eMore = eq.next();
  std::string previous = kChainStart;
  long long expected = 1;
  auto broken = [&](long long number, const char* table, std::string what) {
    check.name(number, table, std::move(what));
  };
  while (dMore || eMore) {
    const bool takeDownload = dMore && (!eMore || dq.value(0).toLongLong() < eq.value(0).toLongLong());
    QSqlQuery& row = takeDownload ? dq : eq;
    const char* table = takeDownload ? "downloads" : "events";
    const long long number = row.value(0).toLongLong();
    const std::string storedPrevious = s(row.value(takeDownload ? 19 : 9));
    const std::string storedHash = s(row.value(takeDownload ? 20 : 10));
    // Each row is named once, with the first thing of it that does not match; the walk goes
    // on from the hash the row holds, so that one changed row does not hide the others.
    std::string what;
    if (number != expected) {
      what = number > expected ? "row " + std::to_string(expected) +
                                     (number - expected > 1 ? " to " + std::to_string(number - 1) + " are"
                                                            : std::string(" is")) +
                                     " missing before it"
                               : "its number repeats an earlier row's";
    } else if (storedPrevious != previous) {
      what = "its link to the row before does not match";
    } else {
      std::string recomputed;
      std::vector<std::string> texts;
      if (takeDownload) {
        ArchivedDownload d = downloadOfRow(row);
        recomputed = downloadHash(d, previous);
        texts = {d.loggerId, d.modelCode, d.firmware, d.osUser, d.host, d.programVersion};
        if (recomputed == storedHash) {
          // The records: their count and digest as the row holds them.
          std::string readError;
          std::optional<ArchivedDownload> whole = load(number, readError);
          if (!whole)
            what = "its records cannot be read: " + readError;
          else if (whole->records.count() != d.recordsReceived)
            what = "it holds " + std::to_string(whole->records.count()) + " records, not " +
                   std::to_string(d.recordsReceived);
          else if (!recordsDigestMatches(whole->records.view(), d.recordsDigest))
            what = "its records do not match their digest";
        }
      } else {
        const ArchiveEvent e = eventOfRow(row);
        recomputed = eventHash(e, previous);
        texts = {e.loggerId, e.osUser, e.host, e.payload};
      }
      if (what.empty() && recomputed != storedHash)
        what = holdsReplacementCharacter(texts)
                   ? "its stored hash does not match its fields: a text of it holds U+FFFD, stored in place "
                     "of bytes that were not UTF-8, and the bytes hashed are lost"
                   : "its stored hash does not match its fields";
    }
    if (!what.empty()) broken(number, table, std::move(what));
    previous = storedHash;
    ++check.rows;
    expected = std::max(expected, number) + 1;
    (takeDownload ? dMore : eMore) = row.next();
  }
  checkRowSignatures(*this, systemKeyPins(), check, error);
  return check;
}

// ---- signatures and the chain's head -----------------------------------------------------

bool ArchiveDb::storeSignature(const std::string& uuid, const RowSignature& signature, std::string& error) {
  if (signature.empty()) return true;
  Statement row(connection_, "INSERT INTO row_signatures (uuid, signer_key, signature) VALUES (?, ?, ?)");
  if (!row.bind(uuid).bind(signature.key).bind(signature.signature).run(error)) return false;
  if (!signature.enrolment) return true;
  const KeyEnrolment& k = *signature.enrolment;
  Statement held(connection_, "SELECT 1 FROM key_enrolments WHERE signer_key = ?");
  if (!held.bind(k.key).run(error)) return false;
  if (held.query().next()) return true;
  Statement last(connection_, "SELECT COALESCE(MAX(n), 0) FROM key_enrolments");
  if (!last.run(error) || !last.query().next()) return false;
  Statement enrol(
      connection_,
      "INSERT INTO key_enrolments (n, signer_key, account, host, key_use, previous_key, endorsement, "
      "signature) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  return enrol.bind(last.query().value(0).toLongLong() + 1)
      .bind(k.key)
      .bind(k.account)
      .bind(k.host)
      .bind(k.use)
      .bind(k.previous)
      .bind(k.endorsement)
      .bind(k.signature)
      .run(error);
}

RowSignature ArchiveDb::signatureOf(const std::string& uuid, std::string& error) {
  RowSignature signature;
  if (readVersion_ != 0 && readVersion_ < 3) return signature;
  Statement select(
      connection_,
      "SELECT r.signer_key, r.signature, k.account, k.host, k.key_use, k.previous_key, k.endorsement, "
      "k.signature FROM row_signatures r LEFT JOIN key_enrolments k ON k.signer_key = r.signer_key "
      "WHERE r.uuid = ?");
  if (!select.bind(uuid).run(error) || !select.query().next()) return signature;
  QSqlQuery& r = select.query();
  signature.key = s(r.value(0));
  signature.signature = s(r.value(1));
  if (!r.value(2).isNull())
    signature.enrolment = KeyEnrolment{signature.key, s(r.value(2)), s(r.value(3)), s(r.value(4)),
                                       s(r.value(5)), s(r.value(6)), s(r.value(7))};
  return signature;
}

std::map<std::string, RowSignature> ArchiveDb::signatures(std::string& error) {
  std::map<std::string, RowSignature> all;
  if (readVersion_ != 0 && readVersion_ < 3) return all;
  Statement select(connection_, "SELECT uuid, signer_key, signature FROM row_signatures");
  if (!select.run(error)) return all;
  while (select.query().next()) {
    RowSignature& one = all[s(select.query().value(0))];
    one.key = s(select.query().value(1));
    one.signature = s(select.query().value(2));
  }
  return all;
}

std::vector<KeyEnrolment> ArchiveDb::enrolments(std::string& error) {
  std::vector<KeyEnrolment> all;
  if (readVersion_ != 0 && readVersion_ < 3) return all;
  Statement select(connection_,
                   "SELECT signer_key, account, host, key_use, previous_key, endorsement, signature FROM "
                   "key_enrolments ORDER BY n");
  if (!select.run(error)) return all;
  QSqlQuery& r = select.query();
  while (r.next())
    all.push_back({s(r.value(0)), s(r.value(1)), s(r.value(2)), s(r.value(3)), s(r.value(4)), s(r.value(5)),
                   s(r.value(6))});
  return all;
}

ArchiveDb::Head ArchiveDb::head(std::string& error) {
  Head h;
  if (!chainEnd(connection_, h.number, h.hash, error)) return {};
  if (h.number == 0) h.hash.clear();
  return h;
}

std::string ArchiveDb::rowHash(long long number, std::string& error) {
  Statement select(
      connection_,
      "SELECT row_hash FROM downloads WHERE seq = ? UNION ALL SELECT row_hash FROM events WHERE seq = ?");
  if (!select.bind(number).bind(number).run(error) || !select.query().next()) return {};
  return s(select.query().value(0));
}
