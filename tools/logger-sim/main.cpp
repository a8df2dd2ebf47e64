// SPDX-License-Identifier: GPL-3.0-or-later
// velmo-logger-sim: a data logger on a pseudo-terminal, for trying and testing the monitor
// without the hardware.

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "logger_clock.h"
#include "logger_sim.h"
#include "pty_link.h"
#include "sim_options.h"

namespace {

// Runs the simulated logger as a process on a pseudo-terminal. main parses the options and run
// prepares the logger, opens the link and loops: bytes from the simulator collect in a pending
// buffer, go to the master side as it takes them, and whatever arrives there is fed back as
// commands. Simulator time is monotonic milliseconds since the loop's origin. Signals only set the
// stop flag, so the loop ends by itself and the link is closed. The exit status is 2 for bad
// options or a failed preparation and 1 for a link failure.
volatile sig_atomic_t stopRequested = 0;

void onStopSignal(int) { stopRequested = 1; }

void installSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the signal wakes the poll at once.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  // With SIGPIPE ignored, a log write to a closed pipe fails with an error instead of ending the
  // process before the link is closed.
  signal(SIGPIPE, SIG_IGN);
}

int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The PC's local time as the logger counts it.
uint32_t localClockNow() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0. A leap second of 60 is lowered to 59, which
  // clockValue would otherwise refuse, turning the clock to 0.
  const auto value = loggersim::clockValue({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)});
  return value.value_or(0);
}

void say(const std::string& text) { std::fprintf(stderr, "velmo-logger-sim: %s\n", text.c_str()); }

// Writes what the master side takes now; keeps the rest for later.
bool writeSome(int fd, std::string& pending) {
  while (!pending.empty()) {
    const ssize_t n = write(fd, pending.data(), pending.size());
    if (n > 0) {
      pending.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full buffer is no failure: the unsent rest stays in pending for the next pass. Other
    // errors and a write of 0 bytes end the loop.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

int run(const loggersim::Options& options) {
  std::vector<std::string> notes;
  std::string error;
  const uint32_t clockNow = options.now ? *options.now : localClockNow();
  auto prepared = loggersim::prepareLogger(options, clockNow, notes, error);
  if (!prepared) {
    say(error);
    return 2;
  }
  for (const std::string& note : notes) say("note: " + note);

  loggersim::PtyLink link;
  if (!link.open(options.linkPath, prepared->config.baud, error)) {
    say(error);
    return 1;
  }
  installSignals();

  // The records are moved out but the config is copied, because the log line below still reads it.
  loggersim::LoggerSim sim(prepared->config, std::move(prepared->records), clockNow);
  if (!options.quiet) sim.setLog(say);
  if (!options.quiet) {
    const auto& c = prepared->config;
    say("logger " + sim.modelCodeText() + " \"" + c.id + "\" with " + std::to_string(c.records) +
        " records from " + loggersim::clockText(c.firstTime) + " at " + options.linkPath + " (" +
        link.devicePath() + "), " + std::to_string(c.baud) + " baud");
  }

  const int fd = link.masterFd();
  const int64_t origin = monotonicMs();
  std::string pending;
  int status = 0;
  while (!stopRequested) {
    const int64_t now = monotonicMs() - origin;
    pending += sim.poll(now);
    if (!writeSome(fd, pending)) {
      say("the pseudo-terminal failed; stopping");
      status = 1;
      break;
    }
    if (sim.unplugged()) {
      // The last record reaches the far end before the line goes.
      usleep(100 * 1000);
      break;
    }

    const int64_t wake = sim.nextWakeMs();
    // The lower bound matters because a negative timeout makes poll wait without end: a wake time
    // 5 ms past gives 1, and one 1000 ms ahead gives 200.
    int timeout = wake < 0 ? 200 : static_cast<int>(std::clamp<int64_t>(wake - now, 1, 200));
    if (!pending.empty()) timeout = std::min(timeout, 20);
    // POLLOUT is asked for only while bytes are pending; a writable descriptor would otherwise end
    // each wait at once and keep the loop spinning.
    pollfd p{fd, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
    const int ready = ::poll(&p, 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (p.revents & POLLIN) {
      char buffer[4096];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      // The time is read again because the wait may have lasted up to 200 ms since now was taken.
      if (n > 0) sim.feed(std::string_view(buffer, static_cast<size_t>(n)), monotonicMs() - origin);
    }
    if (p.revents & (POLLERR | POLLNVAL)) {
      say("the pseudo-terminal failed; stopping");
      status = 1;
      break;
    }
  }
  link.close();
  if (!options.quiet) say("link " + options.linkPath + " removed");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const loggersim::ParsedOptions parsed =
      loggersim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  // Help is handled before the error, so it is shown even when another option is wrong.
  if (parsed.options.help) {
    std::fputs(loggersim::helpText().c_str(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    say(parsed.error);
    return 2;
  }
  return run(parsed.options);
}
