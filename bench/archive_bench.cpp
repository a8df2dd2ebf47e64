// SPDX-License-Identifier: GPL-3.0-or-later
// The archive on SQLite: storing a download of 16000 records (the goal is 100 ms at most), the
// last download of each of 1000 loggers among 100000 downloads and the newest 100 of them (50
// ms at most each), and the archive's size per download of 16000 records.
//   ./archive_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "archive/archive.h"

namespace {

std::string tempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmo-archive-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  return pattern;
}

// A full memory of the one-channel logger (model 3): 16000 records, one value each.
ArchivedDownload fullDownload(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> tenths(-300, 600);
  RecordSet r;
  r.model = 3;
  r.id = "ROOM" + std::to_string(seed % 1000);
  r.sampleRate = 60;
  r.values = 16000;
  for (int i = 0; i < 16000; ++i) {
    r.clocks.push_back(820000000u + static_cast<std::uint32_t>(i) * 60u);
    r.channels[0].push_back(tenths(random) / 10.0);
  }
  return newArchivedDownload(std::move(r), "5304", "", 820000000u, 16000, ArchiveOutcome::complete);
}

std::uintmax_t archiveBytes(const std::string& path) {
  std::uintmax_t bytes = 0;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path + suffix, ec);
    if (!ec) bytes += size;
  }
  return bytes;
}

void storeFullDownload(benchmark::State& state) {
  const std::string folder = tempFolder();
  const std::string path = folder + "/archive.sqlite";
  std::string error;
  auto db = ArchiveDb::openSqlite(path, error);
  if (!db) {
    state.SkipWithError(error.c_str());
    return;
  }
  unsigned seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ArchivedDownload d = fullDownload(++seed);
    state.ResumeTiming();
    if (!db->storeDownload(d, false, error)) state.SkipWithError(error.c_str());
  }
  // What each download costs on the disk, its write-ahead log folded in.
  db.reset();
  { auto reopened = ArchiveDb::openSqlite(path, error); }
  state.counters["bytes_per_download"] = static_cast<double>(archiveBytes(path)) / seed;
  std::filesystem::remove_all(folder);
}
BENCHMARK(storeFullDownload)->Unit(benchmark::kMillisecond)->Iterations(20);

// 100000 download rows of 1000 loggers, written straight into the table (their records and
// chain are not what is timed).
void writeDownloadRows(const std::string& path) {
  {
    QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "bench-fill");
    raw.setDatabaseName(QString::fromStdString(path));
    raw.open();
    QSqlQuery q(raw);
    q.exec("BEGIN");
    // The columns named: the table has gained some since it was first made.
    if (!q.prepare(
            "INSERT INTO downloads (seq, uuid, logger_id, model_index, model, firmware, downloaded_utc, "
            "utc_offset, os_user, host, program_version, first_clock, sample_interval, unit, announced, "
            "values_announced, received, outcome, records_digest, prev_hash, row_hash) VALUES (?, ?, ?, "
            "3, '5304', '', ?, 3600, 'bench', 'pc', '5.0', 820000000, 60, 'C', 16000, 16000, 16000, "
            "'complete', ?, ?, ?)"))
      throw std::runtime_error("the download rows cannot be written");
    for (int i = 1; i <= 100000; ++i) {
      q.addBindValue(i);
      q.addBindValue(QString("uuid-%1").arg(i));
      q.addBindValue(QString("ROOM%1").arg(i % 1000));
      q.addBindValue(QString("2026-01-01T00:00:00Z"));
      q.addBindValue(QString(64, 'a'));
      q.addBindValue(QString(64, 'b'));
      q.addBindValue(QString(64, 'c'));
      q.exec();
    }
    q.exec("COMMIT");
  }
  QSqlDatabase::removeDatabase("bench-fill");
}

// The list of each logger's last download among the 100000.
void latestOfEachLogger(benchmark::State& state) {
  const std::string folder = tempFolder();
  const std::string path = folder + "/archive.sqlite";
  std::string error;
  auto db = ArchiveDb::openSqlite(path, error);
  if (!db) {
    state.SkipWithError(error.c_str());
    return;
  }
  writeDownloadRows(path);
  ArchiveFilter filter;
  filter.latestPerLogger = true;
  for (auto _ : state) {
    const std::vector<ArchiveListEntry> rows = db->list(filter, error);
    if (rows.size() != 1000) state.SkipWithError("not 1000 loggers");
    benchmark::DoNotOptimize(rows.data());
  }
  db.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(latestOfEachLogger)->Unit(benchmark::kMillisecond);

// The newest 100 of the 100000, as velmo-archive list --limit 100 reads them (0), and the 100
// below number 50000, a page from the middle (--before 50000).
void newestHundred(benchmark::State& state) {
  const std::string folder = tempFolder();
  const std::string path = folder + "/archive.sqlite";
  std::string error;
  auto db = ArchiveDb::openSqlite(path, error);
  if (!db) {
    state.SkipWithError(error.c_str());
    return;
  }
  writeDownloadRows(path);
  ArchiveFilter filter;
  filter.newestFirst = true;
  filter.limit = 100;
  filter.before = state.range(0);
  for (auto _ : state) {
    long long rows = 0;
    if (!db->eachListed(
            filter,
            [&rows](const ArchiveListEntry& d) {
              benchmark::DoNotOptimize(d.number);
              ++rows;
              return true;
            },
            error) ||
        rows != 100)
      state.SkipWithError("not 100 downloads");
  }
  db.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(newestHundred)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(50000);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
