// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator program itself, on a real pseudo-terminal, as the monitor meets it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Starts the simulator as a separate process and talks to it through the terminal device behind
// its link. A test calls start, then openLink, which waits for the link to appear, and only then
// send and receive, which share the open descriptor. At the end exitStatus collects the process,
// and the link and the log file show what it left behind. Unlike tests on a virtual clock, these
// run in real time, so each wait has a deadline.
extern char** environ;

namespace {

#ifdef VELMO_LOGGER_SIM_PROGRAM
constexpr const char* kProgram = VELMO_LOGGER_SIM_PROGRAM;
#else
// Without a configured path the empty string makes SetUp skip the tests instead of failing them.
constexpr const char* kProgram = "";
#endif

using Clock = std::chrono::steady_clock;

class SimProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kProgram[0] == '\0' || access(kProgram, X_OK) != 0) GTEST_SKIP() << "velmo-logger-sim is not built";
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-sim-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    link = folder + "/logger";
  }
  // This also runs after a skip or a failed SetUp, so each resource is released only if it was
  // acquired. A process still running is killed and then waited for, so that no zombie remains.
  void TearDown() override {
    if (fd >= 0) close(fd);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  void start(std::vector<std::string> args) {
    args.insert(args.begin(), {kProgram, "--link", link});
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and stay
    // unchanged until posix_spawn returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = folder + "/sim.log";
    // Descriptor 2 of the child goes to a file, from which log reads the program's messages.
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&pid, kProgram, &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
  }

  // Opens the linked device as a serial program does: raw, no echo, no CR translation.
  bool openLink() {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      // The program needs a moment to create its link, so a failed open is tried again every 20
      // ms. O_NOCTTY keeps the device from becoming the controlling terminal of the test.
      fd = open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (fd >= 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (fd < 0) return false;
    termios t{};
    tcgetattr(fd, &t);
    // With CR translation left on, CR would arrive as a newline and receive would never count a
    // line.
    cfmakeraw(&t);
    return tcsetattr(fd, TCSANOW, &t) == 0;
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // Reads until `lines` CRs have come, the far end hangs up, or the time is over.
  std::string receive(int lines, int timeoutMs, bool* hungUp = nullptr) {
    std::string out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // One read may bring more than was asked for, so the result can hold more than `lines` lines.
    // The poll of at most 50 ms lets the deadline be checked regularly.
    while (std::count(out.begin(), out.end(), '\r') < lines && Clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        if (hungUp) *hungUp = true;
        break;
      }
    }
    return out;
  }

  // The program's exit status, waiting up to five seconds; -1 when it still runs.
  int exitStatus() {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        // Once collected, the process number may be given to another process, so it is cleared to
        // keep TearDown from killing that one.
        pid = -1;
        // Death by a signal is reported as 128 plus its number, as shells do: SIGKILL, 9, gives
        // 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  bool linkExists() const {
    struct stat st {};
    // lstat looks at the link itself, so a link whose device has gone still counts as existing.
    return lstat(link.c_str(), &st) == 0;
  }

  std::string log() const {
    std::ifstream in(folder + "/sim.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string folder, link;
  pid_t pid = -1;
  int fd = -1;
};

TEST_F(SimProgramTest, AnswersOnItsLinkAndRemovesItOnTerminate) {
  start({"--model", "53250", "--version", "2.1", "--id", "E2E01"});
  ASSERT_TRUE(openLink()) << log();
  send("I\r");
  EXPECT_EQ(receive(1, 3000), "i E2E01 53250V2.1\r");
  send("t\r");
  EXPECT_EQ(receive(2, 3000), "t 0\r>\r");
  kill(pid, SIGTERM);
  // A status of 0 shows that the program handled SIGTERM and ended by itself; death by the signal
  // would give 128 + 15 = 143.
  EXPECT_EQ(exitStatus(), 0);
  EXPECT_FALSE(linkExists());
  EXPECT_NE(log().find("<- I"), std::string::npos) << "every command is logged";
}

TEST_F(SimProgramTest, UnplugClosesTheLineInTheMiddleOfADownload) {
  start({"--records", "50", "--fault", "unplug-after", "3", "--quiet"});
  ASSERT_TRUE(openLink()) << log();
  send("D\r");
  bool hungUp = false;
  // All 50 records are asked for, so the loop can end early only by the hang-up, which comes after
  // three.
  const std::string records = receive(50, 5000, &hungUp);
  EXPECT_TRUE(hungUp);
  EXPECT_EQ(std::count(records.begin(), records.end(), '\r'), 3) << records;
  EXPECT_EQ(exitStatus(), 0);
  EXPECT_FALSE(linkExists());
  EXPECT_EQ(log(), "") << "quiet";
}

TEST_F(SimProgramTest, LeavesAFileAtTheLinkPathAlone) {
  std::ofstream(link) << "not a device";
  start({});
  // The program must give up with status 1 rather than replace an ordinary file by its link.
  EXPECT_EQ(exitStatus(), 1);
  std::ifstream in(link);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a device");
}

}  // namespace
