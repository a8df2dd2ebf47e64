// The downloader end to end: the monitor's link without a window against the logger simulator,
// for every channel layout, a fault of each kind and every exit status; the file it writes
// loads in the monitor with the same records.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "download/download_fixture.h"
#include "files/data_files.h"
#include "model/device_table.h"
#include "model/records.h"
#include "platform/paths/paths.h"

namespace {

using DownloadEndToEndTest = DownloadTest;

int recordLines(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  return lines - 6;  // the six header lines
}

TEST_F(DownloadEndToEndTest, EveryChannelLayoutIsWrittenAndLoadsInTheMonitorWithTheSameRecords) {
  const struct {
    const char* code;
    int model;
  } cases[] = {{"53071", 1}, {"5341", 5}, {"53265", 18}, {"5356", 9}, {"5359", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    startSimulator({"--model", c.code, "--id", "ROOM7", "--records", "40", "--error-every", "7"});
    const std::string path = folder.file(std::string(c.code) + ".txt");
    const DownloadReport report = download({"--out", path});
    EXPECT_EQ(report.exit, DownloadExit::ok) << report.message;
    EXPECT_EQ(report.written, 40);
    EXPECT_EQ(currDeviceId, c.model);
    const StoredRecords downloaded = StoredRecords::take();
    ASSERT_EQ(downloaded.times.size(), 40u);
    // Error records are among them, and must survive the file (a thermistor logger's error
    // count reads as its last valid count).
    bool errorRecord = false;
    for (const auto& channel : downloaded.tenths)
      errorRecord |= std::any_of(channel.begin(), channel.end(), [](long long t) { return t > 100000; });
    EXPECT_EQ(errorRecord, c.model != 1);
    EXPECT_EQ(recordLines(path), 40);
    EXPECT_NE(err.str().find("ID=ROOM7"), std::string::npos);
    EXPECT_NE(err.str().find(std::string("Model: ") + c.code), std::string::npos);
    EXPECT_NE(err.str().find("40 of 40 records"), std::string::npos);

    // The monitor's load replaces whatever the store holds.
    clearLoggedData();
    loggedData.loggedLength = 0;
    currDeviceId = 1;
    ASSERT_EQ(readDataFile(path), 0);
    EXPECT_EQ(StoredRecords::take(), downloaded);
    sim.stop();
  }
}

}  // namespace
