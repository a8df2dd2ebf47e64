// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_schema.h"

#include "platform/clock/clock.h"

namespace {

// Every table holds rows that are only ever added.
constexpr const char* kTables[] = {"downloads", "records", "events", "outbox", "sent", "schema_version"};

// The triggers that refuse every change and deletion of a table's rows (on PostgreSQL through
// the function schema 1 makes), added to `sql`.
void appendOnly(std::vector<std::string>& sql, const std::string& t, bool sqlite) {
  if (sqlite) {
    sql.push_back("CREATE TRIGGER " + t + "_no_update BEFORE UPDATE ON " + t +
                  " BEGIN SELECT RAISE(ABORT, 'the archive is append-only: " + t +
                  " rows are never changed'); END");
    sql.push_back("CREATE TRIGGER " + t + "_no_delete BEFORE DELETE ON " + t +
                  " BEGIN SELECT RAISE(ABORT, 'the archive is append-only: " + t +
                  " rows are never deleted'); END");
  } else {
    sql.push_back("CREATE TRIGGER " + t + "_append_only BEFORE UPDATE OR DELETE ON " + t +
                  " FOR EACH ROW EXECUTE FUNCTION velmo_archive_append_only()");
    sql.push_back("CREATE TRIGGER " + t + "_no_truncate BEFORE TRUNCATE ON " + t +
                  " FOR EACH STATEMENT EXECUTE FUNCTION velmo_archive_append_only()");
  }
}

std::vector<std::string> version1(bool sqlite) {
  std::vector<std::string> sql = {
      // One row for each download; its number is its place in the chain shared with the events.
      "CREATE TABLE downloads ("
      " seq BIGINT PRIMARY KEY,"
      " uuid TEXT NOT NULL UNIQUE,"
      " logger_id TEXT NOT NULL,"
      " model_index INTEGER NOT NULL,"
      " model TEXT NOT NULL,"
      " firmware TEXT NOT NULL,"
      " downloaded_utc TEXT NOT NULL,"
      " utc_offset INTEGER NOT NULL,"
      " os_user TEXT NOT NULL,"
      " host TEXT NOT NULL,"
      " program_version TEXT NOT NULL,"
      " first_clock BIGINT NOT NULL,"
      " sample_interval INTEGER NOT NULL,"
      " unit TEXT NOT NULL,"
      " announced INTEGER NOT NULL,"
      " values_announced INTEGER NOT NULL,"
      " received INTEGER NOT NULL,"
      " outcome TEXT NOT NULL,"
      " records_digest TEXT NOT NULL,"
      " prev_hash TEXT NOT NULL,"
      " row_hash TEXT NOT NULL)",
      "CREATE INDEX downloads_by_logger ON downloads (logger_id, seq)",
      "CREATE INDEX downloads_by_time ON downloads (downloaded_utc)",
      // The records as received: the logger clock and each channel's value (an error record
      // holds 10000 and its code); a channel the model lacks is NULL.
      std::string("CREATE TABLE records ("
                  " download_seq BIGINT NOT NULL REFERENCES downloads (seq),"
                  " idx INTEGER NOT NULL,"
                  " clock BIGINT NOT NULL,"
                  " t1 DOUBLE PRECISION,"
                  " t2 DOUBLE PRECISION,"
                  " rh DOUBLE PRECISION,"
                  " PRIMARY KEY (download_seq, idx))") +
          (sqlite ? " WITHOUT ROWID" : ""),
      "CREATE TABLE events ("
      " seq BIGINT PRIMARY KEY,"
      " uuid TEXT NOT NULL UNIQUE,"
      " kind TEXT NOT NULL,"
      " logger_id TEXT NOT NULL,"
      " os_user TEXT NOT NULL,"
      " host TEXT NOT NULL,"
      " event_utc TEXT NOT NULL,"
      " payload TEXT NOT NULL,"
      " digest TEXT NOT NULL,"
      " prev_hash TEXT NOT NULL,"
      " row_hash TEXT NOT NULL)",
      // What the local archive holds for a server it could not reach, and what of it was sent.
      "CREATE TABLE outbox (uuid TEXT PRIMARY KEY, is_download INTEGER NOT NULL, seq BIGINT NOT NULL)",
      "CREATE TABLE sent (uuid TEXT PRIMARY KEY, sent_utc TEXT NOT NULL)",
  };
  if (!sqlite)
    sql.push_back(
        "CREATE FUNCTION velmo_archive_append_only() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'the archive is append-only: % rows are never changed or deleted', TG_TABLE_NAME; "
        "END $$");
  for (const char* table : kTables) appendOnly(sql, table, sqlite);
  return sql;
}

// Each download keeps the limit profile it was judged against (stored_limits.h); a download
// stored before has none (NULL), which its row's hash leaves out as it always did.
std::vector<std::string> version2(bool) { return {"ALTER TABLE downloads ADD COLUMN limits TEXT"}; }

// On the server, each download and event row names the database role of the session that
// inserted it, outside the row's hash: the server sets it before the row is stored, over any
// value the insert gave, so a writer cannot name another role. Rows stored before have none.
// A SQLite archive has no roles: its schema only takes the version's number.
std::vector<std::string> version3(bool sqlite) {
  if (sqlite) return {};
  return {
      "ALTER TABLE downloads ADD COLUMN writer_role TEXT",
      "ALTER TABLE events ADD COLUMN writer_role TEXT",
      "CREATE FUNCTION velmo_archive_writer_role() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "NEW.writer_role := session_user; RETURN NEW; END $$",
      "CREATE TRIGGER downloads_writer_role BEFORE INSERT ON downloads FOR EACH ROW EXECUTE FUNCTION "
      "velmo_archive_writer_role()",
      "CREATE TRIGGER events_writer_role BEFORE INSERT ON events FOR EACH ROW EXECUTE FUNCTION "
      "velmo_archive_writer_role()",
  };
}

// On the server, who may sign is the archive's own: a table only its owner writes, in the keys
// and values of /etc/velmo/archive.ini's [Signing] (signing_authority.h). A SQLite archive's is
// the system file: its schema only takes the version's number.
std::vector<std::string> version4(bool sqlite) {
  if (sqlite) return {};
  return {"CREATE TABLE signing_authority (key TEXT PRIMARY KEY, value TEXT NOT NULL)"};
}

// Each row's signature and the keys that made them (row_signatures.h), and on a PC the server's
// row and hash for each row it sent there (its witness of the server's chain). All only added.
std::vector<std::string> version5(bool sqlite) {
  std::vector<std::string> sql = {
      "CREATE TABLE row_signatures (uuid TEXT PRIMARY KEY, signer_key TEXT NOT NULL, signature TEXT NOT "
      "NULL)",
      "CREATE TABLE key_enrolments ("
      " n BIGINT PRIMARY KEY,"
      " signer_key TEXT NOT NULL UNIQUE,"
      " account TEXT NOT NULL,"
      " host TEXT NOT NULL,"
      " key_use TEXT NOT NULL,"
      " previous_key TEXT NOT NULL,"
      " endorsement TEXT NOT NULL,"
      " signature TEXT NOT NULL)",
      "CREATE TABLE server_heads (uuid TEXT PRIMARY KEY, seq BIGINT NOT NULL, row_hash TEXT NOT NULL)",
  };
  for (const char* table : {"row_signatures", "key_enrolments", "server_heads"})
    appendOnly(sql, table, sqlite);
  return sql;
}

// A download's records packed into blocks of exact values (record_blocks.h), each block stored
// once and referred to by every download that holds the same records; the download row keeps
// its list of blocks and the packed digest, which its hash and signature cover. Downloads stored
// before keep their rows of records. Checkpoints of verify are events, found by their kind.
std::vector<std::string> version6(bool sqlite) {
  std::vector<std::string> sql = {
      sqlite
          ? "CREATE TABLE record_blocks (id INTEGER PRIMARY KEY, block_hash TEXT NOT NULL UNIQUE, records "
            "INTEGER NOT NULL, packed BLOB NOT NULL)"
          : "CREATE TABLE record_blocks (id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, block_hash "
            "TEXT NOT NULL UNIQUE, records INTEGER NOT NULL, packed BYTEA NOT NULL)",
      sqlite ? "ALTER TABLE downloads ADD COLUMN blocks BLOB"
             : "ALTER TABLE downloads ADD COLUMN blocks BYTEA",
      "ALTER TABLE downloads ADD COLUMN packed_digest TEXT",
      "CREATE INDEX events_by_kind ON events (kind, seq)",
  };
  appendOnly(sql, "record_blocks", sqlite);
  return sql;
}

}  // namespace

std::vector<std::string> archiveMigration(int version, bool sqlite) {
  switch (version) {
    case 1: return version1(sqlite);
    case 2: return version2(sqlite);
    case 3: return version3(sqlite);
    case 4: return version4(sqlite);
    case 5: return version5(sqlite);
    case 6: return version6(sqlite);
    default: return {};
  }
}

std::string archiveUtcNow() { return UtcText(NowInstant()); }
