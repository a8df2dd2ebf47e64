// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty_link.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace loggersim {
namespace {

// Creates a pseudo-terminal, puts its device end in raw mode and publishes it as a symbolic link,
// and undoes this on close. The link is made as the last step of open, so the path appears only
// once the line is ready. A step that fails records its error text first and then calls close,
// which copes with a half-open state because unopened descriptors are -1 and link_ stays empty
// until the link exists. A speed that the switch does not list becomes 9600.
speed_t speedOf(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
  }
}

// No echo, no line editing, no CR or LF translation: bytes pass as they are.
bool makeRaw(int fd, int baud) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  // A read waits for at least one byte and uses no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speedOf(baud));
  cfsetospeed(&t, speedOf(baud));
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Reads errno, so it has to run before close or any other call that may change it.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool PtyLink::open(const std::string& linkPath, int baud, std::string& error) {
  close();
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) {
    error = systemError("cannot open a pseudo-terminal");
    return false;
  }
  const char* name = nullptr;
  // The device must be granted and unlocked before it can be opened. ptsname returns a buffer that
  // a later call may overwrite, hence the copy in device_.
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || (name = ptsname(master_)) == nullptr) {
    error = systemError("cannot set up the pseudo-terminal");
    close();
    return false;
  }
  device_ = name;
  slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0 || !makeRaw(slave_, baud)) {
    error = systemError("cannot open " + device_ + " in raw mode");
    close();
    return false;
  }
  const int flags = fcntl(master_, F_GETFL);
  // Only the master becomes non-blocking; the mode of the slave descriptor is unchanged.
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);

  struct stat st {};
  // lstat looks at the link itself, so a dangling link left by an earlier run is still found and
  // replaced.
  if (lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = linkPath + " exists and is not a link; it is left alone";
      close();
      return false;
    }
    ::unlink(linkPath.c_str());
  }
  if (symlink(device_.c_str(), linkPath.c_str()) != 0) {
    error = systemError("cannot link " + device_ + " at " + linkPath);
    close();
    return false;
  }
  // Set only after symlink succeeds, so close does not touch a path this object never linked.
  link_ = linkPath;
  return true;
}

void PtyLink::close() {
  if (!link_.empty()) {
    // Another simulator may have taken the path over since; its link stays.
    char target[4096];
    // readlink adds no terminating NUL, so the target is built from the returned length.
    const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == device_) ::unlink(link_.c_str());
    link_.clear();
  }
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  // Resetting to -1 lets close run again, as it does from open and from the destructor.
  slave_ = master_ = -1;
}

}  // namespace loggersim
