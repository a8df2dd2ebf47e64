// SPDX-License-Identifier: GPL-3.0-or-later
// The archive at a site's scale, on SQLite or on a PostgreSQL server.
//
// The site: L loggers (200 unless told) recording every 5 minutes, each downloaded once a day for
// D days (500 unless told: 100 000 downloads). A download reads the logger's whole memory again:
// day k's download of a logger holds every record since the logger was started, 288 new ones a
// day, up to what its memory holds: 16000 records (55.5 days) on the one-temperature model 3,
// 8000 records of temperature and humidity (its 16000 values, 27.7 days) on model 4. The
// download that finds the memory full is the last of its run: the logger is restarted then, its
// memory emptied, its new first record 5 minutes later. The loggers were started on different
// days before the site's first day, so that their memories fill on different days. Four loggers
// in five are model 3, every fifth is model 4. The values are a cold room's: a slow random walk
// in tenths between 2.0 and 8.0 °C with a tenth of noise, an excursion (a door left open) about
// once a fortnight per logger, a rare error record; the humidity walks between 70 and 95 %RH.
//
// Each download is made and stored through the archive's own API (newArchivedDownload, then
// ArchiveDb::storeDownload), in the chain's order: day by day, each logger in turn, with the
// download's time on its day (UTC, the PC's offset 0), and record i's logger clock the first
// record's clock + i × 300. The seed is fixed, so every run stores the same site (the uuids come
// from the seed too; only the key that signs the rows is new each run). The program's own files
// (the row key, the limit profiles) live in the run's folder, not the user's.
//
// Making the site is not what is timed. For speed the generator's own connection does not wait
// for the disk at each commit (PRAGMA synchronous=OFF on SQLite, synchronous_commit=off on
// PostgreSQL); every measure then opens the archive anew, as the programs open it.
//
// The measures, in this order, as a table at the end and as Google Benchmark counters:
//   size          bytes per record received (summed over downloads) and per distinct record,
//                 the archive extrapolated per logger and per year (SQLite: the file and its
//                 -wal after a checkpoint; PostgreSQL: pg_total_relation_size of the archive's
//                 tables, and pg_database_size)
//   list          the newest 100 downloads (list --limit 100), every download streamed, and the
//                 peak memory the listing adds to the process
//   verify        verify() of the whole archive: seconds, records received per second
//   next day      one more day's downloads (L more); of them, one logger's memory downloaded
//                 again with 288 new records: what that one store adds to the archive
//   verify new    the archive's check of what was stored since its last checkpoint (a full
//                 verify stores one: ArchiveVerifyOptions::sinceCheckpoint)
//   store         a download of 16000 records new to the archive (a new logger's full memory):
//                 the time of each, and what the archive grows by per record
//   8 PCs         PostgreSQL only: 8 threads, each with its own connection as 8 PCs would have,
//                 storing downloads of 16000 records at once for a while: the median and the
//                 longest wait of one store
//
//   ./archive_site_bench --database=sqlite --loggers=20 --days=100
//   ./archive_site_bench --database=postgresql --loggers=20 --days=100   (PGSERVICEFILE's
//       service "velmo" as the server's superuser: a database and two roles of the run's own
//       are made there, as its owner sets a site up, and dropped at the end)
// Options (each also from the environment): --loggers=L (VELMO_SITE_LOGGERS), --days=D
// (VELMO_SITE_DAYS), --database=sqlite|postgresql (VELMO_SITE_DATABASE), --folder=DIR
// (VELMO_SITE_FOLDER: the SQLite archive and the program's files; a new temporary folder unless
// given), --seed=N, --stores=N (20), --pcs=N (8), --pcs-seconds=S (20), --summary=FILE (the
// figures as tab-separated lines: key, label, value, unit), --keep (leave the archive); the
// rest goes to Google Benchmark. Run once, without --benchmark_repetitions: each measure runs in
// its place once. Exits 1 when a store, a check or a measure failed.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "core/datetime.h"
#include "protocol/models.h"
#include "test_databases.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr std::uint32_t kInterval = 300;  // seconds between records
constexpr std::uint32_t kDay = 86400;
constexpr int kRecordsPerDay = static_cast<int>(kDay / kInterval);

// ---- the run's settings ---------------------------------------------------------------------

struct Options {
  int loggers = 200;
  int days = 500;
  bool postgresql = false;
  std::string folder;
  std::uint64_t seed = 1;
  int stores = 20;
  int pcs = 8;
  int pcsSeconds = 20;
  std::string summary;
  bool keep = false;
};

const char* environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool positiveNumber(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoll(text);
  return value > 0;
}

// Takes this program's options (from the environment first) out of argv; the rest is Google
// Benchmark's. "" when all were understood, else what was not.
std::string readOptions(int& argc, char** argv, Options& o) {
  std::vector<std::pair<std::string, std::string>> given;
  for (const auto& [option, variable] : {std::pair{"loggers", "VELMO_SITE_LOGGERS"},
                                         {"days", "VELMO_SITE_DAYS"},
                                         {"database", "VELMO_SITE_DATABASE"},
                                         {"folder", "VELMO_SITE_FOLDER"}})
    if (const char* value = environmentValue(variable)) given.emplace_back(option, value);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--benchmark_", 0) == 0 || arg.rfind("--", 0) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    const std::size_t equals = arg.find('=');
    given.emplace_back(arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2),
                       equals == std::string::npos ? "" : arg.substr(equals + 1));
  }
  argc = kept;
  for (const auto& [name, value] : given) {
    long long n = 0;
    const auto number = [&](int& into, long long most) {
      if (!positiveNumber(value, n) || n > most) return false;
      into = static_cast<int>(n);
      return true;
    };
    const auto text = [&](std::string& into) {
      into = value;
      return !value.empty();
    };
    bool ok = true;
    if (name == "loggers") {
      ok = number(o.loggers, 5000);
    } else if (name == "days") {
      ok = number(o.days, 20000);
    } else if (name == "stores") {
      ok = number(o.stores, 100000);
    } else if (name == "pcs") {
      ok = number(o.pcs, 64);
    } else if (name == "pcs-seconds") {
      ok = number(o.pcsSeconds, 3600);
    } else if (name == "seed") {
      ok = positiveNumber(value, n);
      o.seed = static_cast<std::uint64_t>(n);
    } else if (name == "database") {
      ok = value == "sqlite" || value == "postgresql";
      o.postgresql = value == "postgresql";
    } else if (name == "folder") {
      ok = text(o.folder);
    } else if (name == "summary") {
      ok = text(o.summary);
    } else if (name == "keep") {
      ok = value.empty();
      o.keep = true;
    } else {
      return "--" + name + ": no such option";
    }
    if (!ok) return "--" + name + "=" + value + ": not a value it takes";
  }
  return {};
}

// ---- the figures --------------------------------------------------------------------------

struct Figure {
  std::string key, label, value, unit;
};
std::vector<Figure>& figures() {
  static std::vector<Figure> all;
  return all;
}
// Numbers are written with "." whatever the locale: main sets LC_NUMERIC to "C".
std::string numberText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}
// Every figure in the table's order, with its label, "not run" until its measure notes it.
void listFigures(const Options& o) {
  const std::string pcs = std::to_string(o.pcs) + " PCs at once";
  const std::pair<const char*, std::string> all[] = {
      {"generation_s", "making the site (not a measure)"},
      {"archive_bytes", "archive size"},
      {"bytes_per_received", "bytes per record received"},
      {"bytes_per_distinct", "bytes per distinct record"},
      {"logger_year", "archive per logger per year (extrapolated)"},
      {"site_year", "archive of the site's loggers per year (extrapolated)"},
      {"database_bytes", "pg_database_size"},
      {"list_ms", "list, newest 100: median time"},
      {"list_all_ms", "list, every download streamed: median time"},
      {"list_memory", "list: peak memory growth"},
      {"verify_s", "full verify"},
      {"verify_rate", "full verify: records received per second"},
      {"day_store_ms", "next day's stores: mean time per store"},
      {"again_records", "memory downloaded again: records in it (288 new)"},
      {"again_growth", "memory downloaded again: archive growth of that store"},
      {"again_ms", "memory downloaded again: time of that store"},
      {"verify_new_ms", "verify of the next day (since the checkpoint)"},
      {"store_ms", "store of 16000 records: median"},
      {"store_max_ms", "store of 16000 records: longest"},
      {"store_bytes_per_record", "store of 16000 records: bytes per record"},
      {"pcs_stores", pcs + ": stores of 16000 records in " + std::to_string(o.pcsSeconds) + " s"},
      {"pcs_median_ms", pcs + ": median wait of one store"},
      {"pcs_longest_ms", pcs + ": longest wait of one store"},
      {"pcs_rate", pcs + ": stores per second, all PCs"},
  };
  for (const auto& [key, label] : all) figures().push_back({key, label, "not run", ""});
}
void note(const std::string& key, const std::string& value, const std::string& unit) {
  for (Figure& f : figures())
    if (f.key == key) {
      f.value = value;
      f.unit = unit;
      return;
    }
  figures().push_back({key, key, value, unit});
}
void note(const std::string& key, double value, int decimals, const std::string& unit) {
  note(key, numberText(value, decimals), unit);
}

std::atomic<bool> anyFailure{false};
void failed(benchmark::State& state, const std::string& why) {
  anyFailure = true;
  std::fprintf(stderr, "archive_site_bench: %s\n", why.c_str());
  state.SkipWithError(why.c_str());
}

// ---- memory of the process ----------------------------------------------------------------

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
  return -1;
}

// Starts the peak memory anew at what the process holds now: true when the kernel took it
// (else the peak since the start stays, and a growth below it is not seen).
bool resetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// ---- the loggers --------------------------------------------------------------------------

// A uuid's text from 128 bits of the site's seed.
std::string uuidOf(std::mt19937_64& random) {
  const std::uint64_t high = random(), low = random();
  char text[40];
  std::snprintf(
      text, sizeof text, "%08llx-%04llx-4%03llx-%04llx-%012llx", static_cast<unsigned long long>(high >> 32),
      static_cast<unsigned long long>((high >> 16) & 0xffff), static_cast<unsigned long long>(high & 0xfff),
      static_cast<unsigned long long>(0x8000 | (low >> 50)),
      static_cast<unsigned long long>(low & 0xffffffffffffULL));
  return text;
}

// A value in tenths walking slowly between two bounds, with a tenth or two of noise.
class Walk {
 public:
  Walk(int low, int high, int noise, int start) : low_(low), high_(high), noise_(noise), level_(start) {}
  int next(std::mt19937_64& random) {
    // A tenth up or down about once an hour.
    if (random() % 12 == 0) {
      const bool up = level_ <= low_ ? true : level_ >= high_ ? false : random() % 2 == 0;
      level_ += up ? 1 : -1;
    }
    const int noise = static_cast<int>(random() % static_cast<std::uint64_t>(2 * noise_ + 1)) - noise_;
    return std::clamp(level_ + noise, low_ - noise_, high_ + noise_);
  }

 private:
  int low_, high_, noise_, level_;
};

// A logger of the site: what its memory holds, recorded as time goes on.
class SimulatedLogger {
 public:
  SimulatedLogger(std::string id, int model, std::uint64_t seed, std::uint32_t firstClock)
      : model_(model),
        capacity_(channelCapacity(model)),
        random_(seed),
        temperature_(21, 79, 1, 30 + static_cast<int>(seed % 30)),
        humidity_(700, 950, 2, 780 + static_cast<int>(seed % 100)),
        next_(firstClock) {
    memory_.model = model;
    memory_.id = std::move(id);
    memory_.sampleRate = static_cast<std::int32_t>(kInterval);
    memory_.unit = 'C';
  }

  int model() const { return model_; }
  int held() const { return memory_.count(); }
  bool full() const { return held() >= capacity_; }
  // What the memory will hold at `clock`, without recording it.
  int heldAt(std::uint32_t clock) const {
    if (clock < next_) return held();
    return std::min(capacity_, held() + static_cast<int>((clock - next_) / kInterval) + 1);
  }

  // Records every 5 minutes up to `clock`, as far as the memory holds.
  void recordUntil(std::uint32_t clock) {
    while (next_ <= clock && !full()) {
      memory_.clocks.push_back(next_);
      const double t = temperatureNow();
      memory_.channels[0].push_back(t);
      if (loggerType(model_) == 1)
        memory_.channels[2].push_back(t > kAbsentChannel ? t : humidity_.next(random_) / 10.0);
      next_ += kInterval;
    }
  }
  // The memory emptied at `clock`; the first record follows one interval later.
  void restart(std::uint32_t clock) {
    memory_.clocks.clear();
    for (auto& channel : memory_.channels) channel.clear();
    next_ = clock + kInterval;
  }

  // The whole memory downloaded at `clock`, as newArchivedDownload makes it, on the site's day.
  ArchivedDownload download(std::uint32_t clock, std::mt19937_64& uuidRandom) const {
    RecordSet records = memory_;
    records.values = records.count() * loggerDataNum(model_);
    const std::uint32_t first = records.clocks.empty() ? next_ : records.clocks.front();
    const int count = records.count();
    ArchivedDownload d = newArchivedDownload(std::move(records), model_ == 3 ? "5304" : "5305", "", first,
                                             count, ArchiveOutcome::complete);
    d.uuid = uuidOf(uuidRandom);
    d.downloadedUtc = isoDateTime(clock) + "Z";
    d.utcOffsetSeconds = 0;
    return d;
  }

 private:
  // The value the next record holds: the room's temperature in °C, one decimal, or now and then
  // an error record's 10000 and code.
  double temperatureNow() {
    // A door left open about once a fortnight: the temperature climbs for 20 to 60 minutes,
    // then falls back.
    if (rise_ == 0 && excursion_ < 1 && random_() % (14 * kRecordsPerDay) == 0)
      rise_ = 4 + static_cast<int>(random_() % 9);
    if (rise_ > 0) {
      excursion_ += 6;
      --rise_;
    } else {
      excursion_ = excursion_ * 3 / 4;
    }
    const int tenths = temperature_.next(random_) + excursion_;
    // A rare error record: the logger's error code in place of the value.
    if (random_() % 40000 == 0) return kAbsentChannel + 1 + static_cast<double>(random_() % 2);
    return tenths / 10.0;
  }

  int model_;
  int capacity_;
  std::mt19937_64 random_;
  Walk temperature_, humidity_;
  int rise_ = 0, excursion_ = 0;
  std::uint32_t next_;  // the clock of the next record
  RecordSet memory_;
};

// ---- the site -----------------------------------------------------------------------------

// 2031-01-06 00:00:00, the site's first day, as the logger clock.
std::uint32_t siteStart() {
  std::uint32_t clock = 0;
  civil2CRtc(2031, 1, 6, 0, 0, 0, &clock);
  return clock;
}

class Site {
 public:
  explicit Site(Options options) : o_(std::move(options)), uuidRandom_(o_.seed * 7919 + 1) { makeLoggers(); }

  const Options& options() const { return o_; }
  ArchiveDb& db() { return *db_; }
  int daysStored() const { return day_; }
  long long downloads() const { return downloads_; }
  long long recordsReceived() const { return received_; }
  long long distinctRecords() const { return distinct_; }
  std::mt19937_64& uuidRandom() { return uuidRandom_; }

  // The run's folder, with the program's own files under home/ (before Qt starts: they are
  // found through XDG_DATA_HOME and XDG_CONFIG_HOME).
  bool prepareFolder(std::string& error) {
    if (o_.folder.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "velmo-site-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) {
        error = "no temporary folder";
        return false;
      }
      o_.folder = pattern;
      madeFolder_ = true;
    }
    sqlitePath_ = o_.folder + "/archive.sqlite";
    if (!o_.postgresql && std::filesystem::exists(sqlitePath_)) {
      error = sqlitePath_ + " is there already: name a folder without an archive";
      return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(o_.folder + "/home/data", ec);
    std::filesystem::create_directories(o_.folder + "/home/config", ec);
    if (ec) {
      error = o_.folder + ": " + ec.message();
      return false;
    }
    setenv("XDG_DATA_HOME", (o_.folder + "/home/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (o_.folder + "/home/config").c_str(), 1);
    return true;
  }
  // On PostgreSQL, a database of the run's own with its owner and writer roles, set up as a
  // site's owner sets the archive up.
  bool prepareDatabase(std::string& error) {
    if (!o_.postgresql) return true;
    if (!testPostgresqlConfigured()) {
      error = "no PostgreSQL server: PGSERVICEFILE is unset (scripts/bench-archive-site starts one)";
      return false;
    }
    database_.emplace();
    if (std::string why = database_->make(); !why.empty()) {
      error = why;
      return false;
    }
    return true;
  }

  std::unique_ptr<ArchiveDb> open(std::string& error) const {
    if (o_.postgresql) return ArchiveDb::openPostgresql(writerOptions(), database_->name(), error);
    return ArchiveDb::openSqlite(sqlitePath_, error);
  }
  // The connection of a PC storing into the site's server.
  std::string writerOptions() const { return "service=velmo;user=" + database_->writer(); }
  const std::string& databaseName() const { return database_->name(); }
  bool reopen(std::string& error) {
    db_.reset();
    db_ = open(error);
    return db_ != nullptr;
  }

  // Stores the site's D days, each logger's download in turn, on a connection that does not wait
  // for the disk; progress on standard error.
  bool generate(std::string& error) {
    db_ = open(error);
    if (!db_) return false;
    const char* fast = o_.postgresql ? "SET synchronous_commit TO off" : "PRAGMA synchronous=OFF";
    QSqlQuery query(QSqlDatabase::database(QString::fromStdString(db_->connectionName()), false));
    if (!query.exec(fast)) {
      error = std::string(fast) + ": refused";
      return false;
    }
    makeSimulatedLoggers();
    const Clock::time_point start = Clock::now();
    const int every = std::max(1, o_.days / 20);
    for (int d = 0; d < o_.days; ++d) {
      if (!storeDay(nullptr, error)) return false;
      if ((d + 1) % every == 0 || d + 1 == o_.days) {
        std::fprintf(stderr, "generated day %d of %d: %lld downloads, %lld records received, %.1f s\n", d + 1,
                     o_.days, downloads_, received_, secondsSince(start));
        // Filling the disk would harm more than this run.
        const std::filesystem::space_info space = std::filesystem::space(o_.folder);
        if (space.available < (std::uintmax_t{2} << 30)) {
          error = "less than 2 GiB left on the disk of " + o_.folder + ": stopped";
          return false;
        }
      }
    }
    generationSeconds_ = secondsSince(start);
    return reopen(error);
  }
  double generationSeconds() const { return generationSeconds_; }

  // The records the site's D days will store, received and distinct, from the schedule alone
  // (nothing stored).
  std::pair<long long, long long> plannedRecords() const {
    long long received = 0, distinct = 0;
    for (std::size_t l = 0; l < starts_.size(); ++l) {
      const int capacity = channelCapacity(starts_[l].model);
      std::uint32_t first = starts_[l].firstClock;
      int previous = 0;
      for (int d = 0; d < o_.days; ++d) {
        const std::uint32_t clock = downloadClock(d, static_cast<long long>(l));
        const int held = std::min(capacity, static_cast<int>((clock - first) / kInterval) + 1);
        received += held;
        distinct += held - previous;
        previous = held;
        if (held == capacity) {
          first = clock + kInterval;
          previous = 0;
        }
      }
    }
    return {received, distinct};
  }

  // One more day: each logger's download stored in turn. `around`, when given, is called with
  // the logger and the store to make, and makes it, measuring what it likes around it.
  using Around = std::function<bool(const SimulatedLogger&, const std::function<bool()>& store)>;
  bool storeDay(const Around& around, std::string& error) {
    for (std::size_t l = 0; l < loggers_.size(); ++l) {
      SimulatedLogger& logger = loggers_[l];
      const std::uint32_t clock = downloadClock(day_, static_cast<long long>(l));
      const int before = logger.held();
      logger.recordUntil(clock);
      ArchivedDownload d = logger.download(clock, uuidRandom_);
      const auto store = [&] { return db_->storeDownload(d, false, error); };
      if (!(around ? around(logger, store) : store())) {
        if (error.empty()) error = "a measure around a store failed";
        return false;
      }
      ++downloads_;
      received_ += d.recordsReceived;
      distinct_ += d.recordsReceived - before;
      // The download found the memory full: the user restarts the logger.
      if (logger.full()) logger.restart(clock);
    }
    ++day_;
    return true;
  }
  // The day's download clock of logger l: the site's morning round, 15 seconds apart.
  std::uint32_t downloadClock(int day, long long l) const {
    return siteStart() + static_cast<std::uint32_t>(day) * kDay + 7 * 3600 +
           static_cast<std::uint32_t>((l * 15) % 43200);
  }
  // The logger of the next day's round whose memory is downloaded again with 288 new records and
  // holds the most then (a model 3 logger not restarted in between); null when there is none.
  const SimulatedLogger* fullestTomorrow() const {
    const SimulatedLogger* best = nullptr;
    int most = 0;
    for (std::size_t l = 0; l < loggers_.size(); ++l) {
      const SimulatedLogger& logger = loggers_[l];
      const int tomorrow = logger.heldAt(downloadClock(day_, static_cast<long long>(l)));
      if (logger.model() == 3 && logger.held() > 0 && tomorrow == logger.held() + kRecordsPerDay &&
          tomorrow > most) {
        best = &logger;
        most = tomorrow;
      }
    }
    return best;
  }

  // The archive's bytes as it lies: SQLite's file and its -wal after a checkpoint; on the
  // server, the archive's tables with their indexes and TOAST (pg_total_relation_size), or with
  // `dataOnly` the data of those alone (their main forks), which the free space and visibility
  // maps that autovacuum makes in the meantime leave out.
  std::optional<long long> archiveBytes(std::string& error, bool dataOnly = false) {
    QSqlQuery query(QSqlDatabase::database(QString::fromStdString(db_->connectionName()), false));
    if (!o_.postgresql) {
      if (!query.exec("PRAGMA wal_checkpoint(TRUNCATE)") || !query.next() || query.value(0).toInt() != 0) {
        error = "the checkpoint of the SQLite archive did not complete";
        return std::nullopt;
      }
      long long bytes = 0;
      for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(sqlitePath_ + suffix, ec);
        if (!ec) bytes += static_cast<long long>(size);
      }
      return bytes;
    }
    const char* tables =
        "SELECT oid FROM pg_class WHERE relkind = 'r' AND relnamespace = current_schema()::regnamespace";
    const QString sql =
        dataOnly
            ? QString(
                  "SELECT COALESCE(SUM(pg_relation_size(r)), 0) FROM (%1 UNION ALL SELECT indexrelid FROM "
                  "pg_index WHERE indrelid IN (%1) UNION ALL SELECT reltoastrelid FROM pg_class WHERE oid "
                  "IN (%1) AND reltoastrelid <> 0) AS relations (r)")
                  .arg(tables)
            : QString("SELECT COALESCE(SUM(pg_total_relation_size(oid)), 0) FROM (%1) AS t").arg(tables);
    if (!query.exec(sql) || !query.next()) {
      error = "the server's sizes of the archive's tables cannot be read";
      return std::nullopt;
    }
    return query.value(0).toLongLong();
  }
  std::optional<long long> databaseBytes() {
    QSqlQuery query(QSqlDatabase::database(QString::fromStdString(db_->connectionName()), false));
    if (!query.exec("SELECT pg_database_size(current_database())") || !query.next()) return std::nullopt;
    return query.value(0).toLongLong();
  }

  // Closes the archive; drops the server's database and roles, removes what the run wrote,
  // unless told to keep it.
  void finish() {
    db_.reset();
    if (o_.keep) {
      std::fprintf(stderr, "kept: %s\n",
                   o_.postgresql ? ("database " + databaseName()).c_str() : sqlitePath_.c_str());
      return;
    }
    if (database_) {
      RawPostgresql admin;
      for (const std::string& sql :
           {"DROP DATABASE IF EXISTS " + database_->name() + " WITH (FORCE)",
            "DROP ROLE IF EXISTS " + database_->writer(), "DROP ROLE IF EXISTS " + database_->owner()})
        if (std::string why = admin.run(QString::fromStdString(sql)); !why.empty())
          std::fprintf(stderr, "%s: %s\n", sql.c_str(), why.c_str());
    }
    std::error_code ec;
    if (madeFolder_) {
      std::filesystem::remove_all(o_.folder, ec);
    } else {
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(sqlitePath_ + suffix, ec);
      std::filesystem::remove_all(o_.folder + "/home", ec);
    }
  }

 private:
  struct Start {
    int model;
    std::uint32_t firstClock;
    std::uint64_t seed;
  };
  // Four loggers in five are model 3, every fifth model 4; each was started some time before
  // the first day, its memory part full then.
  void makeLoggers() {
    std::mt19937_64 random(o_.seed);
    for (int l = 0; l < o_.loggers; ++l) {
      const int model = l % 5 == 4 ? 4 : 3;
      const auto heldOnFirstDay = 1 + random() % static_cast<std::uint64_t>(channelCapacity(model) - 1);
      const std::uint32_t first =
          downloadClock(0, l) - static_cast<std::uint32_t>(heldOnFirstDay - 1) * kInterval;
      starts_.push_back({model, first, random()});
    }
  }
  void makeSimulatedLoggers() {
    for (std::size_t l = 0; l < starts_.size(); ++l) {
      char id[32];
      std::snprintf(id, sizeof id, "CR%03zu", l + 1);
      loggers_.emplace_back(id, starts_[l].model, starts_[l].seed, starts_[l].firstClock);
    }
  }

  Options o_;
  std::mt19937_64 uuidRandom_;
  std::vector<Start> starts_;
  std::vector<SimulatedLogger> loggers_;
  std::optional<TestPostgresqlDatabase> database_;
  std::unique_ptr<ArchiveDb> db_;
  std::string sqlitePath_;
  bool madeFolder_ = false;
  int day_ = 0;
  long long downloads_ = 0, received_ = 0, distinct_ = 0;
  double generationSeconds_ = 0;
};

// ---- the measures -------------------------------------------------------------------------

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void measureSize(benchmark::State& state, Site& site) {
  std::string error;
  std::optional<long long> bytes;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    bytes = site.archiveBytes(error);
    state.SetIterationTime(secondsSince(start));
  }
  if (!bytes) return failed(state, error);
  const double perReceived = static_cast<double>(*bytes) / static_cast<double>(site.recordsReceived());
  const double perDistinct = static_cast<double>(*bytes) / static_cast<double>(site.distinctRecords());
  const double loggerYear = static_cast<double>(*bytes) / site.options().loggers / site.daysStored() * 365.0;
  state.counters["archive_bytes"] = static_cast<double>(*bytes);
  state.counters["bytes_per_record_received"] = perReceived;
  state.counters["bytes_per_distinct_record"] = perDistinct;
  state.counters["bytes_per_logger_year"] = loggerYear;
  note("archive_bytes", static_cast<double>(*bytes) / (1 << 20), 1, "MiB");
  note("bytes_per_received", perReceived, 2, "B");
  note("bytes_per_distinct", perDistinct, 2, "B");
  note("logger_year", loggerYear / (1 << 20), 2, "MiB");
  note("site_year", loggerYear * site.options().loggers / (1 << 30), 2, "GiB");
  if (site.options().postgresql)
    if (const std::optional<long long> database = site.databaseBytes())
      note("database_bytes", static_cast<double>(*database) / (1 << 20), 1, "MiB");
}

void measureList(benchmark::State& state, Site& site) {
  std::string error;
  const bool fromNow = resetPeakMemory();
  const long long rssBefore = statusKb("VmRSS");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long long maxBefore = usage.ru_maxrss;
  std::size_t listed = 0;
  std::vector<double> seconds, everySeconds;
  for (auto _ : state) {
    // The newest 100, as velmo-archive list --limit 100 reads them.
    ArchiveFilter newest;
    newest.newestFirst = true;
    newest.limit = 100;
    const Clock::time_point start = Clock::now();
    std::vector<ArchiveListEntry> kept = site.db().list(newest, error);
    benchmark::DoNotOptimize(kept.data());
    seconds.push_back(secondsSince(start));
    state.SetIterationTime(seconds.back());
    if (!error.empty() ||
        kept.size() != std::min<std::size_t>(100, static_cast<std::size_t>(site.downloads())))
      break;
    // Every download, streamed as velmo-archive list prints them: the memory stays flat.
    const Clock::time_point whole = Clock::now();
    listed = 0;
    newest.limit = 0;
    site.db().eachListed(
        newest,
        [&listed](const ArchiveListEntry& d) {
          benchmark::DoNotOptimize(d.number);
          ++listed;
          return true;
        },
        error);
    everySeconds.push_back(secondsSince(whole));
    if (!error.empty()) break;
  }
  if (!error.empty()) return failed(state, "list: " + error);
  if (listed != static_cast<std::size_t>(site.downloads()))
    return failed(state, "list gave " + std::to_string(listed) + " of " + std::to_string(site.downloads()) +
                             " downloads");
  getrusage(RUSAGE_SELF, &usage);
  // The peak since the reset less what the process held before; without the reset, the growth
  // of the peak since the process started (0 when it stayed below an earlier peak).
  const double growthMiB = fromNow ? static_cast<double>(statusKb("VmHWM") - rssBefore) / 1024.0
                                   : static_cast<double>(usage.ru_maxrss - maxBefore) / 1024.0;
  state.counters["peak_memory_growth_MiB"] = growthMiB;
  note("list_ms", median(seconds) * 1000, 1, "ms");
  note("list_all_ms", median(everySeconds) * 1000, 1, "ms");
  note("list_memory", growthMiB, 1, fromNow ? "MiB" : "MiB (ru_maxrss)");
}

void measureVerify(benchmark::State& state, Site& site) {
  std::string error;
  ArchiveCheck check;
  double seconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    // The verify stores a checkpoint: the verify of what is new after the next day starts there.
    ArchiveVerifyOptions options;
    options.checkpoint = true;
    check = site.db().verify(options, error);
    seconds = secondsSince(start);
    state.SetIterationTime(seconds);
  }
  if (!error.empty()) return failed(state, "verify: " + error);
  if (!check.ok)
    return failed(state, "verify: row " + std::to_string(check.brokenRow) + " of " + check.brokenTable +
                             ": " + check.what);
  const bool allWalked = check.rows >= site.downloads();
  if (!allWalked)
    return failed(state, "verify walked " + std::to_string(check.rows) + " rows of " +
                             std::to_string(site.downloads()));
  const double perSecond = static_cast<double>(site.recordsReceived()) / seconds;
  state.counters["records_per_second"] = perSecond;
  note("verify_s", seconds, 2, "s");
  note("verify_rate", perSecond / 1e6, 3, "M/s");
}

void measureNextDay(benchmark::State& state, Site& site) {
  std::string error;
  const SimulatedLogger* chosen = site.fullestTomorrow();
  if (chosen == nullptr) return failed(state, "no logger's memory is downloaded again tomorrow");
  std::optional<long long> growth;
  int chosenRecords = 0;
  double chosenSeconds = 0, othersSeconds = 0;
  for (auto _ : state) {
    const bool stored = site.storeDay(
        [&](const SimulatedLogger& logger, const std::function<bool()>& store) {
          if (&logger != chosen) {
            const Clock::time_point start = Clock::now();
            const bool ok = store();
            othersSeconds += secondsSince(start);
            return ok;
          }
          const std::optional<long long> before = site.archiveBytes(error, true);
          if (!before) return false;
          const Clock::time_point start = Clock::now();
          if (!store()) return false;
          chosenSeconds = secondsSince(start);
          const std::optional<long long> after = site.archiveBytes(error, true);
          if (!after) return false;
          growth = *after - *before;
          chosenRecords = logger.held();
          return true;
        },
        error);
    state.SetIterationTime(othersSeconds + chosenSeconds);
    if (!stored) return failed(state, "the next day's downloads: " + error);
  }
  const int loggers = site.options().loggers;
  state.counters["growth_bytes_288_new"] = static_cast<double>(*growth);
  state.counters["records_in_that_download"] = chosenRecords;
  note("day_store_ms", (othersSeconds + chosenSeconds) / loggers * 1000, 1, "ms");
  note("again_records", chosenRecords, 0, "");
  note("again_growth", static_cast<double>(*growth) / 1024, 1, "KiB");
  note("again_ms", chosenSeconds * 1000, 1, "ms");
}

void measureVerifyNew(benchmark::State& state, Site& site) {
  std::string error;
  ArchiveCheck check;
  double seconds = 0;
  for (auto _ : state) {
    ArchiveVerifyOptions options;
    options.sinceCheckpoint = true;
    const Clock::time_point start = Clock::now();
    check = site.db().verify(options, error);
    seconds = secondsSince(start);
    state.SetIterationTime(seconds);
  }
  if (!error.empty()) return failed(state, "verify since the checkpoint: " + error);
  if (!check.ok)
    return failed(state,
                  "verify since the checkpoint: row " + std::to_string(check.brokenRow) + ": " + check.what);
  if (check.rows < site.options().loggers)
    return failed(state, "verify since the checkpoint walked " + std::to_string(check.rows) +
                             " rows, not the " + std::to_string(site.options().loggers) + " new ones");
  state.counters["rows"] = static_cast<double>(check.rows);
  note("verify_new_ms", seconds * 1000, 1, "ms");
}

// A full memory of 16000 records of a logger new to the archive, downloaded at `clock`.
ArchivedDownload newFullDownload(const std::string& id, std::uint64_t seed, std::uint32_t clock,
                                 std::mt19937_64& uuidRandom) {
  SimulatedLogger logger(id, 3, seed, clock - static_cast<std::uint32_t>(channelCapacity(3) - 1) * kInterval);
  logger.recordUntil(clock);
  return logger.download(clock, uuidRandom);
}

std::uint32_t afterTheSite(const Site& site) {
  return siteStart() + static_cast<std::uint32_t>(site.daysStored() + 1) * kDay;
}

void measureStore(benchmark::State& state, Site& site) {
  std::string error;
  std::vector<double> seconds;
  int n = 0;
  // What a logger's full memory new to the archive (no block of it held yet) costs on the disk.
  const std::optional<long long> before = site.archiveBytes(error, true);
  if (!before) return failed(state, "the archive's size: " + error);
  for (auto _ : state) {
    char id[16];
    std::snprintf(id, sizeof id, "NEW%04d", ++n);
    ArchivedDownload d = newFullDownload(id, site.options().seed * 1000 + static_cast<std::uint64_t>(n),
                                         afterTheSite(site), site.uuidRandom());
    const Clock::time_point start = Clock::now();
    const bool stored = site.db().storeDownload(d, false, error);
    seconds.push_back(secondsSince(start));
    state.SetIterationTime(seconds.back());
    if (!stored) return failed(state, "store: " + error);
    if (d.recordsReceived != channelCapacity(3))
      return failed(state, "the download stored is not a full memory");
  }
  note("store_ms", median(seconds) * 1000, 1, "ms");
  note("store_max_ms", *std::max_element(seconds.begin(), seconds.end()) * 1000, 1, "ms");
  const std::optional<long long> after = site.archiveBytes(error, true);
  if (!after) return failed(state, "the archive's size: " + error);
  note("store_bytes_per_record", static_cast<double>(*after - *before) / (n * channelCapacity(3)), 2, "B");
}

void measurePcs(benchmark::State& state, Site& site) {
  const int pcs = site.options().pcs;
  std::vector<std::vector<double>> waits(static_cast<std::size_t>(pcs));
  std::vector<std::string> errors(static_cast<std::size_t>(pcs));
  double wall = 0;
  for (auto _ : state) {
    std::latch ready(pcs + 1);
    std::mutex making;  // the downloads are made one at a time (not what is timed)
    std::atomic<Clock::time_point> deadline{Clock::time_point::max()};
    std::vector<std::thread> threads;
    for (int k = 0; k < pcs; ++k)
      threads.emplace_back([&, k] {
        std::string& error = errors[static_cast<std::size_t>(k)];
        std::unique_ptr<ArchiveDb> db =
            ArchiveDb::openPostgresql(site.writerOptions(), site.databaseName(), error);
        ready.arrive_and_wait();
        if (!db) return;
        std::mt19937_64 uuidRandom(site.options().seed * 31 + static_cast<std::uint64_t>(k));
        // Bounded in time, and in count should the clock misbehave.
        for (int n = 1; n <= 100000 && Clock::now() < deadline.load(); ++n) {
          std::optional<ArchivedDownload> d;
          {
            std::lock_guard<std::mutex> lock(making);
            const std::string id = "PC" + std::to_string(k + 1) + "-" + std::to_string(n);
            d = newFullDownload(id, site.options().seed * 100000 + static_cast<std::uint64_t>(k * 10000 + n),
                                afterTheSite(site), uuidRandom);
            d->host = "pc-" + std::to_string(k + 1);
          }
          const Clock::time_point start = Clock::now();
          const bool stored = db->storeDownload(*d, false, error);
          if (!stored) return;
          waits[static_cast<std::size_t>(k)].push_back(secondsSince(start));
        }
      });
    const Clock::time_point start = Clock::now();
    deadline = start + std::chrono::seconds(site.options().pcsSeconds);
    ready.arrive_and_wait();
    for (std::thread& t : threads) t.join();
    wall = secondsSince(start);
    state.SetIterationTime(wall);
  }
  std::vector<double> all;
  for (const auto& w : waits) all.insert(all.end(), w.begin(), w.end());
  for (std::size_t k = 0; k < errors.size(); ++k)
    if (!errors[k].empty()) return failed(state, "PC " + std::to_string(k + 1) + ": " + errors[k]);
  if (all.empty()) return failed(state, "no store was made");
  const double longest = *std::max_element(all.begin(), all.end());
  state.counters["median_wait_ms"] = median(all) * 1000;
  state.counters["longest_wait_ms"] = longest * 1000;
  state.counters["stores"] = static_cast<double>(all.size());
  note("pcs_stores", static_cast<double>(all.size()), 0, "");
  note("pcs_median_ms", median(all) * 1000, 1, "ms");
  note("pcs_longest_ms", longest * 1000, 1, "ms");
  note("pcs_rate", static_cast<double>(all.size()) / wall, 2, "/s");
}

void printTable(const Options& o, long long received, long long distinct) {
  std::printf(
      "\narchive at a site's scale: %s, %d loggers x %d days (%lld downloads, %lld records received, "
      "%lld distinct)\n",
      o.postgresql ? "PostgreSQL" : "SQLite", o.loggers, o.days, static_cast<long long>(o.loggers) * o.days,
      received, distinct);
  std::size_t width = 0;
  for (const Figure& f : figures()) width = std::max(width, f.label.size());
  for (const Figure& f : figures())
    std::printf("  %-*s  %s%s%s\n", static_cast<int>(width), f.label.c_str(), f.value.c_str(),
                f.unit.empty() ? "" : " ", f.unit.c_str());
}

bool writeSummary(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const Figure& f : figures())
    out << f.key << '\t' << f.label << '\t' << f.value << '\t' << f.unit << '\n';
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::string why = readOptions(argc, argv, options); !why.empty()) {
    std::fprintf(stderr, "archive_site_bench: %s\n", why.c_str());
    return 2;
  }
  Site site(options);
  std::string error;
  if (!site.prepareFolder(error)) {
    std::fprintf(stderr, "archive_site_bench: %s\n", error.c_str());
    return 1;
  }
  QCoreApplication app(argc, argv);
  // Qt took the locale from the environment: the figures keep ".".
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    site.finish();
    return 2;
  }
  const Options& o = site.options();
  listFigures(o);
  const auto [plannedReceived, plannedDistinct] = site.plannedRecords();
  std::fprintf(
      stderr, "site: %s, %d loggers x %d days: %lld downloads, %lld records received, %lld distinct (%s)\n",
      o.postgresql ? "PostgreSQL" : "SQLite", o.loggers, o.days, static_cast<long long>(o.loggers) * o.days,
      plannedReceived, plannedDistinct, o.folder.c_str());
  if (!site.prepareDatabase(error) || !site.generate(error)) {
    std::fprintf(stderr, "archive_site_bench: making the site: %s\n", error.c_str());
    site.finish();
    return 1;
  }
  if (site.recordsReceived() != plannedReceived || site.distinctRecords() != plannedDistinct) {
    std::fprintf(stderr,
                 "archive_site_bench: the site stored %lld records (%lld distinct), its plan %lld (%lld)\n",
                 site.recordsReceived(), site.distinctRecords(), plannedReceived, plannedDistinct);
    site.finish();
    return 1;
  }
  note("generation_s", site.generationSeconds(), 1, "s");
  if (!o.postgresql)
    for (const char* key : {"database_bytes", "pcs_stores", "pcs_median_ms", "pcs_longest_ms", "pcs_rate"})
      note(key, "n/a (PostgreSQL only)", "");

  const auto add = [&](const char* name, void (*measure)(benchmark::State&, Site&), int iterations) {
    benchmark::RegisterBenchmark(name, [measure, &site](benchmark::State& state) { measure(state, site); })
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  };
  add("site/size", measureSize, 1);
  add("site/list_newest_100", measureList, 5);
  add("site/verify", measureVerify, 1);
  add("site/next_day", measureNextDay, 1);
  add("site/verify_since_checkpoint", measureVerifyNew, 1);
  add("site/store_16000", measureStore, o.stores);
  if (o.postgresql) add("site/pcs_store_16000", measurePcs, 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  printTable(o, plannedReceived, plannedDistinct);
  if (!o.summary.empty() && !writeSummary(o.summary)) {
    std::fprintf(stderr, "archive_site_bench: cannot write %s\n", o.summary.c_str());
    anyFailure = true;
  }
  site.finish();
  return anyFailure ? 1 : 0;
}
