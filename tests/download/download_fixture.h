#pragma once
// The downloader run in this process against the logger simulator on a pseudo-terminal.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "download/download_options.h"
#include "download/download_run.h"
#include "files/data_files.h"
#include "model/device_table.h"
#include "model/records.h"
#include "support/logger_sim_process.h"
#include "support/program_folder.h"

// The records of the store, as a data file keeps them (one decimal).
struct StoredRecords {
  int model = 0;
  std::vector<std::uint32_t> times;
  std::vector<std::vector<long long>> tenths;  // per channel of the layout

  static StoredRecords take() {
    StoredRecords r;
    r.model = currDeviceId;
    const LoggedData& d = loggedData;
    const int type = loggerType(currDeviceId);
    std::vector<const double*> channels = {d.vTemPtr};
    if (type == 2 || type == 3) channels.push_back(d.vTem2Ptr);
    if (type == 1 || type == 3) channels.push_back(d.vRhPtr);
    r.tenths.resize(channels.size());
    for (int i = 0; i < d.loggedLength; ++i) {
      r.times.push_back(d.rtcPtr[i]);
      for (std::size_t c = 0; c < channels.size(); ++c)
        r.tenths[c].push_back(std::llround(channels[c][i] * 10));
    }
    return r;
  }
  bool operator==(const StoredRecords&) const = default;
};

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
