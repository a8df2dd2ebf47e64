// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The account this process runs as, from the system's account database. Who stored a download
// or signed it is this, never what the environment says ($USER, $LOGNAME can be set to anyone).

#include <string>
#include <vector>

struct Account {
  unsigned uid = 0;
  std::string login;     // the account's name; "uid N" when the database has no entry for it
  std::string fullName;  // the first field of the account's comment; "" when it has none
};

// The process's real user.
Account CurrentAccount();

// The names of the groups `login` belongs to, its primary group among them, from the system's
// group database; none for an unknown account.
std::vector<std::string> AccountGroups(const std::string& login);
