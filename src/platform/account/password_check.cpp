// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/account/password_check.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace {

// Asks PAM whether a password belongs to an account and sorts the status into accepted, refused or
// unavailable. CheckPassword is the entry that can be redirected; CheckAccountPassword runs the
// PAM conversation, in which converse supplies the password.
constexpr const char* kService = "velmo";

// Answers every question that hides what is typed with the password; shows nothing and answers
// nothing else (a service that asks more than a password is not one a sign-off can use).
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  if (count <= 0) return PAM_CONV_ERR;
  // Zeroed, so skipped messages keep a null answer. It must come from the C allocator, because PAM
  // frees the array and its strings.
  auto* answers =
      static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (answers == nullptr) return PAM_BUF_ERR;
  const auto* password = static_cast<const std::string*>(data);
  for (int i = 0; i < count; ++i) {
    if (messages[i]->msg_style != PAM_PROMPT_ECHO_OFF) continue;
    answers[i].resp = strdup(password->c_str());
    if (answers[i].resp == nullptr) {
      // Entries skipped earlier are null, which free accepts.
      for (int j = 0; j < i; ++j) std::free(answers[j].resp);
      std::free(answers);
      return PAM_BUF_ERR;
    }
  }
  *responses = answers;
  return PAM_SUCCESS;
}

PasswordChecker& checker() {
  static PasswordChecker c;
  return c;
}

}  // namespace

void SetPasswordChecker(PasswordChecker c) { checker() = std::move(c); }

PasswordCheck CheckPassword(const std::string& login, const std::string& password) {
  // Tested before the replacement is called, so that never sees an empty password either.
  if (password.empty()) return {PasswordVerdict::refused, "no password given"};
  return checker() ? checker()(login, password) : CheckAccountPassword(login, password);
}

PasswordCheck CheckAccountPassword(const std::string& login, const std::string& password) {
  if (password.empty()) return {PasswordVerdict::refused, "no password given"};
  std::string answer = password;
  const pam_conv conversation{converse, &answer};
  pam_handle_t* handle = nullptr;
  int status = pam_start(kService, login.c_str(), &conversation, &handle);
  if (status != PAM_SUCCESS) {
    return {PasswordVerdict::unavailable,
            handle != nullptr ? pam_strerror(handle, status) : "PAM cannot start"};
  }
  PasswordCheck check;
  status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  // A correct password is not enough: the account must also be allowed in, for example not
  // expired.
  if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  switch (status) {
    case PAM_SUCCESS: check = {PasswordVerdict::accepted, ""}; break;
    case PAM_AUTH_ERR:
    case PAM_USER_UNKNOWN:
    case PAM_MAXTRIES:
    case PAM_PERM_DENIED:
    case PAM_ACCT_EXPIRED:
    case PAM_NEW_AUTHTOK_REQD:
    case PAM_CRED_INSUFFICIENT: check = {PasswordVerdict::refused, pam_strerror(handle, status)}; break;
    // Anything not listed as a refusal counts as a failure to ask, not as a wrong password.
    default: check = {PasswordVerdict::unavailable, pam_strerror(handle, status)}; break;
  }
  // Comes after the switch because pam_strerror takes the handle; the reason is already a copy.
  pam_end(handle, status);
  std::fill(answer.begin(), answer.end(), '\0');
  return check;
}
