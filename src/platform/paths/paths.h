#pragma once
// Where the program's own files and the user's documents live.

#include <string>

// The folder of the executable (or what a test set).
std::string GetProjectDir();
// The user's documents folder (or what a test set).
std::string GetDocumentsDir();
// The name of the user logged on.
std::string GetCurrentUserName();
void SetProjectDirOverride(const std::string& dir);    // "" restores the real one
void SetDocumentsDirOverride(const std::string& dir);  // "" restores the real one

// `dir` joined with `name` by one "/".
std::string MakePathname(const std::string& dir, const std::string& name);
bool FileExists(const std::string& path);
// Creates the folder and its parents; 0 on success or when it exists, negative otherwise.
int MakeDir(const std::string& path);
// 0 on success, negative when the file could not be deleted.
int DeleteFile(const std::string& path);

// The whole file into `content`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);
// Writes a new file beside `path` and renames it over `path`: readers see the old file or
// the complete new one, never a part. On failure the old file stays as it was.
bool ReplaceFileWhole(const std::string& path, const std::string& content);
