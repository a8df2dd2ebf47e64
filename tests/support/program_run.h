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

// Runs `args` (the program first, found on PATH when it has no '/') to its end in `folder`,
// its output in files there; `env` replaces the environment when given.
inline ProgramRun runProgram(std::vector<std::string> args, const std::string& folder,
                             const std::vector<std::string>* env = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env != nullptr ? *env : std::vector<std::string>{};
  std::vector<char*> envp;
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string outPath = folder + "/program-out.txt";
  const std::string errPath = folder + "/program-err.txt";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ProgramRun r;
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), env != nullptr ? envp.data() : environ) ==
      0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  r.out = readWhole(outPath);
  r.err = readWhole(errPath);
  return r;
}
