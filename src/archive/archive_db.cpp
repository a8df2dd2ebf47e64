// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <array>
#include <atomic>
#include <filesystem>
#include <map>

#include "archive/archive.h"
#include "archive/archive_keys.h"
#include "archive/archive_schema.h"
#include "archive/archive_server_setup.h"
#include "archive/record_blocks.h"
#include "archive/row_signatures.h"
#include "platform/digest/digest.h"
#include "platform/paths/paths.h"
#include "trip/excursions.h"

namespace {

// The longest the server is waited for: a lock another session holds, any one statement.
constexpr int kServerLockWaitMs = 3000;
constexpr int kServerStatementMs = 10000;
// The hash before the first row.
const std::string kChainStart(64, '0');

QString q(const std::string& text) { return QString::fromStdString(text); }
// A text column's bytes (see archiveStoredText).
std::string s(const QVariant& v) { return archiveBytesOfStored(v.toString().toStdString()); }

// Qt keeps connections in one table for the whole process, and adding a name that is in use
// replaces the older connection. The atomic counter gives each ArchiveDb its own name, starting at
// velmo-archive-1.
std::string newConnectionName() {
  static std::atomic<int> next{0};
  return "velmo-archive-" + std::to_string(++next);
}

// The database's message on one line: it is shown in a message line and written to a log,
// and libpq's own messages span lines.
std::string sqlError(const QSqlError& e) {
  // Each line break goes together with the blanks around it: "no route", a newline, a tab and
  // "retry" become "no route; retry".
  const QString text = e.text().trimmed().replace(QRegularExpression("\\s*[\\r\\n]\\s*"), "; ");
  return text.isEmpty() ? std::string("unknown database error") : text.toStdString();
}

// Every field of a row with its length before it, so that no two rows give the same text.
class ChainText {
 public:
  // "ab" then "c" gives "2:ab;1:c;", while "a" then "bc" gives "1:a;2:bc;". Without the lengths, a
  // value that itself holds a semicolon could imitate a field boundary. The length counts bytes of
  // UTF-8, not characters.
  ChainText& add(const std::string& v) {
    text_ += std::to_string(v.size());
    text_ += ':';
    text_ += v;
    text_ += ';';
    return *this;
  }
  ChainText& add(long long v) { return add(std::to_string(v)); }
  // Putting the previous hash in front makes each row depend on all rows before it, so a change in
  // an early row shows at that row or at the link after it.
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
  // Nor had one stored before the records were packed a packed digest.
  if (d.packedDigest) text.add("packed").add(*d.packedDigest);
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
    "records_digest, prev_hash, row_hash, limits, packed_digest, blocks";
// Here prev_hash is column 9 and row_hash column 10, as verify() expects.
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
  if (!r.value(22).isNull()) d.packedDigest = s(r.value(22));
  return d;
}

ArchiveEvent eventOfRow(const QSqlQuery& r) {
  ArchiveEvent e;
  e.number = r.value(0).toLongLong();
  e.uuid = s(r.value(1));
  // An unknown kind reads as "file saved". verify() then hashes that name instead of the stored
  // one, and the row fails its check.
  e.kind = archiveEventKindOf(s(r.value(2))).value_or(ArchiveEventKind::fileSaved);
  e.loggerId = s(r.value(3));
  e.osUser = s(r.value(4));
  e.host = s(r.value(5));
  e.eventUtc = s(r.value(6));
  e.payload = s(r.value(7));
  e.digest = s(r.value(8));
  return e;
}

// Meant for a query that names the downloads table d. A row is unsent when it is in outbox and not
// yet in sent; rows stored straight to their final database are in neither.
const char* unsentCondition =
    "EXISTS (SELECT 1 FROM outbox o WHERE o.uuid = d.uuid) AND NOT EXISTS (SELECT 1 FROM sent x WHERE x.uuid "
    "= d.uuid)";

}  // namespace

bool packedAsReceived(const RecordSet& records, const std::vector<PackedBlock>& blocks, std::string& error);

std::string archiveDownloadSignedHash(const ArchivedDownload& d) {
  return downloadHashAt(d, 0, kSignedStart);
}
std::string archiveEventSignedHash(const ArchiveEvent& e) { return eventHashAt(e, 0, kSignedStart); }

QString ArchiveDb::readColumns() const {
  QString columns = kDownloadColumns;
  // Schema 1 kept no limits with its downloads, and before 6 no download had packed records:
  // read as none.
  if (readVersion_ == 1) columns.replace(", limits", ", NULL AS limits");
  if (readVersion_ != 0 && readVersion_ < 6)
    columns.replace(", packed_digest, blocks", ", NULL AS packed_digest, NULL AS blocks");
  return columns;
}

// ---- opening ---------------------------------------------------------------------------

std::unique_ptr<ArchiveDb> ArchiveDb::openSqlite(const std::string& path, std::string& error) {
  const std::size_t slash = path.find_last_of('/');
  // A bare file name has no folder to make, and a slash at position 0 means the root folder, which
  // exists already.
  if (slash != std::string::npos && slash > 0 && MakeDir(path.substr(0, slash)) != 0) {
    error = path.substr(0, slash) + ": the folder cannot be made";
    return nullptr;
  }
  std::unique_ptr<ArchiveDb> db(new ArchiveDb(Kind::sqlite, newConnectionName()));
  {
    // The handle lives only in this block. When opening fails, it is gone before db is destroyed,
    // and the destructor can remove the connection without a handle still referring to it.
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

// Qt wants no handle or query left on a connection when it is removed, so the handle is confined
// to the inner block. Statements made on this connection must be gone by then too.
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
  // a plain transaction; lockChain() orders the writers where the chain is read and extended.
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
  return true;
}

bool ArchiveDb::lockChain(std::string& error) {
  if (kind_ == Kind::sqlite) return true;
  QSqlQuery lock(QSqlDatabase::database(q(connection_), false));
  if (!lock.exec(QString("SELECT pg_advisory_xact_lock(%1)").arg(kArchiveLockKey))) {
    error = sqlError(lock.lastError());
    return false;
  }
  return true;
}

// A failed commit is rolled back so that the connection is not left inside a transaction, where
// the next begin() would fail.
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
  // An absent table is an empty database, not an error: 0 with error untouched. A failed query
  // gives -1 and sets error.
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
  // One transaction for each step: a step that fails leaves the archive at the one before,
  // whole and readable by the program that wrote it.
  for (;;) {
    if (!begin(error)) return false;
    if (!lockChain(error)) {
      rollback();
      return false;
    }
    auto fail = [&](const QSqlQuery& query) {
      error = sqlError(query.lastError());
      rollback();
      return false;
    };
    QSqlQuery query(QSqlDatabase::database(q(connection_), false));
    // Under the lock: what another process migrated meanwhile is seen here.
    if (!query.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied_utc "
                    "TEXT NOT NULL)"))
      return fail(query);
    if (!query.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version") || !query.next())
      return fail(query);
    const int current = query.value(0).toInt();
    if (current > kSchemaVersion) {
      rollback();
      error = "the archive's schema (version " + std::to_string(current) +
              ") is newer than this program's (" + std::to_string(kSchemaVersion) + ")";
      return false;
    }
    if (current == kSchemaVersion) return commit(error);
    const int version = current + 1;
    for (const std::string& sql : archiveMigration(version, kind_ == Kind::sqlite))
      if (!query.exec(q(sql))) return fail(query);
    Statement mark(connection_, "INSERT INTO schema_version (version, applied_utc) VALUES (?, ?)");
    mark.bind(static_cast<long long>(version)).bind(archiveUtcNow());
    if (!mark.run(error)) {
      rollback();
      return false;
    }
    if (!commit(error)) return false;
  }
}

// ---- storing ---------------------------------------------------------------------------

namespace {

// The end of the chain: its last number and hash. Called in a write transaction.
bool chainEnd(const std::string& connection, long long& number, std::string& hash, std::string& error) {
  // Numbers are shared by both tables, so the end is the larger of their two last rows: with
  // downloads ending at 7 and events at 9, the result is 9 and that event's hash. With both empty
  // it is 0 and kChainStart, and the first row becomes number 1.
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
  const std::vector<PackedBlock> blocks = packRecords(d.records);
  if (!packedAsReceived(d.records, blocks, error)) return false;
  std::vector<std::string> names;
  names.reserve(blocks.size());
  for (const PackedBlock& b : blocks) names.push_back(b.hash);
  const std::string packed = packedDigest(names);
  // A download signed before (sent on from the local archive) keeps what its signature covers:
  // one stored before the records were packed has no packed digest, and its records are read
  // back against their records digest.
  if (d.signature.empty()) d.packedDigest = packed;
  if (d.packedDigest && *d.packedDigest != packed) {
    error = "the download's packed digest is not that of its records";
    return false;
  }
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
  // The blocks first, outside the chain's lock: each PC stores its own at once.
  std::vector<long long> numbers;
  if (!storeBlocks(blocks, numbers, error)) return fail();
  if (!lockChain(error)) return fail();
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
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kDownloadColumns));
  const std::string list = encodeBlockList(numbers);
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
      .bind(d.limits ? QVariant(q(archiveStoredText(*d.limits))) : QVariant(QMetaType::fromType<QString>()))
      .bind(d.packedDigest ? QVariant(q(*d.packedDigest)) : QVariant(QMetaType::fromType<QString>()))
      .bind(QVariant(QByteArray(list.data(), static_cast<qsizetype>(list.size()))));
  if (!row.run(error)) return fail();
  if (!storeSignature(d.uuid, d.signature, error)) return fail();
  if (unsent) {
    Statement mark(connection_, "INSERT INTO outbox (uuid, is_download, seq) VALUES (?, 1, ?)");
    if (!mark.bind(d.uuid).bind(d.number).run(error)) return fail();
  }
  return commit(error);
}

namespace {

QByteArray bytesOf(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
std::string_view viewOf(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Blocks are looked up and read this many to a statement.
constexpr std::size_t kBlocksPerStatement = 200;

QString placeholders(std::size_t n) {
  QString text;
  for (std::size_t i = 0; i < n; ++i) text += i == 0 ? "?" : ", ?";
  return text;
}

}  // namespace

// What is stored must read back as the records received, value for value: a record the blocks
// could not hold exactly is refused, never stored changed.
bool packedAsReceived(const RecordSet& records, const std::vector<PackedBlock>& blocks, std::string& error) {
  RecordSet back;
  std::string why;
  for (const PackedBlock& b : blocks)
    if (!unpackBlock(b.bytes, back, why)) {
      error = "the records cannot be packed: " + why;
      return false;
    }
  bool same = back.clocks == records.clocks;
  for (int c = 0; same && c < 3; ++c) {
    const bool held = !records.channels[c].empty() && records.channels[c].size() >= records.clocks.size();
    if (!held) {
      same = back.channels[c].empty();
      continue;
    }
    same = back.channels[c].size() == records.clocks.size();
    for (std::size_t i = 0; same && i < records.clocks.size(); ++i) {
      const double a = records.channels[c][i], b = back.channels[c][i];
      same = exactValueOf(a) == exactValueOf(b) && (a == kEmptyValue) == (b == kEmptyValue);
    }
  }
  if (!same) error = "the records cannot be packed: they do not read back as received";
  return same;
}

bool ArchiveDb::storeBlocks(const std::vector<PackedBlock>& blocks, std::vector<long long>& numbers,
                            std::string& error) {
  numbers.assign(blocks.size(), 0);
  std::map<std::string, long long> known;
  // The blocks the archive holds already: a logger's memory downloaded again holds, but for
  // its last windows, the blocks of its download before.
  for (std::size_t first = 0; first < blocks.size(); first += kBlocksPerStatement) {
    const std::size_t n = std::min(kBlocksPerStatement, blocks.size() - first);
    Statement find(
        connection_,
        QString("SELECT id, block_hash FROM record_blocks WHERE block_hash IN (%1)").arg(placeholders(n)));
    for (std::size_t i = first; i < first + n; ++i) find.bind(blocks[i].hash);
    if (!find.run(error)) return false;
    while (find.query().next()) known[s(find.query().value(1))] = find.query().value(0).toLongLong();
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const PackedBlock& b = blocks[i];
    if (const auto found = known.find(b.hash); found != known.end()) {
      numbers[i] = found->second;
      continue;
    }
    // Another PC may store the same block at the same moment: the second insert does nothing,
    // and the block is read back.
    Statement add(connection_,
                  "INSERT INTO record_blocks (block_hash, records, packed) VALUES (?, ?, ?) ON CONFLICT "
                  "(block_hash) DO NOTHING RETURNING id");
    add.bind(b.hash).bind(static_cast<long long>(b.records)).bind(QVariant(bytesOf(compressBlock(b.bytes))));
    if (!add.run(error)) return false;
    if (add.query().next()) {
      numbers[i] = add.query().value(0).toLongLong();
    } else {
      Statement find(connection_, "SELECT id FROM record_blocks WHERE block_hash = ?");
      if (!find.bind(b.hash).run(error)) return false;
      if (!find.query().next()) {
        error = "a block of records was neither stored nor found";
        return false;
      }
      numbers[i] = find.query().value(0).toLongLong();
    }
    known[b.hash] = numbers[i];
  }
  return true;
}

bool ArchiveDb::readBlocks(std::string_view list, RecordSet& records, std::string& error) {
  std::vector<long long> numbers;
  if (!decodeBlockList(list, numbers)) {
    error = "its list of blocks is damaged";
    return false;
  }
  std::map<long long, std::string> stored;
  std::vector<long long> wanted(numbers);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  for (std::size_t first = 0; first < wanted.size(); first += kBlocksPerStatement) {
    const std::size_t n = std::min(kBlocksPerStatement, wanted.size() - first);
    Statement read(connection_,
                   QString("SELECT id, packed FROM record_blocks WHERE id IN (%1)").arg(placeholders(n)));
    for (std::size_t i = first; i < first + n; ++i) read.bind(wanted[i]);
    if (!read.run(error)) return false;
    while (read.query().next()) {
      const QByteArray bytes = read.query().value(1).toByteArray();
      stored[read.query().value(0).toLongLong()] = std::string(viewOf(bytes));
    }
  }
  std::string bytes;
  for (long long number : numbers) {
    const auto found = stored.find(number);
    if (found == stored.end()) {
      error = "its block " + std::to_string(number) + " is missing";
      return false;
    }
    std::string why;
    if (!uncompressBlock(found->second, bytes, why) || !unpackBlock(bytes, records, why)) {
      error = "its block " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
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
  if (!lockChain(error)) return fail();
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

// False means either not found or a failed query; only error tells them apart, so callers should
// pass it in empty. The uuid is bound twice because the two halves of the query each have a mark.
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
      d.unsent = r.value(24).toInt() != 0;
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
  const QVariant blocks = select.query().value(23);
  if (!blocks.isNull()) {
    const QByteArray list = blocks.toByteArray();
    if (!readBlocks(viewOf(list), r, error)) return std::nullopt;
    d.signature = signatureOf(d.uuid, error);
    if (!error.empty()) return std::nullopt;
    return d;
  }
  // A download stored before the records were packed: a row for each record.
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

// Ordering by number puts downloads and events in the one order they were stored in, which sync()
// keeps when it sends them.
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

// The outbox row stays; a row in sent is what takes the uuid off the waiting list.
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

namespace {

// A table's columns, each named with the table's alias (a column read as NULL stays as it is).
QString qualified(const QString& columns, const char* alias) {
  QStringList out;
  for (const QString& c : columns.split(", "))
    out << (c.startsWith("NULL") ? c : QString("%1.%2").arg(alias, c));
  return out.join(", ");
}

// What verify learnt of a block of packed records, kept small: an archive holds many.
struct BlockState {
  std::array<unsigned char, 32> name{};  // the SHA-256 its row names it by
  std::int32_t records = 0;
  enum : std::uint8_t { unread, sound, damaged } state = unread;
};

class BlockCheck {
 public:
  explicit BlockCheck(const std::string& connection) : connection_(connection) {}
  // Every block, page by page in the order stored.
  bool readAll(ArchiveCheck& check, std::string& error) {
    long long after = 0;
    for (;;) {
      Statement page(
          connection_,
          "SELECT id, block_hash, records, packed FROM record_blocks WHERE id > ? ORDER BY id LIMIT 2000");
      if (!page.bind(after).run(error)) return false;
      int rows = 0;
      while (page.query().next()) {
        ++rows;
        after = take(page.query(), check);
      }
      if (rows == 0) return true;
    }
  }
  // The blocks of `numbers` not read yet.
  bool read(const std::vector<long long>& numbers, ArchiveCheck& check, std::string& error) {
    std::vector<long long> wanted;
    for (long long n : numbers)
      if (n <= 0 || static_cast<std::size_t>(n) >= blocks_.size() ||
          blocks_[static_cast<std::size_t>(n)].state == BlockState::unread)
        wanted.push_back(n);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (std::size_t first = 0; first < wanted.size(); first += kBlocksPerStatement) {
      const std::size_t n = std::min(kBlocksPerStatement, wanted.size() - first);
      Statement some(connection_,
                     QString("SELECT id, block_hash, records, packed FROM record_blocks WHERE id IN (%1)")
                         .arg(placeholders(n)));
      for (std::size_t i = first; i < first + n; ++i) some.bind(wanted[i]);
      if (!some.run(error)) return false;
      while (some.query().next()) take(some.query(), check);
    }
    return true;
  }
  // What does not match of a download's blocks against its packed digest and count ("" when
  // all does).
  std::string download(const std::vector<long long>& numbers, const std::string& digest, long long records) {
    std::vector<std::string> names;
    names.reserve(numbers.size());
    long long held = 0;
    for (long long n : numbers) {
      const BlockState* b = n > 0 && static_cast<std::size_t>(n) < blocks_.size()
                                ? &blocks_[static_cast<std::size_t>(n)]
                                : nullptr;
      if (b == nullptr || b->state == BlockState::unread)
        return "its block " + std::to_string(n) + " is missing";
      if (b->state == BlockState::damaged)
        return "its records do not match: block " + std::to_string(n) + " " + damage_[n];
      names.push_back(toHex(std::string_view(reinterpret_cast<const char*>(b->name.data()), b->name.size())));
      held += b->records;
    }
    if (packedDigest(names) != digest) return "its records do not match their packed digest";
    if (held != records)
      return "it holds " + std::to_string(held) + " records, not " + std::to_string(records);
    return {};
  }

 private:
  long long take(QSqlQuery& row, ArchiveCheck& check) {
    const long long id = row.value(0).toLongLong();
    if (id <= 0) return id;
    if (static_cast<std::size_t>(id) >= blocks_.size())
      blocks_.resize(static_cast<std::size_t>(id) + 1 + blocks_.size() / 2);
    BlockState& b = blocks_[static_cast<std::size_t>(id)];
    const std::string name = s(row.value(1));
    const QByteArray stored = row.value(3).toByteArray();
    std::string why;
    ++check.blocks;
    b.state = BlockState::damaged;
    if (!uncompressBlock(viewOf(stored), bytes_, why)) {
      damage_[id] = "cannot be read: " + why;
    } else if (Sha256Hex(bytes_) != name || name.size() != 64) {
      damage_[id] = "has changed: its bytes are not those it is named by";
    } else if (packedBlockRecords(bytes_) != row.value(2).toInt()) {
      damage_[id] = "does not hold the records its row says";
    } else {
      b.state = BlockState::sound;
      b.records = row.value(2).toInt();
      const std::string name32 = fromHex(name, b.name.size()).value_or(std::string(b.name.size(), '\0'));
      std::copy(name32.begin(), name32.end(), b.name.begin());
    }
    return id;
  }

  std::string connection_;
  std::vector<BlockState> blocks_;
  std::map<long long, std::string> damage_;
  std::string bytes_;
};

// What does not match of a download's records ("" when all does).
std::string recordsFault(ArchiveDb& db, const ArchivedDownload& d, const QVariant& list, BlockCheck& blocks,
                         const ArchiveVerifyOptions& options, ArchiveCheck& check) {
  std::string what;
  if (d.packedDigest && !list.isNull()) {
    // Packed records: their blocks' hashes against the packed digest the row's hash covers.
    const QByteArray bytes = list.toByteArray();
    std::vector<long long> numbers;
    if (!decodeBlockList(viewOf(bytes), numbers)) return "its list of blocks is damaged";
    std::string readError;
    if (!blocks.read(numbers, check, readError)) return "its records cannot be read: " + readError;
    what = blocks.download(numbers, *d.packedDigest, d.recordsReceived);
    if (!what.empty() || !options.records) return what;
  } else if (d.packedDigest) {
    return "it names a packed digest but holds no blocks";
  }
  // Records stored before they were packed, or asked for: read whole against their digest.
  std::string readError;
  std::optional<ArchivedDownload> whole = db.load(d.number, readError);
  if (!whole) return "its records cannot be read: " + readError;
  if (whole->records.count() != d.recordsReceived)
    return "it holds " + std::to_string(whole->records.count()) + " records, not " +
           std::to_string(d.recordsReceived);
  if (!recordsDigestMatches(whole->records.view(), d.recordsDigest))
    return "its records do not match their digest";
  return {};
}

// The last checkpoint's row, when made, and the row and hash it verified through.
struct Checkpoint {
  long long number = 0;
  std::string utc;
  long long through = -1;
  std::string hash;
};

std::optional<Checkpoint> lastCheckpoint(const std::string& connection, std::string& error) {
  Statement last(connection,
                 "SELECT seq, event_utc, payload FROM events WHERE kind = ? ORDER BY seq DESC LIMIT 1");
  if (!last.bind(std::string(archiveEventKindName(ArchiveEventKind::archiveVerified))).run(error) ||
      !last.query().next())
    return std::nullopt;
  Checkpoint c;
  c.number = last.query().value(0).toLongLong();
  c.utc = s(last.query().value(1));
  const QString payload = q(s(last.query().value(2)));
  for (const QString& pair : payload.split("; ")) {
    if (pair.startsWith("through=")) c.through = pair.mid(8).toLongLong();
    if (pair.startsWith("hash=")) c.hash = pair.mid(5).toStdString();
  }
  if (c.through < 0 || c.hash.size() != 64) {
    error = "the last checkpoint (row " + std::to_string(c.number) + ") cannot be read";
    return std::nullopt;
  }
  return c;
}

}  // namespace

ArchiveCheck ArchiveDb::verify(const ArchiveVerifyOptions& options, std::string& error) {
  ArchiveCheck check;
  error.clear();
  auto cannot = [&](std::string why) {
    error = why;
    check.ok = false;
    check.what = std::move(why);
    return check;
  };
  std::string previous = kChainStart;
  long long from = 0;
  if (options.sinceCheckpoint) {
    std::optional<Checkpoint> c = lastCheckpoint(connection_, error);
    if (!c && error.empty()) {
      check.noCheckpoint = true;
      return cannot("the archive holds no checkpoint yet: verify it whole with a checkpoint first");
    }
    if (!c) return cannot(error);
    from = c->through;
    check.fromRow = c->through;
    check.checkpointUtc = c->utc;
    check.fromCheckpoint = c->number;
    // The walk goes on from the hash the checkpoint verified: the row it names must still hold it.
    std::string readError;
    const std::string held = from == 0 ? kChainStart : rowHash(from, readError);
    if (!readError.empty()) return cannot(readError);
    if (held != c->hash)
      check.name(from, "events",
                 "the row the checkpoint of row " + std::to_string(c->number) +
                     " verified through no longer holds the hash it had");
    previous = c->hash;
  }
  const bool packedSchema = readVersion_ == 0 || readVersion_ >= 6;
  BlockCheck blocks(connection_);
  // A whole walk reads every block once, in the order stored; a walk from a checkpoint only
  // those of the downloads it walks.
  if (!options.sinceCheckpoint && packedSchema && !blocks.readAll(check, error)) return cannot(error);

  const QString signatureColumns = holdsSignatures() ? "s.signer_key, s.signature" : "NULL, NULL";
  const QString signatureJoin = holdsSignatures() ? " LEFT JOIN row_signatures s ON s.uuid = %1.uuid" : "";
  const QString downloadsSql =
      QString("SELECT %1, %2 FROM downloads d%3 WHERE d.seq > ? AND d.seq <= ? ORDER BY d.seq")
          .arg(qualified(readColumns(), "d"), signatureColumns, signatureJoin.arg("d"));
  const QString eventsSql =
      QString("SELECT %1, %2 FROM events e%3 WHERE e.seq > ? AND e.seq <= ? ORDER BY e.seq")
          .arg(qualified(kEventColumns, "e"), signatureColumns, signatureJoin.arg("e"));
  // The rows up to the chain's end as the walk starts (a row stored meanwhile is the next
  // walk's), a stretch of rows at a time: no result holds more than one stretch, since the
  // PostgreSQL driver reads a whole result before its first row is seen.
  std::string headError;
  const long long last = head(headError).number;
  if (!headError.empty()) return cannot(headError);
  const long long total = std::max(0LL, last - from);
  // A stretch ends at the 5000th row after it of either table (or the chain's end): however far
  // apart the numbers lie, each stretch holds rows.
  constexpr int kStretch = 5000;
  auto stretchEnd = [&](long long low, long long& end) {
    end = last;
    for (const char* table : {"downloads", "events"}) {
      Statement nth(connection_, QString("SELECT seq FROM %1 WHERE seq > ? ORDER BY seq LIMIT 1 OFFSET %2")
                                     .arg(table)
                                     .arg(kStretch - 1));
      if (!nth.bind(low).run(error)) return false;
      if (nth.query().next()) end = std::min(end, nth.query().value(0).toLongLong());
    }
    return true;
  };
  RowSignatureCheck signatures(*this, systemKeyPins(), from > 0);
  long long expected = from + 1;
  QElapsedTimer clock;
  clock.start();
  qint64 reported = 0;
  for (long long low = from, end = 0; low < last; low = end) {
    if (!stretchEnd(low, end)) return cannot(error);
    Statement downloads(connection_, downloadsSql);
    Statement events(connection_, eventsSql);
    if (!downloads.bind(low).bind(end).run(error) || !events.bind(low).bind(end).run(error))
      return cannot(error);
    QSqlQuery& dq = downloads.query();
    QSqlQuery& eq = events.query();
    bool dMore = dq.next();
    bool eMore = eq.next();
    while (dMore || eMore) {
      const bool takeDownload = dMore && (!eMore || dq.value(0).toLongLong() < eq.value(0).toLongLong());
      QSqlQuery& row = takeDownload ? dq : eq;
      const char* table = takeDownload ? "downloads" : "events";
      const long long number = row.value(0).toLongLong();
      const std::string storedPrevious = s(row.value(takeDownload ? 19 : 9));
      const std::string storedHash = s(row.value(takeDownload ? 20 : 10));
      const int signatureAt = takeDownload ? 24 : 11;
      RowSignature signature;
      if (!row.value(signatureAt).isNull()) {
        signature.key = s(row.value(signatureAt));
        signature.signature = s(row.value(signatureAt + 1));
      }
      // Each row is named once, with the first thing of it that does not match; the walk goes
      // on from the hash the row holds, so that one changed row does not hide the others.
      std::string what;
      std::string signedHash, user, host;
      bool signOff = false;
      if (number != expected) {
        what = number > expected ? "row " + std::to_string(expected) +
                                       (number - expected > 1 ? " to " + std::to_string(number - 1) + " are"
                                                              : std::string(" is")) +
                                       " missing before it"
                                 : "its number repeats an earlier row's";
      } else if (storedPrevious != previous) {
        what = "its link to the row before does not match";
      }
      std::string recomputed;
      std::vector<std::string> texts;
      if (takeDownload) {
        const ArchivedDownload d = downloadOfRow(row);
        check.records += d.recordsReceived;
        recomputed = downloadHash(d, previous);
        signedHash = archiveDownloadSignedHash(d);
        user = d.osUser;
        host = d.host;
        texts = {d.loggerId, d.modelCode, d.firmware, d.osUser, d.host, d.programVersion};
        if (what.empty() && recomputed == storedHash)
          what = recordsFault(*this, d, row.value(23), blocks, options, check);
      } else {
        const ArchiveEvent e = eventOfRow(row);
        recomputed = eventHash(e, previous);
        signedHash = archiveEventSignedHash(e);
        signOff = isSignOff(e.kind);
        user = e.osUser;
        host = e.host;
        texts = {e.loggerId, e.osUser, e.host, e.payload};
      }
      if (what.empty() && recomputed != storedHash)
        what = holdsReplacementCharacter(texts)
                   ? "its stored hash does not match its fields: a text of it holds U+FFFD, stored in place "
                     "of bytes that were not UTF-8, and the bytes hashed are lost"
                   : "its stored hash does not match its fields";
      bool unsignedBefore = false;
      std::string signatureFault = signatures.row(user, host, signedHash, signOff,
                                                  signature.empty() ? nullptr : &signature, unsignedBefore);
      if (unsignedBefore) ++check.unsignedRows;
      if (what.empty()) what = std::move(signatureFault);
      if (!what.empty()) check.name(number, table, std::move(what));
      previous = storedHash;
      ++check.rows;
      expected = std::max(expected, number) + 1;
      (takeDownload ? dMore : eMore) = row.next();
      if (options.progress && clock.elapsed() - reported >= 250) {
        reported = clock.elapsed();
        options.progress({check.rows, total, check.records, reported / 1000.0});
      }
    }
  }
  signatures.finish(check);
  if (options.progress) options.progress({check.rows, total, check.records, clock.elapsed() / 1000.0});
  if (options.checkpoint && check.ok && !storeCheckpoint(check, expected - 1, previous, error)) {
    check.ok = false;
    check.what = "the checkpoint cannot be stored: " + error;
  }
  return check;
}

bool ArchiveDb::storeCheckpoint(ArchiveCheck& check, long long through, const std::string& hash,
                                std::string& error) {
  ArchiveEvent e = newArchiveEvent(ArchiveEventKind::archiveVerified, "",
                                   "through=" + std::to_string(through) + "; hash=" + hash +
                                       "; rows=" + std::to_string(check.rows) +
                                       "; records=" + std::to_string(check.records));
  if (!storeEvent(e, false, error)) return false;
  check.checkpointRow = e.number;
  return true;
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
  if (!holdsSignatures()) return signature;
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
  if (!holdsSignatures()) return all;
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
  if (!holdsSignatures()) return all;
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
