#include "platform/paths/paths.h"

#include "platform/ini/ini_file_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
std::string& projectOverride() {
  static std::string dir;
  return dir;
}
std::string& documentsOverride() {
  static std::string dir;
  return dir;
}
}  // namespace

std::string GetProjectDir() {
  if (!projectOverride().empty()) return projectOverride();
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath().toStdString();
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::string GetDocumentsDir() {
  if (!documentsOverride().empty()) return documentsOverride();
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (dir.isEmpty()) dir = QDir::homePath();
  return dir.toStdString();
}

std::string GetCurrentUserName() {
  for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return value;
  }
  return QFileInfo(QDir::homePath()).fileName().toStdString();
}

void SetProjectDirOverride(const std::string& dir) { projectOverride() = dir; }
void SetDocumentsDirOverride(const std::string& dir) { documentsOverride() = dir; }

std::string MakePathname(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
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
  return std::filesystem::remove(path, ec) && !ec ? 0 : -1;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  return ini_detail::readWholeFile(path, content);
}

bool ReplaceFileWhole(const std::string& path, const std::string& content) {
  return ini_detail::replaceFile(path, content);
}
