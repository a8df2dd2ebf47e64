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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records_view.h"

class QString;
struct PackedBlock;
class QVariant;

// A public key as the archive enrols it: whose, on which PC, for what, and the key it follows
// (with that key's signature of this enrolment), all signed by the key itself (row_signatures.h).
struct KeyEnrolment {
  std::string key;  // hex
  std::string account;
  std::string host;
  std::string use;          // "rows" or "sign-off"
  std::string previous;     // the key it follows, hex; "" for the first of its account, PC and use
  std::string endorsement;  // the previous key's signature of this enrolment; "" when none
  std::string signature;    // the key's own signature of this enrolment
};

// A row's signature over its hash, with the key that made it; empty for a row stored before
// rows were signed. `enrolment` travels with the row so that the archive it is stored into
// enrols the key when it does not hold it yet.
struct RowSignature {
  std::string key;  // hex
  std::string signature;
  std::optional<KeyEnrolment> enrolment;
  bool empty() const { return signature.empty(); }
};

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
  // The packed digest of its records' blocks (record_blocks.h), set when stored; none for a
  // download stored before the archive packed its records.
  std::optional<std::string> packedDigest;
  RowSignature signature;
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
  // A checkpoint of verify: "through=<row>; hash=<its hash>; rows=<walked>; records=<walked>",
  // the last row the walk found sound and what it walked.
  archiveVerified,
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
  RowSignature signature;
};

// An event now, by this user on this PC.
ArchiveEvent newArchiveEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& payload,
                             const std::string& digest = {});

// Which downloads list() and eachListed() give, and in which order: by default every one, in the
// order they were stored.
struct ArchiveFilter {
  std::string loggerId;          // "" for every logger
  std::string since;             // "2026-03-01" or a UTC date-time: stored at or after it ("" for all)
  bool latestPerLogger = false;  // only the last download of each logger (the last one stored)
  std::optional<std::uint32_t> firstClock;  // only downloads whose first record has this clock
  int limit = 0;                            // at most this many (0: no limit)
  long long before = 0;                     // only downloads numbered below it (0: none)
  bool newestFirst = false;                 // the last one stored first
  // The archive window's order, which newestFirst then need not ask: the newest downloaded first,
  // by the time downloaded (UTC), then by number (a download kept on a PC while the server was
  // away reaches the server's chain after later ones). A page of it goes on after the last one
  // of the page before: `before` is that download's number and `beforeUtc` its time.
  bool newestDownloadedFirst = false;
  std::string beforeUtc;
};

// A download as list() gives it: everything but the records.
using ArchiveListEntry = ArchivedDownload;

struct ArchiveCheck {
  bool ok = true;
  long long rows = 0;  // download and event rows walked
  // Every row that does not match, in chain order; the walk goes on past each.
  struct Broken {
    long long row = 0;  // its number
    std::string table;  // "downloads" or "events"
    std::string what;   // what does not match, in English
  };
  std::vector<Broken> broken;
  long long brokenRow = 0;  // the first of them (0: none, or the archive could not be read)
  std::string brokenTable;
  std::string what;
  // Rows stored before the archive signed its rows (they are no failure).
  long long unsignedRows = 0;
  long long records = 0;  // the records of the downloads walked
  long long blocks = 0;   // the blocks of packed records checked, each once
  // A walk from a checkpoint: the row the checkpoint verified through, and when it was made
  // (0 and "": the whole archive was walked).
  long long fromRow = 0;
  std::string checkpointUtc;
  long long fromCheckpoint = 0;  // the checkpoint's own row
  long long checkpointRow = 0;   // the checkpoint this verify stored (0: none)
  bool noCheckpoint = false;     // a walk from the last checkpoint found none

  // Names a row that does not match: the first one named is also the one the check names.
  void name(long long number, const char* table, std::string whatIsWrong) {
    if (broken.empty()) {
      brokenRow = number;
      brokenTable = table;
      what = whatIsWrong;
    }
    ok = false;
    broken.push_back({number, table, std::move(whatIsWrong)});
  }
};

struct ArchiveVerifyProgress {
  long long rows = 0;       // rows walked
  long long totalRows = 0;  // rows to walk
  long long records = 0;    // records of the downloads walked
  double seconds = 0;       // since the walk began
};
struct ArchiveVerifyOptions {
  // Walks only the rows after the last checkpoint, from the hash it verified; the archive must
  // hold one.
  bool sinceCheckpoint = false;
  // After a walk that found nothing wrong, stores a checkpoint: a signed event of the chain
  // naming the last row verified and its hash (the archive must be writable).
  bool checkpoint = false;
  // Also reads each download's records and checks them against their records digest (the
  // walk otherwise checks packed records by their blocks' hashes).
  bool records = false;
  std::function<void(const ArchiveVerifyProgress&)> progress;  // now and then during the walk
};

// Text fields are stored as the bytes they hold: valid UTF-8 as it is, each byte that is not
// UTF-8 as "\xNN" and a backslash as "\\", so that both databases keep them exactly and each
// row's hash is over the bytes the logger sent. A stored text without such an escape is its own
// bytes.
std::string archiveStoredText(const std::string& bytes);
std::string archiveBytesOfStored(const std::string& stored);
// The bytes as text to show: as they are when valid UTF-8, else each byte that is not as "\xNN".
std::string archiveShownText(const std::string& bytes);

// One archive database: a SQLite file or a PostgreSQL database. Used by the thread that opened
// it. Every method that can fail says why in `error`.
class ArchiveDb {
 public:
  enum class Kind { sqlite, postgresql };
  // The schema this program writes.
  static constexpr int kSchemaVersion = 6;

  // Opens (creating the file and its folder) and brings the schema up to date.
  static std::unique_ptr<ArchiveDb> openSqlite(const std::string& path, std::string& error);
  // Why a file cannot be read as an archive: there is none (no file, or an empty one), it is
  // no archive of this program, or it cannot be read.
  enum class ReadFailure { none, missing, notArchive, other };
  // Opens an existing file only to read it: it is never written (no journal switch, no
  // migration, no -wal or -shm file where none was), so that a write-protected copy reads.
  static std::unique_ptr<ArchiveDb> openSqliteToRead(const std::string& path, std::string& error,
                                                     ReadFailure& failure);
  // `connectOptions` as libpq takes them ("service=velmo"); `database` overrides the service's.
  // Every wait on the server is bounded: the connection, each lock and each statement.
  // The server's schema is only checked: one that is missing or older than this program's is
  // refused, with the command its owner runs (archive_server_setup.h).
  // `connected` tells a server that answered and refused from one that was not reached.
  static std::unique_ptr<ArchiveDb> openPostgresql(const std::string& connectOptions,
                                                   const std::string& database, std::string& error,
                                                   bool* connected = nullptr);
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
  // The last store found its uuid stored already and stored nothing (number is the row's).
  bool heldAlready() const { return heldAlready_; }
  // True when a download or event of this uuid is stored.
  bool holds(const std::string& uuid, std::string& error);
  // The number of the download or event of this uuid; 0 when none is stored.
  long long numberOf(const std::string& uuid, std::string& error);

  // The downloads of `filter`, each given to `each` as it is read, until `each` returns false:
  // never more than a page of them is held, whatever the archive's size. False when the archive
  // cannot be read (what was given before then stands).
  bool eachListed(const ArchiveFilter& filter, const std::function<bool(const ArchiveListEntry&)>& each,
                  std::string& error);
  // The same, gathered.
  std::vector<ArchiveListEntry> list(const ArchiveFilter& filter, std::string& error);
  std::vector<ArchiveEvent> events(std::string& error);
  // The server's table of who may sign, as key and value (none on SQLite, nor before schema 4).
  std::vector<std::pair<std::string, std::string>> signingAuthorityRows(std::string& error);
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
  // Every row kept for the server, in the order stored, each with whether it is marked sent.
  struct Kept {
    std::string uuid;
    bool download = true;
    long long number = 0;
    bool sent = false;
  };
  std::vector<Kept> kept(std::string& error);
  // The uuids of every download and event.
  std::vector<std::string> uuids(std::string& error);

  // Walks the chain: each row's hash recomputed from its fields and the hash before it, each
  // download's records against its digest and count.
  ArchiveCheck verify(std::string& error) { return verify({}, error); }
  ArchiveCheck verify(const ArchiveVerifyOptions& options, std::string& error);

  // Each row's signature by uuid, and the enrolled keys in the order enrolled (none in an
  // archive from before rows were signed).
  std::map<std::string, RowSignature> signatures(std::string& error);
  std::vector<KeyEnrolment> enrolments(std::string& error);
  // The chain's last row: its number and hash (0 and "" for an empty chain).
  struct Head {
    long long number = 0;
    std::string hash;
  };
  Head head(std::string& error);
  // The hash the row of `number` holds; "" when there is none.
  std::string rowHash(long long number, std::string& error);

 private:
  ArchiveDb(Kind kind, std::string connection) : kind_(kind), connection_(std::move(connection)) {}
  bool begin(std::string& error);
  bool commit(std::string& error);
  void rollback();
  // PostgreSQL: the lock that orders the chain, taken in the store's transaction just before
  // its chain row (a no-op on SQLite, whose transaction holds the write lock from its start).
  bool lockChain(std::string& error);
  // Stores the blocks the archive lacks and gives the number of each, in order.
  bool storeBlocks(const std::vector<PackedBlock>& blocks, std::vector<long long>& numbers,
                   std::string& error);
  // The records of a packed download, appended to `records`.
  bool readBlocks(std::string_view list, RecordSet& records, std::string& error);
  bool storeCheckpoint(ArchiveCheck& check, long long through, const std::string& hash, std::string& error);
  std::optional<ArchivedDownload> loadWhere(const char* condition, const QVariant& value, std::string& error);

  // The columns of a download as read: schema 1's rows hold no limits.
  QString readColumns() const;
  // Stores a row's signature, and the enrolment of its key when this archive lacks it, in the
  // row's transaction; reads them back for a row read.
  bool storeSignature(const std::string& uuid, const RowSignature& signature, std::string& error);
  RowSignature signatureOf(const std::string& uuid, std::string& error);
  bool holdsSignatures() const { return readVersion_ == 0 || readVersion_ >= 5; }

  Kind kind_;
  std::string connection_;
  bool heldAlready_ = false;
  int readVersion_ = 0;  // the schema of an archive opened to read (0: brought up to date)
};

// [Archive] of local.ini.
struct ArchiveSettings {
  enum class Database { sqlite, postgresql };
  Database database = Database::sqlite;
  std::string service = "velmo";  // the libpq service (pg_service.conf) of the server
  std::string databaseName;       // "" for the service's own (tests name theirs)
  std::string role;               // "" for the service's own user (tests name theirs)
  std::string sqlitePath;         // the local archive: the only one, or the server's spool
  std::string invalid;            // what of [Archive] cannot be used ("" when all can)

  bool operator==(const ArchiveSettings&) const = default;
};
// Reads [Archive] of local.ini (the user's copy first); the SQLite file is archive.sqlite in
// the program's data folder. A Database value that is neither sqlite nor postgresql is noted
// in `invalid`, and such an archive does not open.
ArchiveSettings readArchiveSettings();

// The archive as local.ini configures it. With a PostgreSQL server every row is stored in the
// local SQLite archive first, marked unsent, and then sent (in order, each once): at once when
// the server answers, else at the next store, when the archive is opened again, or by sync().
// The PC so holds its own copy of what it sent, and nothing waiting on the server can lose a
// download.
class Archive {
 public:
  // Opens the local archive, and (Reach::now) the server when one is configured, sending what
  // waits; Reach::later leaves the server to the first send. Null when the archive to store
  // into cannot be opened (a server that cannot be reached is not an error).
  enum class Reach { now, later };
  static std::unique_ptr<Archive> open(const ArchiveSettings& settings, std::string& error,
                                       Reach reach = Reach::now);

  enum class Where { server, local, localUnsent };
  struct Stored {
    bool ok = false;
    Where where = Where::local;
    std::string error;  // why it is not stored, or why the server was not reached
    // The server answered and refused (a permission, a schema its owner must bring up to
    // date): said as such, not as a server out of reach.
    bool refused = false;
  };
  // Why the server has not got a row.
  enum class Failure {
    none,
    unreached,       // the server did not answer, or the connection broke
    unknownService,  // libpq knows no such service: local.ini or pg_service.conf is wrong
    refused,         // the server answered and refused (a permission, a schema)
    local,           // the local archive failed
  };
  // `later`: kept in the local archive only; send() sends it (velmo-download writes its data
  // file in between).
  enum class Send { now, later };
  Stored storeDownload(ArchivedDownload& download, Send send = Send::now);
  Stored storeEvent(ArchiveEvent& event, Send send = Send::now);
  // Sends what waits, the rows stored last among them: where they are now.
  Stored send();

  struct Synced {
    bool reached = false;  // the server answered (always true without a server)
    int sent = 0;
    int left = 0;
    Failure failure = Failure::none;
    std::string error;
    bool refused() const { return failure == Failure::refused; }
  };
  // Sends what is unsent, in the order stored; a row the server holds already is only marked.
  Synced sync();
  // The rows the last open sent (what an earlier run could not).
  int sentWhenOpened() const { return sentWhenOpened_; }
  // Why the server last failed; Failure::none when it has not.
  Failure serverFailure() const { return serverFailure_; }

  // What of the local archive's rows kept for the server the server holds.
  struct SentCheck {
    long long checked = 0;  // rows kept for the server
    long long waiting = 0;  // of them, not yet sent
    // Rows marked sent that the server does not hold, described in English.
    std::vector<std::string> lacking;
  };
  // Needs the server reached; `error` when it or the local archive cannot be read.
  SentCheck checkSent(std::string& error);

  bool usesServer() const { return settings_.database == ArchiveSettings::Database::postgresql; }
  // The server when configured and reached, else the local archive.
  ArchiveDb* primary() { return server_ ? server_.get() : local_.get(); }
  ArchiveDb& local() { return *local_; }
  ArchiveDb* server() { return server_.get(); }
  // Connects to the server again when it is not connected; true when connected.
  bool reachServer(std::string& error);
  // Why the server was not reached at the last try; "" when it was, or none is configured.
  const std::string& serverError() const { return serverError_; }
  // The server answered at the last try and refused (see Stored).
  bool serverRefused() const { return serverFailure_ == Failure::refused; }

 private:
  explicit Archive(ArchiveSettings settings) : settings_(std::move(settings)) {}
  // Stores locally, marked unsent, then (Send::now) sends what waits.
  template <class Row>
  Stored store(Row& row, bool (ArchiveDb::*put)(Row&, bool, std::string&), Send send);
  void failed(Failure failure, const std::string& error);
  static bool markedMeanwhile(ArchiveDb& local, const std::string& uuid);
  ArchiveSettings settings_;
  std::unique_ptr<ArchiveDb> local_;
  std::unique_ptr<ArchiveDb> server_;
  std::string serverError_;
  Failure serverFailure_ = Failure::none;
  int sentWhenOpened_ = 0;
};
