// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a listing of the archive gives, the same on SQLite and on PostgreSQL: each filter, order,
// limit and page bound on a few downloads, and a listing of more rows than a page of the
// server's, read page by page, against the order worked out here.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "support/test_databases.h"

// The numbers of the downloads `filter` lists, in its order; `error` when it fails.
inline std::vector<long long> listedNumbers(ArchiveDb& db, const ArchiveFilter& filter, std::string& error) {
  std::vector<long long> numbers;
  if (!db.eachListed(
          filter,
          [&numbers](const ArchiveListEntry& d) {
            numbers.push_back(d.number);
            return true;
          },
          error))
    numbers.push_back(-1);
  return numbers;
}

// Six downloads of three loggers, the third stored after the second but downloaded before it
// (kept on a PC while the server was away), the fourth and fifth downloaded at the same time;
// in a local archive (`local`) the fifth is stored unsent.
inline void expectListingsOf(ArchiveDb& db, bool local) {
  const struct {
    const char* logger;
    const char* utc;
    bool unsent;
  } stored[] = {
      {"A", "2026-01-01T10:00:00Z", false}, {"B", "2026-01-03T10:00:00Z", false},
      {"A", "2026-01-02T10:00:00Z", false}, {"C", "2026-01-04T10:00:00Z", false},
      {"A", "2026-01-04T10:00:00Z", true},  {"B", "2026-01-05T10:00:00Z", false},
  };
  std::string error;
  unsigned seed = 0;
  for (const auto& s : stored) {
    ArchivedDownload d = sampleDownload(5, ++seed, s.logger);
    d.downloadedUtc = s.utc;
    ASSERT_TRUE(db.storeDownload(d, local && s.unsent, error)) << error;
    ASSERT_EQ(d.number, static_cast<long long>(seed));
  }
  auto filter = [](auto set) {
    ArchiveFilter f;
    set(f);
    return f;
  };
  using F = ArchiveFilter&;
  const struct {
    const char* what;
    ArchiveFilter filter;
    std::vector<long long> numbers;
  } cases[] = {
      {"all, in the order stored", {}, {1, 2, 3, 4, 5, 6}},
      {"logger A", filter([](F f) { f.loggerId = "A"; }), {1, 3, 5}},
      {"the latest of each", filter([](F f) { f.latestPerLogger = true; }), {4, 5, 6}},
      {"since a day", filter([](F f) { f.since = "2026-01-03"; }), {2, 4, 5, 6}},
      {"since a day to come", filter([](F f) { f.since = "2999-01-01"; }), {}},
      {"an unknown logger", filter([](F f) { f.loggerId = "D"; }), {}},
      // sampleDownload's first record is 820000000 + seed minutes.
      {"by the first record", filter([](F f) { f.firstClock = 820000000u + 2u * 60u; }), {2}},
      {"at most two", filter([](F f) { f.limit = 2; }), {1, 2}},
      {"below 5, at most two", filter([](F f) { f.before = 5, f.limit = 2; }), {1, 2}},
      {"newest first", filter([](F f) { f.newestFirst = true; }), {6, 5, 4, 3, 2, 1}},
      {"the newest two", filter([](F f) { f.newestFirst = true, f.limit = 2; }), {6, 5}},
      {"newest first below 5", filter([](F f) { f.newestFirst = true, f.before = 5; }), {4, 3, 2, 1}},
      {"the next two below 5", filter([](F f) { f.newestFirst = true, f.before = 5, f.limit = 2; }), {4, 3}},
      {"below the first", filter([](F f) { f.newestFirst = true, f.before = 1; }), {}},
      {"logger A newest first below 5",
       filter([](F f) { f.loggerId = "A", f.newestFirst = true, f.before = 5; }),
       {3, 1}},
      // Each logger's last download, paged: B's last is 6, and B's download 2 is not its last.
      {"the latest of each, newest first",
       filter([](F f) { f.latestPerLogger = true, f.newestFirst = true; }),
       {6, 5, 4}},
      {"the latest of each below 6",
       filter([](F f) { f.latestPerLogger = true, f.newestFirst = true, f.before = 6; }),
       {5, 4}},
      {"the latest of each below 6, one",
       filter([](F f) { f.latestPerLogger = true, f.newestFirst = true, f.before = 6, f.limit = 1; }),
       {5}},
      {"the latest of each since a day",
       filter([](F f) { f.latestPerLogger = true, f.since = "2026-01-05"; }),
       {6}},
      {"newest downloaded first", filter([](F f) { f.newestDownloadedFirst = true; }), {6, 5, 4, 2, 3, 1}},
      {"newest downloaded first after 5",
       filter(
           [](F f) { f.newestDownloadedFirst = true, f.before = 5, f.beforeUtc = "2026-01-04T10:00:00Z"; }),
       {4, 2, 3, 1}},
      {"newest downloaded first after 2, two",
       filter([](F f) {
         f.newestDownloadedFirst = true, f.before = 2, f.beforeUtc = "2026-01-03T10:00:00Z", f.limit = 2;
       }),
       {3, 1}},
      {"logger A newest downloaded first",
       filter([](F f) { f.loggerId = "A", f.newestDownloadedFirst = true; }),
       {5, 3, 1}},
      {"the latest of each, newest downloaded first",
       filter([](F f) { f.latestPerLogger = true, f.newestDownloadedFirst = true; }),
       {6, 5, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listedNumbers(db, c.filter, error), c.numbers) << c.what << " " << error;
    // list() gathers the same.
    std::vector<long long> gathered;
    for (const ArchiveListEntry& d : db.list(c.filter, error)) gathered.push_back(d.number);
    EXPECT_EQ(gathered, c.numbers) << c.what << " " << error;
  }

  // Each row read as a whole, its unsent mark with it, in a page that ends short of it too.
  ArchiveFilter newest;
  newest.newestFirst = true;
  newest.limit = 2;
  const std::vector<ArchiveListEntry> two = db.list(newest, error);
  ASSERT_EQ(two.size(), 2u) << error;
  EXPECT_EQ(two[0].loggerId, "B");
  EXPECT_EQ(two[0].downloadedUtc, "2026-01-05T10:00:00Z");
  EXPECT_EQ(two[0].recordsReceived, 5);
  EXPECT_FALSE(two[0].unsent);
  EXPECT_EQ(two[1].unsent, local);
  if (local) {
    ASSERT_TRUE(db.markSent(two[1].uuid, error)) << error;
    EXPECT_FALSE(db.list(newest, error).at(1).unsent) << error;
  }

  // A listing stopped by its reader gives no more, and is no failure.
  std::vector<long long> firstTwo;
  EXPECT_TRUE(db.eachListed(
      {},
      [&firstTwo](const ArchiveListEntry& d) {
        firstTwo.push_back(d.number);
        return firstTwo.size() < 2;
      },
      error))
      << error;
  EXPECT_EQ(firstTwo, (std::vector<long long>{1, 2}));
}

// `count` download rows written straight into the table through `connection` (their records and
// chain are not what is listed): row n of logger "L" n % 7, downloaded at a time that goes back
// and forth, several rows at each.
inline std::vector<std::pair<std::string, long long>> writeDownloadRows(const QString& connection,
                                                                        int count) {
  QSqlDatabase raw = QSqlDatabase::database(connection, false);
  QSqlQuery q(raw);
  EXPECT_TRUE(raw.transaction());
  EXPECT_TRUE(q.prepare(
      "INSERT INTO downloads (seq, uuid, logger_id, model_index, model, firmware, downloaded_utc, "
      "utc_offset, os_user, host, program_version, first_clock, sample_interval, unit, announced, "
      "values_announced, received, outcome, records_digest, prev_hash, row_hash) VALUES (?, ?, ?, 3, "
      "'5304', '', ?, 3600, 'lister', 'pc', '5.0', 820000000, 60, 'C', 10, 10, 10, 'complete', ?, "
      "?, ?)"));
  std::vector<std::pair<std::string, long long>> rows;
  for (int n = 1; n <= count; ++n) {
    const int minute = (n * 37) % 101;
    const std::string utc = QString("2026-01-01T%1:%2:00Z")
                                .arg(10 + minute / 60, 2, 10, QChar('0'))
                                .arg(minute % 60, 2, 10, QChar('0'))
                                .toStdString();
    q.addBindValue(static_cast<qlonglong>(n));
    q.addBindValue(QString("uuid-%1").arg(n));
    q.addBindValue(QString("L%1").arg(n % 7));
    q.addBindValue(QString::fromStdString(utc));
    q.addBindValue(QString(64, 'a'));
    q.addBindValue(QString(64, 'b'));
    q.addBindValue(QString(64, 'c'));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    rows.emplace_back(utc, n);
  }
  EXPECT_TRUE(raw.commit());
  return rows;
}

// More rows than a page of the server's: every listing gives each row once, in its order,
// across the pages and their bounds.
inline void expectLongListingsOf(ArchiveDb& db, const QString& connection) {
  constexpr int kRows = 1234;
  std::vector<std::pair<std::string, long long>> rows = writeDownloadRows(connection, kRows);
  std::vector<long long> upward, downward, byTime, byTimeL3;
  for (long long n = 1; n <= kRows; ++n) upward.push_back(n);
  downward.assign(upward.rbegin(), upward.rend());
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a > b; });
  for (const auto& [utc, n] : rows) {
    byTime.push_back(n);
    if (n % 7 == 3) byTimeL3.push_back(n);
  }
  auto part = [](const std::vector<long long>& all, std::size_t from, std::size_t count) {
    return std::vector<long long>(all.begin() + static_cast<long>(from),
                                  all.begin() + static_cast<long>(std::min(all.size(), from + count)));
  };
  std::string error;
  ArchiveFilter f;
  EXPECT_EQ(listedNumbers(db, f, error), upward) << error;
  f.limit = 1001;
  EXPECT_EQ(listedNumbers(db, f, error), part(upward, 0, 1001)) << error;
  f = {};
  f.newestFirst = true;
  EXPECT_EQ(listedNumbers(db, f, error), downward) << error;
  f.before = 1100;
  f.limit = 600;
  EXPECT_EQ(listedNumbers(db, f, error), part(downward, kRows - 1099, 600)) << error;
  f = {};
  f.newestDownloadedFirst = true;
  EXPECT_EQ(listedNumbers(db, f, error), byTime) << error;
  // From the middle of a run of rows downloaded at one time.
  f.before = byTime[700];
  f.beforeUtc = rows[700].first;
  EXPECT_EQ(listedNumbers(db, f, error), part(byTime, 701, kRows)) << error;
  f = {};
  f.loggerId = "L3";
  f.newestDownloadedFirst = true;
  EXPECT_EQ(listedNumbers(db, f, error), byTimeL3) << error;
  f = {};
  f.latestPerLogger = true;
  f.newestFirst = true;
  EXPECT_EQ(listedNumbers(db, f, error), part(downward, 0, 7)) << error;
}
