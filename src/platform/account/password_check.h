// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a password is an account's own, asked of the system's authentication (PAM, service
// "velmo": /etc/pam.d/velmo, installed with the program, names how the site authenticates).

#include <functional>
#include <string>

enum class PasswordVerdict {
  accepted,
  refused,      // not the account's password, or the account may not log in
  unavailable,  // the system could not be asked; `reason` says why
};

struct PasswordCheck {
  PasswordVerdict verdict = PasswordVerdict::unavailable;
  std::string reason;  // the system's words, for a refusal or a failure
};

// An empty password is refused without asking.
PasswordCheck CheckAccountPassword(const std::string& login, const std::string& password);

// The check above, or what a test of a window puts in its place (a test of the system's own
// check runs the program as an account of its own instead). Null restores the system's.
using PasswordChecker = std::function<PasswordCheck(const std::string& login, const std::string& password)>;
void SetPasswordChecker(PasswordChecker checker);
PasswordCheck CheckPassword(const std::string& login, const std::string& password);
