// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/witness.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <map>

#include "core/more_texts.h"
#include "trip/trip_texts.h"

namespace {

// Ties a report or a sent row to the archive's chain and later checks that the chain still agrees.
// Downloads and events share one numbering, so rowHashes reads both into one map by row number, in
// which checkWitness and checkServerHeads look. noteServerHead has to run after the row reached
// the server, and checkServerHeads later compares just what was noted in server_heads. Failures
// come back through `error`, which must be empty on entry: a text left in it would count as a
// failure.
QSqlQuery queryOn(ArchiveDb& db) {
  return QSqlQuery(QSqlDatabase::database(QString::fromStdString(db.connectionName()), false));
}

// Every row's number and hash, of both tables.
std::map<long long, std::string> rowHashes(ArchiveDb& db, std::string& error) {
  std::map<long long, std::string> hashes;
  QSqlQuery query = queryOn(db);
  if (!query.exec("SELECT seq, row_hash FROM downloads UNION ALL SELECT seq, row_hash FROM events")) {
    error = query.lastError().text().toStdString();
    return hashes;
  }
  while (query.next()) hashes[query.value(0).toLongLong()] = query.value(1).toString().toStdString();
  return hashes;
}

}  // namespace

ArchiveWitness archiveWitness(ArchiveDb& db, const ArchivedDownload& download, std::string& error) {
  ArchiveWitness w;
  w.download = download.number;
  w.uuid = download.uuid;
  // A head that cannot be read is not caught here: the witness comes back all the same, so the
  // caller looks at `error` before using it.
  const ArchiveDb::Head head = db.head(error);
  w.headRow = head.number;
  w.headHash = head.hash;
  return w;
}

std::string archiveWitnessText(const ArchiveWitness& w) {
  using trip_texts::fillIn;
  return fillIn(moreText("ArchiveWitnessDownload", "archive: download {number} {uuid}"),
                {{"number", std::to_string(w.download)}, {"uuid", w.uuid}}) +
         "\n" +
         fillIn(moreText("ArchiveWitnessHead", "chain head {hash} after row {row}"),
                {{"hash", w.headHash}, {"row", std::to_string(w.headRow)}});
}

WitnessCheck checkWitness(ArchiveDb& db, const std::string& hash, std::string& error) {
  WitnessCheck check;
  const std::map<long long, std::string> hashes = rowHashes(db, error);
  if (!error.empty()) return check;
  // The map is ordered by number, so its last key is the head; an empty archive leaves 0.
  if (!hashes.empty()) check.head = hashes.rbegin()->first;
  for (const auto& [number, rowHash] : hashes) {
    if (rowHash != hash) continue;
    check.held = true;
    check.row = number;
    break;
  }
  if (!check.held) return check;
  // The whole chain is walked, but just the breaks above the witness row are kept: with the
  // witness at row 318, a break at 100 is left out and one at 400 is kept.
  const ArchiveCheck chain = db.verify(error);
  for (const ArchiveCheck::Broken& b : chain.broken)
    if (b.row > check.row) check.brokenAfter.push_back(b);
  return check;
}

bool noteServerHead(ArchiveDb& local, ArchiveDb& server, const std::string& uuid, std::string& error) {
  const long long number = server.numberOf(uuid, error);
  // 0 without an error means the server has no row of that uuid: there is nothing to note, and
  // that is no failure.
  if (number == 0) return error.empty();
  const std::string hash = server.rowHash(number, error);
  if (hash.empty()) return false;
  QSqlQuery held = queryOn(local);
  held.prepare("SELECT 1 FROM server_heads WHERE uuid = ?");
  held.addBindValue(QString::fromStdString(uuid));
  if (!held.exec()) {
    error = held.lastError().text().toStdString();
    return false;
  }
  // The first note stands. Overwriting it with what the server holds now would make a later check
  // compare the server with itself.
  if (held.next()) return true;
  QSqlQuery note = queryOn(local);
  note.prepare("INSERT INTO server_heads (uuid, seq, row_hash) VALUES (?, ?, ?)");
  note.addBindValue(QString::fromStdString(uuid));
  note.addBindValue(static_cast<qlonglong>(number));
  note.addBindValue(QString::fromStdString(hash));
  if (!note.exec()) {
    error = note.lastError().text().toStdString();
    return false;
  }
  return true;
}

std::vector<std::string> checkServerHeads(ArchiveDb& local, ArchiveDb& server, long long& checked,
                                          std::string& error) {
  std::vector<std::string> named;
  checked = 0;
  const std::map<long long, std::string> there = rowHashes(server, error);
  // Without the server's rows each note would look like a cut chain, so a failed read ends here
  // with nothing named.
  if (!error.empty()) return named;
  QSqlQuery heads = queryOn(local);
  if (!heads.exec("SELECT uuid, seq, row_hash FROM server_heads ORDER BY seq")) {
    error = heads.lastError().text().toStdString();
    return named;
  }
  while (heads.next()) {
    ++checked;
    const std::string uuid = heads.value(0).toString().toStdString();
    const long long number = heads.value(1).toLongLong();
    const std::string hash = heads.value(2).toString().toStdString();
    const auto found = there.find(number);
    if (found == there.end())
      named.push_back("row " + std::to_string(number) + " (" + uuid +
                      "), which this PC sent, is gone from the server: its chain was cut");
    else if (found->second != hash)
      named.push_back("row " + std::to_string(number) + " (" + uuid +
                      ") no longer holds the hash it had when this PC sent it: the server's history was "
                      "rewritten");
  }
  return named;
}
