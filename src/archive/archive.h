// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The archive of every download and of what was done with a logger and its files. Rows are
// only ever added (triggers refuse a change or a deletion), and each download and event row
// carries a SHA-256 over its fields and the hash of the row before it: one chain over the
// downloads and the events in the order they were stored, which verify() walks. A download is
// stored whole in one transaction, or not at all.
//
// The archive is a SQLite file of the user's, or a site's PostgreSQL server. Qt SQL does all
// the storing; every statement is prepared with bound values. What cannot reach the server is
// kept in the local SQLite archive, marked unsent, and sent later (Archive below).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records_view.h"

class QVariant;

enum class ArchiveOutcome { complete, stopped, endedEarly };
// "complete", "stopped", "ended early": as stored.
const char* archiveOutcomeName(ArchiveOutcome outcome);
std::optional<ArchiveOutcome> archiveOutcomeOf(const std::string& name);
// The outcome in the user's language.
std::string archiveOutcomeText(ArchiveOutcome outcome);

struct ArchivedDownload {
  long long number = 0;  // the row's place in the chain; set when stored or read
  std::string uuid;      // the download's own key, also on the server; made when empty
  std::string loggerId;
  std::string modelCode;
  std::string firmware;
  std::string downloadedUtc;  // "2026-03-29T08:10:00Z"
  int utcOffsetSeconds = 0;   // the PC's offset from UTC then
  std::string osUser;
  std::string host;
  std::string programVersion;
  std::uint32_t firstClock = 0;  // the logger clock of the first record (announced)
  int recordsAnnounced = 0;
  int recordsReceived = 0;  // the records stored; set when stored, read back without them
  ArchiveOutcome outcome = ArchiveOutcome::complete;
  std::string recordsDigest;  // recordsDigest() of the records; set when stored
  bool unsent = false;        // read back: in the local archive, not yet on the server
  // The limit profile the download was judged against when it was stored (stored_limits.h);
  // none for a download archived before the archive kept it.
  std::optional<std::string> limits;
  RecordSet records;  // as received; their interval, unit and model index are the download's
};

// A download of `records` now, by this user on this PC with this program, judged against the
// logger's limit profile in force now (its saved one, else the default one).
ArchivedDownload newArchivedDownload(RecordSet records, const std::string& modelCode,
                                     const std::string& firmware, std::uint32_t firstClock,
                                     int recordsAnnounced, ArchiveOutcome outcome);

// The payloads of the first four kinds, noted when the logger has acknowledged the command, are
// plain text: "name=value" pairs joined by "; ", and where there is a before and an after,
// "old: <pairs> | new: <pairs>". No value holds "; " or " | "; a time is ISO 8601 local time
// with the PC's UTC offset, a number is written with ".", a unit letter as the logger takes it.
//   settings sent        old: rate=60 s; unit=C; records=2016; first_record=2026-03-29T08:10:00+02:00
//                        | new: points=16000; rate=60 s; start=immediately; unit=C; t1_high=30.5; t1_low=-5
//     "old" is what the logger reported of itself in its last memory status (rate and unit
//     when it gave them, the records held, the first one's time when it held any); the logger
//     tells nothing of its points, start or limits. "start" is a time, "immediately" or
//     "mode <n>". The alarm limits (t1_, t2_ in the unit given, rh_ in %RH; each _high and
//     _low) are there when the alarm command of the same sequence was acknowledged, alone when
//     the settings command after it was not.
//   clock set            clock=2027-01-02T03:04:05+01:00
//   identifier written   old: id=ROOM1 | new: id=ROOM9; sleep=on
//   calibration written  temperature=586,500,400,300,134   or   zero=-1.5; span=5
//   limits changed       old: unit=C; t1_high=8; t1_delay=30 | new: unit=C; t1_high=10; t1_delay=30
//     the logger's limit profile as the limits window's Apply saved it, before and after, in
//     the form of stored_limits.h; the logger is the one whose profile it is.
// The event's logger is the identifier the logger answered to when the command went out.
enum class ArchiveEventKind {
  settingsSent,        // payload: the old and the new settings (see above)
  clockSet,            // payload: the clock set
  identifierWritten,   // payload: the old and the new identifier, and the sleep mode
  calibrationWritten,  // payload: the values written
  fileSaved,           // payload: the path; digest: the file's records digest
  fileLoaded,          // payload: the path; digest: the file's records digest
  reportWritten,       // payload: the path; digest: the records digest of the report
  signedReviewed,      // payload: the comment; digest: what was reviewed
  signedApproved,      // payload: the comment; digest: what was approved
  signOffRefused,      // payload: "download <uuid>", a line end, why; digest: what was to be signed
  limitsChanged,       // payload: the old and the new limit profile (see above)
};
// "settings sent", "clock set", ...: as stored.
const char* archiveEventKindName(ArchiveEventKind kind);
std::optional<ArchiveEventKind> archiveEventKindOf(const std::string& name);

struct ArchiveEvent {
  long long number = 0;
  std::string uuid;  // made when empty
  ArchiveEventKind kind = ArchiveEventKind::fileSaved;
  std::string loggerId;
  std::string osUser;
  std::string host;
  std::string eventUtc;
  std::string payload;
  std::string digest;
  bool unsent = false;
};

// An event now, by this user on this PC.
ArchiveEvent newArchiveEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& payload,
                             const std::string& digest = {});

// Which downloads list() gives, in the order they were stored.
struct ArchiveFilter {
  std::string loggerId;          // "" for every logger
  std::string since;             // "2026-03-01" or a UTC date-time: stored at or after it ("" for all)
  bool latestPerLogger = false;  // only the last download of each logger
  std::optional<std::uint32_t> firstClock;  // only downloads whose first record has this clock
};

// A download as list() gives it: everything but the records.
using ArchiveListEntry = ArchivedDownload;

struct ArchiveCheck {
  bool ok = true;
  long long rows = 0;       // download and event rows walked
  long long brokenRow = 0;  // the first row that does not match (its number)
  std::string brokenTable;  // "downloads" or "events"
  std::string what;         // what does not match, in English
};

// One archive database: a SQLite file or a PostgreSQL database. Used by the thread that opened
// it. Every method that can fail says why in `error`.
class ArchiveDb {
 public:
  enum class Kind { sqlite, postgresql };
  // The schema this program writes.
  static constexpr int kSchemaVersion = 2;

  // Opens (creating the file and its folder) and brings the schema up to date.
  static std::unique_ptr<ArchiveDb> openSqlite(const std::string& path, std::string& error);
  // `connectOptions` as libpq takes them ("service=velmo"); `database` overrides the service's.
  static std::unique_ptr<ArchiveDb> openPostgresql(const std::string& connectOptions,
                                                   const std::string& database, std::string& error);
  ~ArchiveDb();
  ArchiveDb(const ArchiveDb&) = delete;
  ArchiveDb& operator=(const ArchiveDb&) = delete;

  Kind kind() const { return kind_; }
  // The Qt SQL connection's name (for a caller's own query, such as a test's).
  const std::string& connectionName() const { return connection_; }

  // The schema version stored (0 for an empty database).
  int schemaVersion(std::string& error);
  // Brings the schema up to date in one transaction, under a lock two processes share.
  bool migrate(std::string& error);

  // Stores the download and its records in one transaction: number, uuid and digest are set.
  // `unsent` marks it for sending to the server later.
  bool storeDownload(ArchivedDownload& download, bool unsent, std::string& error);
  bool storeEvent(ArchiveEvent& event, bool unsent, std::string& error);
  // True when a download or event of this uuid is stored.
  bool holds(const std::string& uuid, std::string& error);

  std::vector<ArchiveListEntry> list(const ArchiveFilter& filter, std::string& error);
  std::vector<ArchiveEvent> events(std::string& error);
  // The download with its records; nullopt when there is no download of that number.
  std::optional<ArchivedDownload> load(long long number, std::string& error);
  std::optional<ArchivedDownload> loadByUuid(const std::string& uuid, std::string& error);
  std::optional<ArchiveEvent> eventByUuid(const std::string& uuid, std::string& error);

  // The uuids of the rows stored unsent and not yet marked sent, in the order stored, each
  // with whether it is a download.
  struct Unsent {
    std::string uuid;
    bool download = true;
  };
  std::vector<Unsent> unsent(std::string& error);
  bool markSent(const std::string& uuid, std::string& error);

  // Walks the chain: each row's hash recomputed from its fields and the hash before it, each
  // download's records against its digest and count.
  ArchiveCheck verify(std::string& error);

 private:
  ArchiveDb(Kind kind, std::string connection) : kind_(kind), connection_(std::move(connection)) {}
  bool begin(std::string& error);
  bool commit(std::string& error);
  void rollback();
  std::optional<ArchivedDownload> loadWhere(const char* condition, const QVariant& value, std::string& error);

  Kind kind_;
  std::string connection_;
};

// [Archive] of local.ini.
struct ArchiveSettings {
  enum class Database { sqlite, postgresql };
  Database database = Database::sqlite;
  std::string service = "velmo";  // the libpq service (pg_service.conf) of the server
  std::string databaseName;       // "" for the service's own (tests name theirs)
  std::string sqlitePath;         // the local archive: the only one, or the server's spool

  bool operator==(const ArchiveSettings&) const = default;
};
// Reads [Archive] of local.ini (the user's copy first); the SQLite file is archive.sqlite in
// the program's data folder.
ArchiveSettings readArchiveSettings();

// The archive as local.ini configures it. With a PostgreSQL server, what cannot reach it is
// stored in the local SQLite archive, marked unsent, and sent (in order, each once) at the next
// store, when the archive is opened again, or by sync().
class Archive {
 public:
  // Opens the local archive, and the server when one is configured. Null when the archive
  // to store into cannot be opened (a server that cannot be reached is not an error).
  static std::unique_ptr<Archive> open(const ArchiveSettings& settings, std::string& error);

  enum class Where { server, local, localUnsent };
  struct Stored {
    bool ok = false;
    Where where = Where::local;
    std::string error;  // why it is not stored, or why the server was not reached
  };
  Stored storeDownload(ArchivedDownload& download);
  Stored storeEvent(ArchiveEvent& event);

  struct Synced {
    bool reached = false;  // the server answered (always true without a server)
    int sent = 0;
    int left = 0;
    std::string error;
  };
  // Sends what is unsent, in the order stored; a row the server holds already is only marked.
  Synced sync();

  bool usesServer() const { return settings_.database == ArchiveSettings::Database::postgresql; }
  // The server when configured and reached, else the local archive.
  ArchiveDb* primary() { return server_ ? server_.get() : local_.get(); }
  ArchiveDb& local() { return *local_; }
  ArchiveDb* server() { return server_.get(); }
  // Connects to the server again when it is not connected; true when connected.
  bool reachServer(std::string& error);
  // Why the server was not reached at the last try; "" when it was, or none is configured.
  const std::string& serverError() const { return serverError_; }

 private:
  explicit Archive(ArchiveSettings settings) : settings_(std::move(settings)) {}
  // Stores on the server when it answers, after what waits to be sent; else locally, unsent.
  template <class Row>
  Stored store(Row& row, bool (ArchiveDb::*put)(Row&, bool, std::string&));
  ArchiveSettings settings_;
  std::unique_ptr<ArchiveDb> local_;
  std::unique_ptr<ArchiveDb> server_;
  std::string serverError_;
};
