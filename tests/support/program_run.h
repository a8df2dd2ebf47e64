// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program to its end and keeps what it wrote to standard output and error.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
  int status = -1;  // its exit status, 128 + the signal that ended it, or -1 when it did not start
  std::string out;
  std::string err;
};

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program started and not yet waited for.
struct StartedProgram {
  pid_t pid = -1;
  std::string outPath;
  std::string errPath;
};

// Starts `args` (the program first, found on PATH when it has no '/') in `folder`, its output
// in files there named after `name`; `env` replaces the environment when given.
inline StartedProgram startProgram(std::vector<std::string> args, const std::string& folder,
                                   const std::vector<std::string>* env = nullptr,
                                   const std::string& name = "program") {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env != nullptr ? *env : std::vector<std::string>{};
  std::vector<char*> envp;
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  StartedProgram started;
  started.outPath = folder + "/" + name + "-out.txt";
  started.errPath = folder + "/" + name + "-err.txt";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
  posix_spawn_file_actions_addopen(&files, 1, started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawnp(&started.pid, argv[0], &files, nullptr, argv.data(),
                   env != nullptr ? envp.data() : environ) != 0)
    started.pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return started;
}

// Waits for the program to end: its exit status (or 128 + the signal that ended it) and output.
inline ProgramRun finishProgram(const StartedProgram& started) {
  ProgramRun r;
  if (started.pid > 0) {
    int status = 0;
    waitpid(started.pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  r.out = readWhole(started.outPath);
  r.err = readWhole(started.errPath);
  return r;
}

// Runs `args` to its end in `folder` (as startProgram).
inline ProgramRun runProgram(std::vector<std::string> args, const std::string& folder,
                             const std::vector<std::string>* env = nullptr) {
  return finishProgram(startProgram(std::move(args), folder, env));
}
