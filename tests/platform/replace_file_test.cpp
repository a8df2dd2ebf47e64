// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file whole: what the name given leads to decides what is replaced. A link is
// followed to the file it names, which is replaced beside itself; a device or a fifo is
// written where it is and stays what it was; a folder is refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/paths/paths.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "replace_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  void writeBytes(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  static std::string readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Every name below the folder, links and all, so that a temporary left behind shows.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder_))
      names.push_back(e.path().lexically_relative(folder_).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

struct TargetCase {
  const char* name;
  // Links made first, in order: the name in the folder and what it points at ("$" stands for
  // the folder, for an absolute link).
  std::vector<std::pair<std::string, std::string>> links;
  std::string file;     // a regular file made beforehand ("" for none)
  std::string folder;   // a folder made beforehand ("" for none)
  std::string written;  // the name handed to the writer
  std::string landsIn;  // the file that must hold the new content ("" when the write fails)
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class ReplaceFileTargetTest : public ReplaceFileTest, public ::testing::WithParamInterface<TargetCase> {};

const std::string longName = std::string(251, 'n') + ".txt";  // 255 bytes, the most a name may have

TEST_P(ReplaceFileTargetTest, ReplacesWhatTheNameLeadsToAndLeavesTheLinks) {
  const TargetCase& c = GetParam();
  const std::string folderText = folder_.string();
  for (const auto& [name, target] : c.links) {
    fs::create_directories(fs::path(path(name)).parent_path());
    const std::string text = target.front() == '$' ? folderText + target.substr(1) : target;
    ASSERT_EQ(::symlink(text.c_str(), path(name).c_str()), 0) << name;
  }
  if (!c.folder.empty()) fs::create_directories(path(c.folder));
  struct stat before {};
  if (!c.file.empty()) {
    writeBytes(c.file, "old content");
    // Unusual rights, and as root another owner, that the new file must keep.
    ASSERT_EQ(::chmod(path(c.file).c_str(), 0604), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path(c.file).c_str(), 4242, 4343), 0);
    }
    ASSERT_EQ(::stat(path(c.file).c_str(), &before), 0);
  }
  std::vector<std::string> expectedEntries = entries();
  if (!c.landsIn.empty() && !fs::exists(fs::symlink_status(path(c.landsIn))))
    expectedEntries.push_back(c.landsIn);
  std::sort(expectedEntries.begin(), expectedEntries.end());

  EXPECT_EQ(ReplaceFileWhole(path(c.written), "new content"), !c.landsIn.empty());

  if (!c.landsIn.empty()) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path(c.landsIn))));
    EXPECT_EQ(readBytes(path(c.landsIn)), "new content");
    if (c.landsIn == c.file) {
      struct stat after {};
      ASSERT_EQ(::stat(path(c.file).c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
    }
  } else if (!c.file.empty()) {
    EXPECT_EQ(readBytes(path(c.file)), "old content");
  }
  // Every link is still the same link, and no temporary is left anywhere.
  for (const auto& [name, target] : c.links) {
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(path(name)))) << name;
    EXPECT_EQ(fs::read_symlink(path(name)).string(),
              target.front() == '$' ? folderText + target.substr(1) : target);
  }
  EXPECT_EQ(entries(), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplaceFileTargetTest,
    ::testing::Values(
        TargetCase{"RegularFile", {}, "data.txt", "", "data.txt", "data.txt"},
        TargetCase{"NewFile", {}, "", "", "new.txt", "new.txt"},
        TargetCase{"LinkToAFile",
                   {{"latest.txt", "data/real.txt"}},
                   "data/real.txt",
                   "",
                   "latest.txt",
                   "data/real.txt"},
        TargetCase{"AbsoluteLink",
                   {{"latest.txt", "$/data/real.txt"}},
                   "data/real.txt",
                   "",
                   "latest.txt",
                   "data/real.txt"},
        // Each relative link counts from the folder that holds it.
        TargetCase{"ChainOfLinks",
                   {{"a", "b"}, {"b", "sub/c"}, {"sub/c", "../data/real.txt"}},
                   "data/real.txt",
                   "",
                   "a",
                   "data/real.txt"},
        TargetCase{"ThroughALinkedFolder",
                   {{"today", "data"}},
                   "data/real.txt",
                   "",
                   "today/real.txt",
                   "data/real.txt"},
        // A link to a file still to be made makes that file, as a shell's ">" would.
        TargetCase{
            "DanglingLink", {{"latest.txt", "data/new.txt"}}, "", "data", "latest.txt", "data/new.txt"},
        TargetCase{"LongestName", {}, longName, "", longName, longName},
        TargetCase{"LinkToALongestName", {{"latest.txt", longName}}, longName, "", "latest.txt", longName},
        TargetCase{"Folder", {}, "data/kept.txt", "data", "data", ""},
        TargetCase{"LinkToAFolder", {{"latest", "data"}}, "data/kept.txt", "data", "latest", ""},
        TargetCase{"LinkLoop", {{"a", "b"}, {"b", "a"}}, "", "", "a", ""},
        TargetCase{
            "DanglingIntoAMissingFolder", {{"latest.txt", "nowhere/new.txt"}}, "", "", "latest.txt", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Opens the read end of a fifo first, so that the writer does not wait for a reader.
class FifoReader {
 public:
  explicit FifoReader(const std::string& fifo)
      : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::string take() const {
    std::string bytes;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }

 private:
  int fd_;
};

TEST_F(ReplaceFileTest, AFifoIsWrittenWhereItIsAndStaysAFifo) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("pipe", path("to-pipe").c_str()), 0);
  for (const char* name : {"pipe", "to-pipe"}) {
    SCOPED_TRACE(name);
    FifoReader reader(path("pipe"));
    ASSERT_TRUE(reader.ok());
    EXPECT_TRUE(ReplaceFileWhole(path(name), "through the fifo"));
    EXPECT_EQ(reader.take(), "through the fifo");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path("pipe"))));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path("to-pipe"))));
    EXPECT_EQ(entries(), (std::vector<std::string>{"pipe", "to-pipe"}));
  }
}

// "/dev/stdout" is a link to "/proc/self/fd/1", whose own link text is no path when the
// descriptor is a pipe ("pipe:[1234]"): what it names is written to, as a shell would.
TEST_F(ReplaceFileTest, ALinkToAnOpenDescriptorWritesToIt) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const std::string descriptor = "/proc/self/fd/" + std::to_string(ends[1]);
  ASSERT_EQ(::symlink(descriptor.c_str(), path("stdout").c_str()), 0);
  const bool written = ReplaceFileWhole(path("stdout"), "to the descriptor");
  ::close(ends[1]);
  std::string got(100, '\0');
  const ssize_t n = ::read(ends[0], got.data(), got.size());
  ::close(ends[0]);
  EXPECT_TRUE(written);
  EXPECT_EQ(got.substr(0, n > 0 ? static_cast<std::size_t>(n) : 0), "to the descriptor");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path("stdout"))));
  EXPECT_EQ(entries(), std::vector<std::string>{"stdout"});
}

// A device node is never replaced by a file: the system's "/dev/null" through a link, and a
// node of its own where this system lets the test make one.
TEST_F(ReplaceFileTest, ADeviceIsWrittenWhereItIsAndStaysADevice) {
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  ASSERT_TRUE(S_ISCHR(null.st_mode));
  ASSERT_EQ(::symlink("/dev/null", path("null-link").c_str()), 0);
  EXPECT_TRUE(ReplaceFileWhole(path("null-link"), "gone"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path("null-link"))));
  struct stat after {};
  ASSERT_EQ(::stat("/dev/null", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_rdev, null.st_rdev);

  if (::mknod(path("null").c_str(), S_IFCHR | 0666, null.st_rdev) != 0)
    GTEST_SKIP() << "making a device node is not permitted here (" << std::strerror(errno) << ")";
  const int probe = ::open(path("null").c_str(), O_WRONLY | O_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "a device node made here cannot be opened (" << std::strerror(errno) << ")";
  ::close(probe);
  EXPECT_TRUE(ReplaceFileWhole(path("null"), "gone"));
  struct stat node {};
  ASSERT_EQ(::lstat(path("null").c_str(), &node), 0);
  EXPECT_TRUE(S_ISCHR(node.st_mode));
  EXPECT_EQ(node.st_rdev, null.st_rdev);
  EXPECT_EQ(entries(), (std::vector<std::string>{"null", "null-link"}));
}

}  // namespace
