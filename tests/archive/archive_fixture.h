// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An archive of its own for a test: a temporary folder, downloads made from a seed, and a look
// at the database past the archive's own code (as someone with the file in hand would).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "archive/archive.h"
#include "protocol/models.h"
#include "support/test_databases.h"

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-archive-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// A download of `count` records of model `model` (10: two temperatures and humidity), its
// values from `seed`; every 37th record is an error record.
inline ArchivedDownload sampleDownload(int count, unsigned seed, const std::string& id = "ROOM7",
                                       int model = 10) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> tenths(-300, 600);
  RecordSet r;
  r.model = model;
  r.id = id;
  r.sampleRate = 60;
  r.unit = 'C';
  const int type = loggerType(model);
  const bool present[3] = {true, type == 2 || type == 3, type == 1 || type == 3};
  int channels = 0;
  for (bool p : present) channels += p ? 1 : 0;
  r.values = count * channels;
  const std::uint32_t first = 820000000u + seed % 1000u * 60u;
  for (int i = 0; i < count; ++i) {
    r.clocks.push_back(first + static_cast<std::uint32_t>(i) * 60u);
    for (int c = 0; c < 3; ++c)
      if (present[c]) r.channels[c].push_back(i % 37 == 36 ? 10000.0 + c + 2 : tenths(random) / 10.0);
  }
  ArchivedDownload d = newArchivedDownload(std::move(r), model == 10 ? "5359V2.1" : "5304", "2.1", first,
                                           count, ArchiveOutcome::complete);
  return d;
}

// The records of two downloads are the same, value for value.
inline void expectSameRecords(const RecordSet& a, const RecordSet& b) {
  EXPECT_EQ(a.model, b.model);
  EXPECT_EQ(a.sampleRate, b.sampleRate);
  EXPECT_EQ(a.unit, b.unit);
  EXPECT_EQ(a.values, b.values);
  EXPECT_EQ(a.clocks, b.clocks);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(a.channels[c], b.channels[c]) << "channel " << c;
}
