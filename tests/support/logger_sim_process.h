// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger simulator program, started on a pseudo-terminal linked at a path and stopped
// when the test ends, and the command lines its log says it received.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"

extern char** environ;

class LoggerSimProcess {
 public:
  static const char* program() {
#ifdef VELMO_LOGGER_SIM_PROGRAM
    return VELMO_LOGGER_SIM_PROGRAM;
#else
    return "";
#endif
  }
  static bool available() { return program()[0] != '\0' && access(program(), X_OK) == 0; }

  // Starts the simulator and waits until its link exists; false when it did not come up. The
  // simulator's clock starts from this process's clock (the test's), unless `args` set it.
  bool start(const std::string& link, std::vector<std::string> args, const std::string& log) {
    link_ = link;
    log_ = log;
    if (std::find(args.begin(), args.end(), "--now") == args.end()) {
      const LocalTime t = Clock().now();
      if (t.year >= 2000 && t.year <= 2099) {
        char now[32];
        std::snprintf(now, sizeof now, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        args.insert(args.begin(), {"--now", now});
      }
    }
    args.insert(args.begin(), {program(), "--link", link});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int r = posix_spawn(&pid_, program(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (r != 0) return false;
    // However long a busy machine takes to start it, within reason.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(link)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it gave up
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  ~LoggerSimProcess() { stop(); }

  // The command lines the simulator received, in order: its log marks each with "<- ".
  std::vector<std::string> commandsReceived() const {
    std::ifstream log(log_);
    std::vector<std::string> seen;
    std::string line;
    while (std::getline(log, line)) {
      const std::size_t at = line.find("<- ");
      if (at != std::string::npos) seen.push_back(line.substr(at + 3));
    }
    return seen;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  std::string link_;
  std::string log_;
};
