#pragma once
// Whether a password is an account's own, asked of the system's authentication (PAM, service
// "velmo": /etc/pam.d/velmo, installed with the program, names how the site authenticates).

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
