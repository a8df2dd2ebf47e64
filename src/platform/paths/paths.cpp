// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths/paths.h"

#include "platform/account/account.h"
#include "platform/ini/ini_file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Each override is a function-local static, created on first use, and an empty string means that
// none is set. The getters below test for that, so a setter called with "" brings the real folder
// back.
std::string& projectOverride() {
  static std::string dir;
  return dir;
}
std::string& documentsOverride() {
  static std::string dir;
  return dir;
}
std::string& userFileOverride() {
  static std::string dir;
  return dir;
}

#ifndef VELMO_INSTALLED_RESOURCE_DIR
// The build may define another path. chooseProgramFolders appends it to the executable's folder,
// so it has to be relative to that folder.
#define VELMO_INSTALLED_RESOURCE_DIR "../share/velmo"
#endif
// The installed resources, relative to the folder of the executable, so that an installed
// tree can be moved as a whole.
constexpr char kInstalledResources[] = VELMO_INSTALLED_RESOURCE_DIR;
// A folder holds the program's resources when it holds this one.
constexpr char kResourceMarker[] = "local.ini";

std::string executableDir() {
  // Qt knows the folder only once an application object exists. Before that the /proc link of the
  // running process is read, and if that fails the current folder "." stands in.
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath().toStdString();
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// The executable, its folder and the environment stay the same for the whole run.
const ProgramFolders& realProgramFolders() {
  // The lambda runs once, on the first call, and with it the write probe in IsWritableDir. A later
  // change of XDG_CONFIG_HOME or HOME has no effect on the folders.
  static const ProgramFolders folders = [] {
    const std::string exeDir = executableDir();
    return chooseProgramFolders(exeDir, IsWritableDir, userConfigDir());
  }();
  return folders;
}

// The size check leaves the root "/" whole, while "/cfg//" becomes "/cfg".
std::string withoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}
}  // namespace

std::string GetProjectDir() {
  if (!projectOverride().empty()) return projectOverride();
  return executableDir();
}

ProgramFolders chooseProgramFolders(const std::string& exeDir,
                                    const std::function<bool(const std::string&)>& writable,
                                    const std::string& configDir) {
  if (!FileExists(MakePathname(exeDir, kResourceMarker))) {
    // Normalising folds the ".." by text alone: "/opt/velmo/bin" with "../share/velmo" gives
    // "/opt/velmo/share/velmo".
    const std::string installed =
        std::filesystem::path(MakePathname(exeDir, kInstalledResources)).lexically_normal().string();
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) return {withoutTrailingSlash(installed), configDir};
  }
  // Reached with local.ini beside the executable, and also when neither that file nor an installed
  // resource folder exists. In the second case exeDir still counts as the resource folder.
  return {exeDir, writable(exeDir) ? exeDir : configDir};
}

std::string userConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty variable fails the test for a leading slash as well, so it counts as unset.
  if (xdg != nullptr && xdg[0] == '/') return MakePathname(withoutTrailingSlash(xdg), "velmo");
  const char* home = std::getenv("HOME");
  const std::string homeDir =
      home != nullptr && home[0] == '/' ? std::string(home) : QDir::homePath().toStdString();
  return MakePathname(withoutTrailingSlash(homeDir), ".config/velmo");
}

std::string userDataDir() {
  // Same rules as in userConfigDir, with the variable and default folder meant for data.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return MakePathname(withoutTrailingSlash(xdg), "velmo");
  const char* home = std::getenv("HOME");
  const std::string homeDir =
      home != nullptr && home[0] == '/' ? std::string(home) : QDir::homePath().toStdString();
  return MakePathname(withoutTrailingSlash(homeDir), ".local/share/velmo");
}

bool IsWritableDir(const std::string& dir) {
  // access() answers yes to the superuser whatever the bits say; only a real file tells.
  const std::string probe = MakePathname(dir, ".velmo-write-test-" + std::to_string(getpid()));
  // O_EXCL makes the open fail if the name is taken, so the probe never opens or truncates an
  // existing file. The process id in the name keeps two running copies apart.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string GetResourceDir() {
  if (!projectOverride().empty()) return projectOverride();
  return realProgramFolders().resources;
}

std::string GetUserFileDir() {
  // The user file override is asked before the project override, so a test that sets both gets
  // separate folders, as in an installed program.
  if (!userFileOverride().empty()) return userFileOverride();
  if (!projectOverride().empty()) return projectOverride();
  return realProgramFolders().userFiles;
}

std::string GetUserDataDir() {
  if (!userFileOverride().empty()) return userFileOverride();
  if (!projectOverride().empty()) return projectOverride();
  const ProgramFolders& folders = realProgramFolders();
  // The two are equal only when chooseProgramFolders kept the user's files beside the executable.
  // With configDir as the user file folder they differ, and the data goes below the XDG data
  // folder.
  return folders.userFiles == executableDir() ? folders.userFiles : userDataDir();
}

std::string UserFilePath(const std::string& name) { return MakePathname(GetUserFileDir(), name); }

std::string UserFileWritePath(const std::string& name) {
  return MakeDir(GetUserFileDir()) == 0 ? UserFilePath(name) : std::string();
}

std::string UserFileReadPath(const std::string& name) {
  const std::string own = UserFilePath(name);
  if (FileExists(own)) return own;
  const std::string shipped = ResourcePath(name);
  // When neither copy exists the user's path is returned, so the caller still gets a name to
  // report or to try.
  return FileExists(shipped) ? shipped : own;
}

std::string ResourcePath(const std::string& name) { return MakePathname(GetResourceDir(), name); }

std::string GetDocumentsDir() {
  if (!documentsOverride().empty()) return documentsOverride();
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt returns an empty string when it cannot determine the location.
  if (dir.isEmpty()) dir = QDir::homePath();
  return dir.toStdString();
}

std::string GetCurrentUserName() { return CurrentAccount().login; }

void SetProjectDirOverride(const std::string& dir) { projectOverride() = dir; }
void SetDocumentsDirOverride(const std::string& dir) { documentsOverride() = dir; }
void SetUserFileDirOverride(const std::string& dir) { userFileOverride() = dir; }

std::string MakePathname(const std::string& dir, const std::string& name) {
  // An empty folder gives the bare name, without a leading slash that would make it absolute.
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // Links are followed. A folder, a device or a path that cannot be examined counts as no file.
  return std::filesystem::is_regular_file(path, ec);
}

int MakeDir(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return 0;
  std::filesystem::create_directories(path, ec);
  return ec ? -1 : 0;
}

int DeleteFile(const std::string& path) {
  std::error_code ec;
  // remove() returns false without an error when nothing was there, so deleting a missing file
  // also gives -1.
  return std::filesystem::remove(path, ec) && !ec ? 0 : -1;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  return ini_detail::readWholeFile(path, content);
}

bool ReplaceFileWhole(const std::string& path, const std::string& content) {
  return ini_detail::replaceFile(path, content);
}
