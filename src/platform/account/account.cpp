// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/account/account.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include <vector>

// Reads the system's user and group databases through the reentrant calls, which store their
// strings in a buffer the caller supplies. CurrentAccount starts with a "uid N" login and replaces
// it only when an entry with a name is found, doubling the buffer up to 1 MiB while it is too
// small. AccountGroups goes from a login to its primary group, then to the group ids and their
// names.
Account CurrentAccount() {
  Account a;
  a.uid = static_cast<unsigned>(getuid());
  a.login = "uid " + std::to_string(a.uid);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr) return a;
  if (found->pw_name != nullptr && *found->pw_name != '\0') a.login = found->pw_name;
  // The comment field's first part is the person's name; the rest (room, telephone) is not.
  if (found->pw_gecos != nullptr) {
    a.fullName = found->pw_gecos;
    a.fullName = a.fullName.substr(0, a.fullName.find(','));
  }
  return a;
}

std::vector<std::string> AccountGroups(const std::string& login) {
  std::vector<std::string> names;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwnam_r(login.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return names;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  while (getgrouplist(login.c_str(), found->pw_gid, groups.data(), &count) < 0) {
    // glibc puts the needed number in count; where count did not grow, doubling still ensures that
    // the loop advances.
    if (count <= static_cast<int>(groups.size())) count = static_cast<int>(groups.size()) * 2;
    groups.resize(static_cast<std::size_t>(count));
  }
  // On success count is the number found, so this drops the unused slots.
  groups.resize(static_cast<std::size_t>(count));
  long groupSize = sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> groupBuffer(static_cast<std::size_t>(groupSize > 0 ? groupSize : 16384));
  for (gid_t gid : groups) {
    group g{};
    group* named = nullptr;
    while (getgrgid_r(gid, &g, groupBuffer.data(), groupBuffer.size(), &named) == ERANGE &&
           groupBuffer.size() < (1u << 22))
      groupBuffer.resize(groupBuffer.size() * 2);
    // A group without an entry appears as its number in decimal.
    names.push_back(named != nullptr && named->gr_name != nullptr ? named->gr_name : std::to_string(gid));
  }
  return names;
}
