// SPDX-License-Identifier: GPL-3.0-or-later
// How long a full-memory download takes against the simulated logger, compared with the
// time its bytes need on the wire. Run on demand:
//   download_time [baud] [model] [records]     (defaults 115200 5356 8000)
// It prints the measured time, the wire time of the record bytes, the handshake and the
// end-of-download detection, and the ratio the download reaches.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "model/link_core.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

// Runs the real monitor and a spawned simulator process in one temporary folder, joined by the
// path the simulator creates as its link. The values file is written first, since it feeds the
// simulator and gives the byte count behind the wire time. The two ini files can name the link
// only once it exists, and they must be in place before the monitor starts. From then on
// everything advances through event processing in this one thread, so each wait has to pump
// events. Each setup failure returns its own exit code from 2 to 6.
extern char** environ;

namespace {

using Steady = std::chrono::steady_clock;

double secondsSince(Steady::time_point t) { return std::chrono::duration<double>(Steady::now() - t).count(); }

// Tests the condition before the clock, so a condition that already holds succeeds even with a
// limit of zero. Events are processed between tests because the timer that drives the link runs
// from them; a plain sleep would stall the download being measured.
template <class Done>
bool waitFor(Done done, double seconds) {
  const auto start = Steady::now();
  while (!done()) {
    if (secondsSince(start) > seconds) return false;
    ProcessSystemEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a platform already set in the environment, so the run can also be watched on
  // a real display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const long baud = argc > 1 ? std::atol(argv[1]) : 115200;
  const std::string model = argc > 2 ? argv[2] : "5356";
  const int records = argc > 3 ? std::atoi(argv[3]) : 8000;
  // A count of 1 hands over the program name alone and keeps the benchmark's own arguments out of
  // the interface's start-up.
  int qtArgc = 1;
  if (InitUserInterface(qtArgc, argv) < 0) return 2;

  const std::string programDir = GetProjectDir();
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/velmo-download-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  for (const char* name : {"local.ini", "English.lng", "Halvern logo.bmp", "DataLogger.html"})
    std::filesystem::copy_file(MakePathname(programDir, name), MakePathname(folder, name));
  SetProjectDirOverride(folder);
  SetDialogProvider(std::make_shared<ScriptedDialogs>());

  // Known record lines, so that the bytes on the wire are known exactly.
  const bool threeValues = model == "5359" || model == "5367" || model == "53250" || model == "53303";
  std::ofstream values(folder + "/values.txt");
  long long bytes = 0;
  for (int i = 0; i < records; ++i) {
    const std::string line = threeValues ? "215 180 456" : "215 180";
    values << line << "\n";
    // Counts the line as sent, with "d " and a carriage return: "d 215 180\r" is 10 bytes, so 8000
    // records make 80000.
    bytes += static_cast<long long>(std::string("d " + line + "\r").size());
  }
  values.close();

  const std::string link = folder + "/logger";
  const std::string sim = MakePathname(programDir, "velmo-logger-sim");
  std::vector<std::string> args = {sim,
                                   "--link",
                                   link,
                                   "--model",
                                   model,
                                   "--values",
                                   folder + "/values.txt",
                                   "--baud",
                                   std::to_string(baud),
                                   "--quiet"};
  std::vector<char*> argvSim;
  // These pointers refer into the strings of args, which must stay unchanged until the spawn.
  for (std::string& a : args) argvSim.push_back(a.data());
  argvSim.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, sim.c_str(), nullptr, nullptr, argvSim.data(), environ) != 0) return 3;
  if (!waitFor([&] { return std::filesystem::exists(link); }, 5)) return 4;
  std::ofstream(folder + "/VelmoPorts.ini") << "[Ports]\r\nCOM2 = " << link << "\r\n";
  std::ofstream(folder + "/Velmo.ini") << "[State 1]\r\nC3 = 2\r\nC4 = " << baud << "\r\n";

  if (startMonitor() < 0) return 5;
  DisplayPanel(idMonitor);  // the 100 ms timer runs from here
  if (!waitFor([] { return monitorLink.handshake().complete(); }, 10)) return 6;

  const auto start = Steady::now();
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  const bool done = waitFor([] { return !monitorLink.downloading(); }, 3600);
  const double elapsed = secondsSince(start);

  // Ten bits per byte, counting start and stop bits: 80000 bytes at 115200 baud take about 6.94 s.
  const double wire = static_cast<double>(bytes) * 10.0 / static_cast<double>(baud);
  const double endDetection = 15 * 0.1;
  const double handshake = 0.6;  // "I", "M", "t" and "D", one tick each plus their replies
  std::printf("baud %ld, model %s, %d records (%lld bytes): %s\n", baud, model.c_str(),
              loggedData.loggedLength, bytes, done ? "complete" : "did not finish");
  std::printf("download %.2f s; wire %.2f s + handshake %.1f s + end detection %.1f s = %.2f s\n", elapsed,
              wire, handshake, endDetection, wire + handshake + endDetection);
  std::printf("(download - handshake - end detection) / wire = %.4f (target <= 1.02)\n",
              (elapsed - handshake - endDetection) / wire);

  // Covers this process only, not the simulator; Linux gives ru_maxrss in kilobytes.
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory after the download: %.1f MB (target <= 80 MB)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);

  shutDownMonitor();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(folder);
  return done && loggedData.loggedLength == records ? 0 : 1;
}
