// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_cli/password_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

// Reads a password line byte by byte, from a descriptor the caller gives or from the controlling
// terminal, which is opened, prompted on and read with echo off, then restored and closed.
std::optional<std::string> readPasswordLine(int fd) {
  std::string line;
  char c = 0;
  bool any = false;
  for (;;) {
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    line += c;
    if (line.size() > 4096) return std::nullopt;
  }
  // A bare newline gives an empty string; input that ends before any byte gives nullopt.
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> askPasswordOnTerminal(const std::string& prompt) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  termios before{};
  const bool terminal = tcgetattr(tty, &before) == 0;
  if (terminal) {
    termios quiet = before;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // ECHONL still echoes the newline, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  ssize_t written = write(tty, prompt.data(), prompt.size());
  (void)written;
  std::optional<std::string> line = readPasswordLine(tty);
  if (terminal) tcsetattr(tty, TCSAFLUSH, &before);
  close(tty);
  return line;
}
