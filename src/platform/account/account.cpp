#include "platform/account/account.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>

#include <vector>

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
