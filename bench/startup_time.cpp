// SPDX-License-Identifier: GPL-3.0-or-later
// How long the monitor takes from process start to its main window shown and the first
// timer tick, with its port saved as COM2 (mapped to a pseudo-terminal, so no search runs).
// Run on demand:  startup_time [runs]   (default 15); prints every run and the median.

#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "link/link.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

extern char** environ;

namespace {

int reportFd = -1;

// The real tick runs first; the first one tells the parent and ends the run.
int firstTick(int panel, int control, int event, void* data, int d1, int d2) {
  static bool told = false;
  const int r = timeTickCallBack(panel, control, event, data, d1, d2);
  if (!told && event == EVENT_TIMER_TICK) {
    told = true;
    const char byte = 'T';
    if (write(reportFd, &byte, 1) != 1) std::perror("write");
    QuitUserInterface(0);
  }
  return r;
}

// The child: the program's own start-up in the prepared folder, up to the first tick.
int runChild(int argc, char** argv, const std::string& folder) {
  reportFd = std::atoi(argv[3]);
  SetProjectDirOverride(folder);
  SetDialogProvider(std::make_shared<ScriptedDialogs>());
  if (InitUserInterface(argc, argv) < 0) return 2;
  if (startMonitor() < 0) return 3;
  RegisterCallback("timeTickCallBack", firstTick);
  runMonitor();
  shutDownMonitor();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv, argv[2]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

  const std::string programDir = std::filesystem::canonical("/proc/self/exe").parent_path();
  char pattern[] = "/tmp/velmo-startup-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  for (const char* name : {"local.ini", "English.lng", "Halvern logo.bmp", "DataLogger.html"})
    std::filesystem::copy_file(programDir + "/" + name, folder + "/" + name);
  int master = -1, slave = -1;
  char slaveName[256] = {};
  if (openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) return 4;
  std::ofstream(folder + "/VelmoPorts.ini") << "[Ports]\r\nCOM2 = " << slaveName << "\r\n";
  std::ofstream(folder + "/Velmo.ini") << "[State 1]\r\nC3 = 2\r\nC4 = 9600\r\n";

  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 5;
    std::string self = programDir + "/startup_time";
    std::string fd = std::to_string(pipeFds[1]);
    std::vector<char*> args = {self.data(), const_cast<char*>("--child"), const_cast<char*>(folder.c_str()),
                               fd.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), environ) != 0) return 6;
    close(pipeFds[1]);
    char byte = 0;
    const bool ticked = read(pipeFds[0], &byte, 1) == 1;
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);
    if (!ticked) return 7;
    ms.push_back(elapsed);
    std::printf("run %2d: %.1f ms\n", run + 1, elapsed);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("start-up to the first tick: median %.1f ms over %d runs (target <= 300 ms)\n",
              ms[ms.size() / 2], runs);
  close(master);
  close(slave);
  std::filesystem::remove_all(folder);
  return 0;
}
