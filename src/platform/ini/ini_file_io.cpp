// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini/ini_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace ini_detail {

namespace {

// Closes the descriptor on every way out of the function that opened it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // close() can report a late write error, so the writer asks for its result.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A short name in the target's folder that no other writer uses: the process id and a
// counter, created exclusively so that an existing file is never overwritten. It does not
// grow with the target's name, so a target whose name is as long as a name may be has room
// beside it.
int createTemporaryIn(const std::string& folder, std::string& temporaryPath) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath =
        folder + "/.velmo-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

bool readLink(const std::string& link, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(n));
      return !target.empty();
    }
    buffer.resize(buffer.size() * 2);
  }
}

// What a name given for writing leads to, and how it is written.
struct WriteTarget {
  enum Kind { refused, replaced, inPlace } kind = refused;
  std::string path;  // the name of the file itself, once every link is followed
};

// As many links as the system follows in one name before it gives up.
constexpr int kMostLinks = 40;

// Follows `path` through its links, one at a time, to the name of what it leads to. A regular
// file, or no file yet, is replaced under that name, beside itself, and the links stay. A
// device or a fifo is written where it is: replacing it would put a file in its place (a
// downloader run as root with "--out /dev/null" would replace the system's node). A folder,
// a block device (a disk), a socket and a loop of links are refused.
WriteTarget resolveWriteTarget(const std::string& path) {
  std::string current = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      // A new file, also where a link points at one still to be made, as a shell's ">" does.
      if (errno == ENOENT) return {WriteTarget::replaced, current};
      return {};
    }
    if (S_ISREG(info.st_mode)) return {WriteTarget::replaced, current};
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) return {WriteTarget::inPlace, path};
    if (!S_ISLNK(info.st_mode)) return {};

    std::string target;
    if (!readLink(current, target)) return {};
    // A relative link counts from the folder that really holds it.
    char* folder = ::realpath(folderOf(current).c_str(), nullptr);
    if (folder == nullptr) return {};
    const std::string realFolder = folder;
    std::free(folder);
    // A link of /proc ("/dev/stdout" leads to "/proc/self/fd/1") names a file this process
    // has open, and its text may be no path at all ("pipe:[1234]"): opening the name reaches
    // what it names, and writing there is what the user asked for.
    if (realFolder == "/proc" || realFolder.rfind("/proc/", 0) == 0) return {WriteTarget::inPlace, path};
    current = target.front() == '/' ? target : (realFolder == "/" ? "" : realFolder) + "/" + target;
  }
  return {};
}

bool writeInPlace(const std::string& path, std::string_view content) {
  // Appending keeps what a descriptor's file already holds when stdout leads to a file (the
  // shell has emptied it for ">", or the user asked to append with ">>"); devices and fifos
  // do not care. A fifo waits here for its reader, as any writer of a fifo does.
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || S_ISBLK(info.st_mode) || S_ISDIR(info.st_mode)) return false;
  const bool written = writeAll(fd.get(), content);
  return fd.close() && written;
}

bool replaceRegularFile(const std::string& path, std::string_view content) {
  const std::string folder = folderOf(path);
  std::string temporaryPath;
  FileDescriptor fd(createTemporaryIn(folder, temporaryPath));
  if (fd.get() < 0) return false;

  // Keep the owner and the permissions of the file being replaced (the owner as far as this
  // process may give it: root running the downloader from cron over a user's file). The
  // owner comes first, as changing it clears the set-id bits.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
      // Not allowed to give the file away: it stays the writer's.
    }
    ::fchmod(fd.get(), old.st_mode & 07777);
  }

  const bool written = writeAll(fd.get(), content) && ::fsync(fd.get()) == 0;
  if (!fd.close() || !written || ::rename(temporaryPath.c_str(), path.c_str()) != 0) {
    ::unlink(temporaryPath.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& content) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) return false;

  std::string bytes;
  if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  content = std::move(bytes);
  return true;
}

bool replaceFile(const std::string& path, std::string_view content) {
  if (path.empty()) return false;
  const WriteTarget target = resolveWriteTarget(path);
  switch (target.kind) {
    case WriteTarget::replaced: return replaceRegularFile(target.path, content);
    case WriteTarget::inPlace: return writeInPlace(target.path, content);
    case WriteTarget::refused: break;
  }
  return false;
}

}  // namespace ini_detail
