// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program reads its resources and keeps the user's files: a build folder keeps
// everything beside the executable, an installed program reads ../share/velmo and writes to
// the user's configuration folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"

namespace fs = std::filesystem;

namespace {

// Owns a fresh folder under the system's temporary directory and removes it with everything in it
// at scope end. A constructor can't use ASSERT, so a failed creation shows only as an empty path,
// which each test or fixture checks before building on it.
class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "velmo-folders-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and pattern holds the real name only after it succeeds.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempRoot() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  // Makes the folder along with any missing parents, so "usr/share/velmo" needs no earlier call
  // for "usr"; a failure throws and fails the test.
  std::string dir(const std::string& relative) const {
    const std::string p = path + "/" + relative;
    fs::create_directories(p);
    return p;
  }
  std::string path;
};

// A file that can't be opened is not reported: with a missing parent folder, nothing is written.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, the same as an empty one.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for one scope and puts the old value back.
class EnvScope {
 public:
  // Only the pointer to the name is kept, so the name must outlive the scope; the callers pass
  // literals. No value means unset, which differs from set but empty.
  EnvScope(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied because the setenv below may invalidate what getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvScope() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(ProgramFoldersTest, ChoiceFollowsTheLayoutAndTheRightToWrite) {
  TempRoot root;
  ASSERT_FALSE(root.path.empty());
  const std::string build = root.dir("build");
  writeText(build + "/local.ini", "[General]\n");
  const std::string installedBin = root.dir("usr/bin");
  const std::string share = root.dir("usr/share/velmo");
  writeText(share + "/local.ini", "[General]\n");
  // Neither this folder nor bare/share/velmo holds a local.ini, so the choice has to fall back to
  // the executable's folder.
  const std::string bare = root.dir("bare/bin");
  // Only a path: the folder is not made here, so the last check can show that choosing left it
  // alone.
  const std::string config = root.path + "/home/.config/velmo";

  struct Case {
    const char* layout;
    std::string exeDir;
    bool writable;
    std::string resources;
    std::string userFiles;
  };
  const Case cases[] = {
      {"build folder", build, true, build, build},
      {"read-only folder with its resources", build, false, build, config},
      {"installed, read-only bin", installedBin, false, share, config},
      // An administrator may write to the bin folder: the user's files still stay out of it.
      {"installed, writable bin", installedBin, true, share, config},
      {"no resources anywhere, writable", bare, true, bare, bare},
      {"no resources anywhere, read-only", bare, false, bare, config},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    int probes = 0;
    // The write probe is passed in as a callback, so each case dictates its answer without
    // touching permissions, and the calls can be counted.
    const ProgramFolders f = chooseProgramFolders(
        c.exeDir,
        [&](const std::string& dir) {
          EXPECT_EQ(dir, c.exeDir);
          ++probes;
          return c.writable;
        },
        config);
    EXPECT_EQ(f.resources, c.resources);
    EXPECT_EQ(f.userFiles, c.userFiles);
    // An installed program does not even try to write beside its executable.
    EXPECT_EQ(probes, f.resources == share ? 0 : 1);
  }
  EXPECT_FALSE(fs::exists(config)) << "choosing creates nothing";
}

TEST(ProgramFoldersTest, WritableMeansAFileCanBeCreatedThere) {
  TempRoot root;
  ASSERT_FALSE(root.path.empty());
  EXPECT_TRUE(IsWritableDir(root.path));
  EXPECT_TRUE(fs::is_empty(root.path)) << "the probe leaves nothing behind";
  EXPECT_FALSE(IsWritableDir(root.path + "/missing"));
  // Not even the superuser creates files here.
  EXPECT_FALSE(IsWritableDir("/proc"));
  // The superuser bypasses permission bits, so the locked folder would prove nothing when run as
  // root.
  if (geteuid() != 0) {
    const std::string locked = root.dir("locked");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(IsWritableDir(locked));
    fs::permissions(locked, fs::perms::owner_all);
  }
}

TEST(ProgramFoldersTest, ConfigurationFolderFollowsXdgConfigHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/cfg", "/srv/cfg/velmo"},
      {"/srv/cfg/", "/srv/cfg/velmo"},
      {std::nullopt, "/home/ada/.config/velmo"},
      {"", "/home/ada/.config/velmo"},
      {"relative/cfg", "/home/ada/.config/velmo"},  // only an absolute path counts
  };
  // Pins the fallback, so the cases without a usable XDG value expect /home/ada/.config/velmo
  // whoever runs the test.
  EnvScope home("HOME", "/home/ada");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    // Declared inside the loop so that each case puts the variable back before the next one sets
    // it.
    EnvScope xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(userConfigDir(), c.expected);
  }
}

// Keeps shipped resources and user files in two separate folders, so a test can tell which of them
// a path came from.
class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.path.empty());
    resources = root.dir("share/velmo");
    userDir = root.path + "/config/velmo";  // not there yet
    SetProjectDirOverride(resources);
    SetUserFileDirOverride(userDir);
  }
  // The overrides are set through free functions and outlive the fixture object; GoogleTest calls
  // this even after a fatal failure in SetUp.
  void TearDown() override {
    SetUserFileDirOverride("");
    SetProjectDirOverride("");
  }
  TempRoot root;
  std::string resources;
  std::string userDir;
};

TEST_F(UserFilesTest, TheUsersCopyIsReadFirstThenTheShippedOne) {
  writeText(resources + "/local.ini", "[General]\n");
  EXPECT_EQ(UserFileReadPath("local.ini"), resources + "/local.ini");
  EXPECT_EQ(UserFileReadPath("Velmo.ini"), userDir + "/Velmo.ini")
      << "a missing file is looked for where it is written";
  EXPECT_FALSE(fs::exists(userDir)) << "reading creates no folder";

  fs::create_directories(userDir);
  writeText(userDir + "/local.ini", "[General]\nLanguage File = Mine.lng\n");
  EXPECT_EQ(UserFileReadPath("local.ini"), userDir + "/local.ini");
  // English.lng exists in neither folder: a resource path is formed without looking for the file,
  // and the user's folder plays no part in it.
  EXPECT_EQ(ResourcePath("English.lng"), resources + "/English.lng");
  EXPECT_EQ(UserFilePath("Velmo.ini"), userDir + "/Velmo.ini");
}

TEST_F(UserFilesTest, FirstWriteCreatesTheUserFolderAndLeavesTheResourcesAlone) {
  writeText(resources + "/VelmoPorts.ini", "[Ports]\r\nCOM2 = /dev/ttyS7\r\n");
  const std::string shipped = readText(resources + "/VelmoPorts.ini");

  // The shipped mapping holds until the user maps a port; then the user's file, which
  // starts from the shipped one, is read instead.
  EXPECT_EQ(ComPortDevicePath(2), "/dev/ttyS7");
  ASSERT_EQ(SetComPortMapping(3, "/dev/ttyUSB4"), RS232_NO_ERROR);
  EXPECT_TRUE(fs::is_regular_file(userDir + "/VelmoPorts.ini"));
  EXPECT_EQ(readText(resources + "/VelmoPorts.ini"), shipped);
  EXPECT_EQ(ComPortDevicePath(3), "/dev/ttyUSB4");
  // COM2 was never mapped by the user, so finding it now, with the user's file in place, shows
  // that the shipped entries were carried over.
  EXPECT_EQ(ComPortDevicePath(2), "/dev/ttyS7");

  EXPECT_EQ(UserFileWritePath("Velmo.ini"), userDir + "/Velmo.ini");
  EXPECT_TRUE(fs::is_directory(userDir));
}

// With only the project folder overridden, resources and user files share one folder, unlike in
// UserFilesTest, which sets both overrides.
TEST(BuildFolderFilesTest, AProgramFolderHoldsResourcesAndUserFilesAlike) {
  TempRoot root;
  ASSERT_FALSE(root.path.empty());
  SetProjectDirOverride(root.path);
  EXPECT_EQ(GetResourceDir(), root.path);
  EXPECT_EQ(GetUserFileDir(), root.path);
  EXPECT_EQ(UserFileWritePath("VelmoSetting.ini"), root.path + "/VelmoSetting.ini");
  EXPECT_EQ(UserFileReadPath("local.ini"), root.path + "/local.ini");
  SetProjectDirOverride("");
}
