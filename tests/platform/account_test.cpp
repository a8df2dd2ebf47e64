// SPDX-License-Identifier: GPL-3.0-or-later
// Who the program says it runs as: the account database's entry for the process's real user,
// whatever the environment claims.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/account/account.h"
#include "platform/paths/paths.h"

namespace {

// Sets the usual user name variables to a false name, then compares CurrentAccount and
// GetCurrentUserName with the passwd entry of the real uid. The name is asked for again with the
// variables unset, so neither a wrong nor a missing value may change it.
TEST(AccountTest, TheAccountComesFromTheSystemNotTheEnvironment) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr) << "this test's account has no entry";
  std::string comment = entry->pw_gecos != nullptr ? entry->pw_gecos : "";
  // Only the part before the first comma is the full name; without a comma, find gives npos and
  // the whole text stays.
  comment = comment.substr(0, comment.find(','));

  const char* names[] = {"USER", "LOGNAME", "USERNAME"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = getenv(names[i]);
    had[i] = v != nullptr;
    if (had[i]) saved[i] = v;
    setenv(names[i], "qa.lead", 1);
  }
  const Account a = CurrentAccount();
  EXPECT_EQ(a.uid, static_cast<unsigned>(getuid()));
  EXPECT_EQ(a.login, entry->pw_name);
  EXPECT_EQ(a.fullName, comment);
  EXPECT_EQ(GetCurrentUserName(), entry->pw_name);
  for (int i = 0; i < 3; ++i) unsetenv(names[i]);
  EXPECT_EQ(GetCurrentUserName(), entry->pw_name);
  // Variables that were not set before stay unset.
  for (int i = 0; i < 3; ++i)
    if (had[i]) setenv(names[i], saved[i].c_str(), 1);
}

}  // namespace
