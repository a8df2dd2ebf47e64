// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's own files and the user's documents live.
//
// Two roles, two folders. The resources (local.ini, the language files, the logo, the guide)
// are read from the resource folder; the files the program writes itself (Velmo.ini,
// VelmoSetting.ini, VelmoPorts.ini) live in the user file folder. A build folder, or an
// unpacked copy the user may write to, is both. An installed program reads its resources from
// ../share/velmo beside its bin folder and keeps the user's files in $XDG_CONFIG_HOME/velmo
// (~/.config/velmo), so that nothing is ever written below the installation prefix.

#include <functional>
#include <string>

// The folder of the executable (or what a test set). Not where files are read or written:
// use the resource folder and the user file folder below.
std::string GetProjectDir();
// The user's documents folder (or what a test set).
std::string GetDocumentsDir();
// The name of the account this process runs as (from the account database, not the environment).
std::string GetCurrentUserName();
// A test's program folder: resources and user files both there, as in a build folder.
void SetProjectDirOverride(const std::string& dir);    // "" restores the real one
void SetDocumentsDirOverride(const std::string& dir);  // "" restores the real one
// A test's user file folder apart from its program folder, as for an installed program.
void SetUserFileDirOverride(const std::string& dir);  // "" restores the real one

struct ProgramFolders {
  std::string resources;  // read: local.ini, language files, logo, guide
  std::string userFiles;  // written: Velmo.ini, VelmoSetting.ini, VelmoPorts.ini
};
// The folders of a program whose executable lies in `exeDir`. Resources beside the executable
// (a build folder) are used there, and the user's files stay beside them while that folder
// can be written (`writable` is asked); otherwise the user's files go to `configDir`. Without
// resources beside the executable, an installed layout's ../share/velmo holds them and
// `configDir` the user's files, even for a user who could write to the bin folder, which is
// then not even tried.
ProgramFolders chooseProgramFolders(const std::string& exeDir,
                                    const std::function<bool(const std::string&)>& writable,
                                    const std::string& configDir);
// $XDG_CONFIG_HOME/velmo, or ~/.config/velmo when that is unset or not an absolute path.
std::string userConfigDir();
// $XDG_DATA_HOME/velmo, or ~/.local/share/velmo when that is unset or not an absolute path.
std::string userDataDir();
// True when a file can be created in `dir` (tried, not guessed from the permission bits).
bool IsWritableDir(const std::string& dir);

std::string GetResourceDir();
std::string GetUserFileDir();
// Where the program keeps its own data (the archive of downloads): the user file folder when
// that is the program's folder (a build folder, or a copy the user may write to), else
// userDataDir(). A test's override of the user file folder holds its data too.
std::string GetUserDataDir();
// `name` in the user file folder: where the program writes it.
std::string UserFilePath(const std::string& name);
// The same, after creating the user file folder if it is missing; "" when it cannot be made.
std::string UserFileWritePath(const std::string& name);
// The user's own copy of `name` when there is one, else the one among the resources, else
// UserFilePath(name). A user's local.ini or language file thus wins over the shipped one.
std::string UserFileReadPath(const std::string& name);
// `name` in the resource folder.
std::string ResourcePath(const std::string& name);

// `dir` joined with `name` by one "/".
std::string MakePathname(const std::string& dir, const std::string& name);
bool FileExists(const std::string& path);
// Creates the folder and its parents; 0 on success or when it exists, negative otherwise.
int MakeDir(const std::string& path);
// 0 on success, negative when the file could not be deleted.
int DeleteFile(const std::string& path);

// The whole file into `content`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);
// Writes a new file beside the file `path` names (following links) and renames it over that
// file: readers see the old file or the complete new one, never a part. On failure the old
// file stays as it was. A device or a fifo is written where it is; a folder is refused.
bool ReplaceFileWhole(const std::string& path, const std::string& content);
