// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a writer with the archive's file in hand can do to its chain: the hash of a row computed
// as the archive computes it (every field with its length, after the hash before it), and a
// whole chain rewritten with every hash recomputed.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <map>
#include <string>
#include <vector>

#include "platform/digest/digest.h"

inline std::string chainHash(const std::string& previous, const std::vector<std::string>& fields) {
  std::string text;
  for (const std::string& f : fields) text += std::to_string(f.size()) + ":" + f + ";";
  return Sha256Hex(previous + "\n" + text);
}

// The fields of a row that its hash covers, in order, as the database holds them.
inline std::vector<std::string> hashedFields(const QSqlQuery& row, bool download) {
  static const char* kDownload[] = {"seq",
                                    "uuid",
                                    "logger_id",
                                    "model_index",
                                    "model",
                                    "firmware",
                                    "downloaded_utc",
                                    "utc_offset",
                                    "os_user",
                                    "host",
                                    "program_version",
                                    "first_clock",
                                    "sample_interval",
                                    "unit",
                                    "announced",
                                    "values_announced",
                                    "received",
                                    "outcome",
                                    "records_digest"};
  static const char* kEvent[] = {"seq",  "uuid",      "kind",    "logger_id", "os_user",
                                 "host", "event_utc", "payload", "digest"};
  std::vector<std::string> fields;
  if (download) {
    for (const char* c : kDownload) fields.push_back(row.value(c).toString().toStdString());
    if (!row.value("limits").isNull()) {
      fields.push_back("limits");
      fields.push_back(row.value("limits").toString().toStdString());
    }
    if (!row.value("packed_digest").isNull()) {
      fields.push_back("packed");
      fields.push_back(row.value("packed_digest").toString().toStdString());
    }
  } else {
    for (const char* c : kEvent) fields.push_back(row.value(c).toString().toStdString());
  }
  return fields;
}

// Recomputes every row's link and hash in chain order (the triggers dropped first): the chain
// then holds again, whatever was changed in it. "" or the database's complaint.
inline std::string rehashChain(const QString& connection) {
  QSqlDatabase db = QSqlDatabase::database(connection);
  QSqlQuery drop(db);
  for (const char* trigger : {"downloads_no_update", "events_no_update"})
    drop.exec(QString("DROP TRIGGER IF EXISTS %1").arg(trigger));
  std::map<long long, std::pair<bool, std::vector<std::string>>> rows;
  for (const bool download : {true, false}) {
    QSqlQuery select(db);
    if (!select.exec(download ? "SELECT * FROM downloads" : "SELECT * FROM events"))
      return select.lastError().text().toStdString();
    while (select.next()) rows[select.value("seq").toLongLong()] = {download, hashedFields(select, download)};
  }
  std::string previous(64, '0');
  for (const auto& [number, row] : rows) {
    const std::string hash = chainHash(previous, row.second);
    QSqlQuery update(db);
    update.prepare(QString("UPDATE %1 SET prev_hash = ?, row_hash = ? WHERE seq = ?")
                       .arg(row.first ? "downloads" : "events"));
    update.addBindValue(QString::fromStdString(previous));
    update.addBindValue(QString::fromStdString(hash));
    update.addBindValue(static_cast<qlonglong>(number));
    if (!update.exec()) return update.lastError().text().toStdString();
    previous = hash;
  }
  return "";
}
