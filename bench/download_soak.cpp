// SPDX-License-Identifier: GPL-3.0-or-later
// A soak run of the downloader: many downloads in a row against the simulated logger, each
// with a random fault (seeded, so a run can be repeated). Run on demand:
//   download_soak [runs] [seed]     (defaults 100 and 1)
// Per run it prints the fault, the exit status, and the records announced, received and
// written; it checks that every received record is in the written file with its time and
// values (read back with the monitor's loader), and prints the memory at the start and end.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "download/download_run.h"
#include "files/data_files.h"
#include "model/device_table.h"
#include "model/model_state.h"
#include "model/records.h"
#include "platform/console/console.h"
#include "platform/paths/paths.h"

extern char** environ;

namespace {

struct Fault {
  std::vector<std::string> args;
  int maxRecords;  // lines in two parts come slowly: few records then
};

// The fault of a run, with its random parameter.
Fault pickFault(std::mt19937& rng, int records) {
  std::uniform_int_distribution<int> part(1, std::max(1, records - 1));
  switch (std::uniform_int_distribution<int>(0, 11)(rng)) {
    case 0: return {{}, 0};
    case 1: return {{"--fault", "garbled"}, 0};
    case 2: return {{"--fault", "crlf"}, 0};
    case 3: return {{"--fault", "partial"}, 4};
    case 4: return {{"--fault", "unsolicited"}, 0};
    case 5: return {{"--fault", "extra-records", std::to_string(part(rng))}, 0};
    case 6: return {{"--fault", "stop-early", std::to_string(part(rng))}, 0};
    case 7: return {{"--fault", "late-stop", std::to_string(part(rng))}, 0};
    case 8: return {{"--fault", "unplug-after", std::to_string(part(rng))}, 0};
    case 9: return {{"--error-every", std::to_string(part(rng))}, 0};
    case 10: return {{"--fault", "memory-junk"}, 0};
    default: return {{"--fault", "no-answer"}, 0};
  }
}

struct Snapshot {
  std::vector<std::uint32_t> times;
  std::vector<long long> tenths;  // every channel of every record, one decimal as in the file

  static Snapshot take(const RecordsView& d) {
    Snapshot s;
    const int type = loggerType(d.model);
    for (int i = 0; i < d.count; ++i) {
      s.times.push_back(d.clocks[i]);
      s.tenths.push_back(std::llround(d.tem[i] * 10));
      if (type == 2 || type == 3) s.tenths.push_back(std::llround(d.tem2[i] * 10));
      if (type == 1 || type == 3) s.tenths.push_back(std::llround(d.rh[i] * 10));
    }
    return s;
  }
};

pid_t startSimulator(const std::string& sim, const std::string& link, std::vector<std::string> args) {
  args.insert(args.begin(), {sim, "--link", link, "--quiet"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, sim.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  for (int i = 0; i < 500 && !std::filesystem::exists(link); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return pid;
}

void stopSimulator(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1u;
  int appArgc = 1;
  InitConsoleApplication(appArgc, argv);
  const std::string sim = MakePathname(GetProjectDir(), "velmo-logger-sim");
  char pattern[] = "/tmp/velmo-soak-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 3;
  const std::string folder = pattern;
  const std::string link = folder + "/logger";
  const std::string out = folder + "/out.txt";

  const char* models[] = {"53071", "5341", "5305", "53265", "5356", "5359", "53250"};
  std::mt19937 rng(seed);
  const long memoryAtStart = ResidentMemoryKb();
  long memoryAfterFirst = -1;
  int missing = 0;
  int counts[7] = {};
  std::printf("run  model  fault                   exit  announced  received  written\n");
  for (int run = 1; run <= runs; ++run) {
    const std::string model = models[std::uniform_int_distribution<int>(0, 6)(rng)];
    int records = std::uniform_int_distribution<int>(20, 400)(rng);
    const Fault fault = pickFault(rng, records);
    if (fault.maxRecords > 0) records = std::min(records, fault.maxRecords);
    std::vector<std::string> args = {"--model", model,   "--records", std::to_string(records),
                                     "--baud",  "115200"};
    args.insert(args.end(), fault.args.begin(), fault.args.end());
    std::filesystem::remove(out);
    const pid_t pid = startSimulator(sim, link, args);
    DownloadOptions options;
    options.devicePath = link;
    options.portText = link;
    options.outPath = out;
    options.quiet = true;
    std::ostringstream ignored;
    const DownloadReport report = runDownload(options, ignored, ignored);
    stopSimulator(pid);

    // Every received record is in the file, with its time and values.
    const Snapshot received = Snapshot::take(report.records.view());
    int written = 0;
    bool same = true;
    if (!report.outPath.empty()) {
      // Loaded the way the monitor loads a file, into its emptied record store.
      startRecordStore();
      loggedData.loggedLength = 0;
      same = readDataFile(report.outPath) == 0;
      const Snapshot loaded = Snapshot::take(storedRecords());
      same = same && loaded.times == received.times && loaded.tenths == received.tenths;
      written = loggedData.loggedLength;
    }
    const bool fileExpected = report.facts.recordsAsked && report.exit != DownloadExit::writeFailed;
    if (fileExpected && (!same || written != report.facts.received)) ++missing;
    ++counts[static_cast<int>(report.exit)];
    std::string faultText;
    for (const std::string& a : fault.args) {
      if (a == "--fault") continue;
      faultText += (faultText.empty() ? "" : " ") + (a.rfind("--", 0) == 0 ? a.substr(2) : a);
    }
    std::printf("%3d  %-5s  %-22s  %4d  %9d  %8d  %7d%s\n", run, model.c_str(),
                faultText.empty() ? "none" : faultText.c_str(), static_cast<int>(report.exit),
                report.facts.expected, report.facts.received, written,
                fileExpected && !same ? "  RECORDS DIFFER" : "");
    std::fflush(stdout);
    if (run == 1) memoryAfterFirst = ResidentMemoryKb();
  }
  const long memoryAtEnd = ResidentMemoryKb();
  std::filesystem::remove_all(folder);
  std::printf("\nexit statuses: ");
  for (int i = 0; i < 7; ++i) std::printf("%d: %d  ", i, counts[i]);
  std::printf("\nruns whose file lacks a received record: %d\n", missing);
  std::printf("resident memory: %ld kB at the start, %ld kB after the first run, %ld kB at the end\n",
              memoryAtStart, memoryAfterFirst, memoryAtEnd);
  return missing == 0 ? 0 : 1;
}
