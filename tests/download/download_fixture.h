// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The downloader run in this process against the logger simulator on a pseudo-terminal.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "download/download_options.h"
#include "download/download_run.h"
#include "files/data_files.h"
#include "model/device_table.h"
#include "model/model_state.h"
#include "model/records.h"
#include "support/logger_sim_process.h"
#include "support/program_folder.h"

// Records as a data file keeps them (one decimal).
struct StoredRecords {
  int model = 0;
  std::vector<std::uint32_t> times;
  std::vector<std::vector<long long>> tenths;  // per channel of the layout

  static StoredRecords take(const RecordsView& v) {
    StoredRecords r;
    r.model = v.model;
    const int type = loggerType(v.model);
    std::vector<const double*> channels = {v.tem};
    if (type == 2 || type == 3) channels.push_back(v.tem2);
    if (type == 1 || type == 3) channels.push_back(v.rh);
    r.tenths.resize(channels.size());
    for (int i = 0; i < v.count; ++i) {
      r.times.push_back(v.clocks[i]);
      for (std::size_t c = 0; c < channels.size(); ++c)
        r.tenths[c].push_back(channels[c] != nullptr ? std::llround(channels[c][i] * 10) : -1);
    }
    return r;
  }
  bool operator==(const StoredRecords&) const = default;
};

// Loads a data file the way the monitor does, into its emptied record store; the records it
// holds then, or nothing when the file did not load.
inline std::optional<StoredRecords> loadInMonitor(const std::string& path) {
  startRecordStore();
  loggedData.loggedLength = 0;
  currDeviceId = 1;
  if (readDataFile(path) != 0) return std::nullopt;
  return StoredRecords::take(storedRecords());
}

class DownloadTest : public ::testing::Test {
 protected:
  void TearDown() override { sim.stop(); }

  // Starts the simulator at 115200 baud (the downloader's line speed does not pace a
  // pseudo-terminal).
  void startSimulator(std::vector<std::string> args) {
    if (!LoggerSimProcess::available()) GTEST_SKIP() << "velmo-logger-sim is not built";
    link = folder.file("logger");
    args.insert(args.end(), {"--baud", "115200"});
    ASSERT_TRUE(sim.start(link, std::move(args), folder.file("sim.log")));
  }

  // Runs the downloader with the command line `args` after "--port <the simulator>".
  DownloadReport download(std::vector<std::string> args) {
    args.insert(args.begin(), {"--port", link});
    const ParsedDownloadOptions parsed = parseDownloadOptions(args);
    EXPECT_EQ(parsed.error, "");
    err.str("");
    out.str("");
    return runDownload(parsed.options, err, out);
  }

  // The command lines the simulator received, in order.
  std::vector<std::string> commandsSeen() const { return sim.commandsReceived(); }

  ProgramFolder folder;
  LoggerSimProcess sim;
  std::string link;
  std::ostringstream err;
  std::ostringstream out;
};
