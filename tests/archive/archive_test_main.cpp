// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's tests, and the child processes some of them start: this same program with a
// first argument naming what the child does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive_fixture.h"

namespace {

// Opens (and so migrates) the archive at argv[2]; 0 when it opened.
int migrateChild(const char* path) {
  std::string error;
  auto db = ArchiveDb::openSqlite(path, error);
  if (!db) std::fprintf(stderr, "%s\n", error.c_str());
  return db ? 0 : 1;
}

// Stores downloads of various sizes into the archive at `path` for ever, telling on standard
// output before each store begins ("begin N") and after it was committed ("stored UUID").
int storeChild(const char* path, unsigned seed) {
  std::string error;
  auto db = ArchiveDb::openSqlite(path, error);
  if (!db) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  for (unsigned n = 0;; ++n) {
    ArchivedDownload d =
        sampleDownload(static_cast<int>(200 + (seed * 7919u + n * 104729u) % 3000u), seed + n);
    std::printf("begin %u\n", n);
    std::fflush(stdout);
    if (!db->storeDownload(d, false, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("stored %s\n", d.uuid.c_str());
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 3 && std::strcmp(argv[1], "--migrate-child") == 0) return migrateChild(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "--store-child") == 0)
    return storeChild(argv[2], static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
