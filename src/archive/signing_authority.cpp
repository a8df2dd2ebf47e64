// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/signing_authority.h"

#include <algorithm>

#include "core/more_texts.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "trip/trip_texts.h"

namespace {

constexpr const char* kSection = "Signing";
constexpr const char* kReviewers = "Reviewers";
constexpr const char* kApprovers = "Approvers";
constexpr const char* kBoth = "One Account Reviews And Approves";

std::string& fileOverride() {
  static std::string path;
  return path;
}

std::string trimmedText(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

std::string unreadable(const std::string& file, const std::string& key, const std::string& why) {
  return trip_texts::fillIn(
      moreText("SignAuthorityUnreadable", "{file}, [Signing] {key}: {why}; no one may sign"),
      {{"file", file}, {"key", key}, {"why", why}});
}

}  // namespace

void setSigningAuthorityFileForTests(const std::string& path) { fileOverride() = path; }

SigningAuthority systemSigningAuthority() {
  SigningAuthority a;
  a.source = fileOverride().empty() ? kSigningAuthorityFile : fileOverride();
  if (!FileExists(a.source)) return a;
  a.set = true;
  IniText ini = Ini_New(0);
  if (Ini_ReadFromFile(ini, a.source) != 0) {
    Ini_Dispose(ini);
    a.error = unreadable(a.source, "", moreText("SignAuthorityCannotRead", "the file cannot be read"));
    return a;
  }
  // Every key must be one of ours: a misspelt key would otherwise leave a part open.
  for (int n = 1, count = Ini_NumberOfItems(ini, kSection); n <= count && a.error.empty(); ++n) {
    std::string tag;
    Ini_NthItemName(ini, kSection, n, tag);
    if (tag != kReviewers && tag != kApprovers && tag != kBoth)
      a.error = unreadable(a.source, tag, moreText("SignAuthorityUnknownKey", "not a key of this section"));
  }
  for (const char* key : {kReviewers, kApprovers}) {
    const char* raw = nullptr;
    if (!a.error.empty() || Ini_GetPointerToRawString(ini, kSection, key, &raw) != 1) continue;
    std::vector<std::string> groups;
    std::string text = raw;
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t comma = std::min(text.find(',', at), text.size());
      const std::string name = trimmedText(text.substr(at, comma - at));
      if (!name.empty()) groups.push_back(name);
      at = comma + 1;
    }
    if (groups.empty()) {
      a.error = unreadable(a.source, key, moreText("SignAuthorityNoGroup", "names no group"));
      break;
    }
    (std::string(key) == kReviewers ? a.reviewers : a.approvers) = groups;
  }
  const char* both = nullptr;
  if (a.error.empty() && Ini_GetPointerToRawString(ini, kSection, kBoth, &both) == 1) {
    const std::string value = trimmedText(both);
    if (value == "yes")
      a.oneAccountMayDoBoth = true;
    else if (value == "no")
      a.oneAccountMayDoBoth = false;
    else
      a.error = unreadable(a.source, kBoth, moreText("SignAuthorityYesNo", "takes yes or no"));
  }
  Ini_Dispose(ini);
  return a;
}

std::optional<std::string> signingRefusal(const SigningAuthority& authority, const std::string& login,
                                          const std::vector<std::string>& groups, bool approved,
                                          const std::vector<bool>& signedBefore) {
  using trip_texts::fillIn;
  if (!authority.error.empty()) return authority.error;
  if (!authority.set) return std::nullopt;
  const std::optional<std::vector<std::string>>& allowed =
      approved ? authority.approvers : authority.reviewers;
  const std::string meaning =
      approved ? moreText("ArchiveSignApproved", "approved") : moreText("ArchiveSignReviewed", "reviewed");
  if (allowed && std::none_of(allowed->begin(), allowed->end(), [&](const std::string& g) {
        return std::find(groups.begin(), groups.end(), g) != groups.end();
      }))
    return fillIn(
        moreText("SignNotAuthorised",
                 "{user} may not sign as {kind}: only members of {groups} may ({file})."),
        {{"user", login}, {"kind", meaning}, {"groups", joined(*allowed)}, {"file", authority.source}});
  if (!authority.oneAccountMayDoBoth &&
      std::find(signedBefore.begin(), signedBefore.end(), !approved) != signedBefore.end())
    return fillIn(
        moreText("SignNotBoth",
                 "{user} has signed this download as {other} already: one account may not review and "
                 "approve one download ({file})."),
        {{"user", login},
         {"other", approved ? moreText("ArchiveSignReviewed", "reviewed")
                            : moreText("ArchiveSignApproved", "approved")},
         {"file", authority.source}});
  return std::nullopt;
}
