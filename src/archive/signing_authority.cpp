// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/signing_authority.h"

#include <algorithm>

#include "archive/archive.h"
#include "core/more_texts.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "trip/trip_texts.h"

namespace {

// Reads who may sign from the system file or from a server's table and judges a request against
// it. Both sources are reduced to the same key and value pairs, so authorityOf applies one set of
// rules to them. The result has three states: not set lets anyone sign, set applies its
// restrictions, and a non-empty error refuses everyone. signingRefusal looks at the error first,
// so a source that cannot be read never passes for an open one.
constexpr const char* kSection = "Signing";
constexpr const char* kReviewers = "Reviewers";
constexpr const char* kApprovers = "Approvers";
constexpr const char* kBoth = "One Account Reviews And Approves";

// The path is a static inside a function, so it is made on first use; empty means the system's
// file.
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
  // An empty key is passed when the source as a whole could not be read.
  return trip_texts::fillIn(
      moreText("SignAuthorityUnreadable", "{file}, [Signing] {key}: {why}; no one may sign"),
      {{"file", file}, {"key", key}, {"why", why}});
}

}  // namespace

void setSigningAuthorityFileForTests(const std::string& path) { fileOverride() = path; }

namespace {

// The keys and values of [Signing], read as strictly as the file is.
SigningAuthority authorityOf(const std::vector<std::pair<std::string, std::string>>& items,
                             const std::string& source) {
  SigningAuthority a;
  a.source = source;
  a.set = true;
  for (const auto& [tag, raw] : items) {
    if (tag == kReviewers || tag == kApprovers) {
      std::vector<std::string> groups;
      // The <= lets an empty value pass through the loop once, and a missing comma counts as one
      // at the end. For "qa, lab" the first name ends at 2, the next starts at 3 and ends at 7,
      // then at becomes 8 and the loop stops.
      for (std::size_t at = 0; at <= raw.size();) {
        const std::size_t comma = std::min(raw.find(',', at), raw.size());
        const std::string name = trimmedText(raw.substr(at, comma - at));
        // Empty places, as in "qa,,lab", are skipped.
        if (!name.empty()) groups.push_back(name);
        at = comma + 1;
      }
      // A key that is present but names no group is an error. Taken as a missing key, it would
      // open that part to anyone.
      if (groups.empty()) {
        a.error = unreadable(source, tag, moreText("SignAuthorityNoGroup", "names no group"));
        return a;
      }
      (tag == kReviewers ? a.reviewers : a.approvers) = groups;
    } else if (tag == kBoth) {
      const std::string value = trimmedText(raw);
      // The comparison is exact, so "Yes" or "true" stops signing rather than being guessed at.
      if (value != "yes" && value != "no") {
        a.error = unreadable(source, tag, moreText("SignAuthorityYesNo", "takes yes or no"));
        return a;
      }
      a.oneAccountMayDoBoth = value == "yes";
    } else {
      // A misspelt key would otherwise leave a part open.
      a.error = unreadable(source, tag, moreText("SignAuthorityUnknownKey", "not a key of this section"));
      return a;
    }
  }
  return a;
}

}  // namespace

SigningAuthority systemSigningAuthority() {
  const std::string source = fileOverride().empty() ? kSigningAuthorityFile : fileOverride();
  // Only a file that does not exist leaves signing open; one that exists but fails to read ends in
  // an error below.
  if (!FileExists(source)) {
    SigningAuthority open;
    open.source = source;
    return open;
  }
  IniText ini = Ini_New(0);
  // The ini object is disposed of on this early return as well as after the items are read.
  if (Ini_ReadFromFile(ini, source) != 0) {
    Ini_Dispose(ini);
    SigningAuthority a;
    a.source = source;
    a.set = true;
    a.error = unreadable(source, "", moreText("SignAuthorityCannotRead", "the file cannot be read"));
    return a;
  }
  std::vector<std::pair<std::string, std::string>> items;
  // Items are numbered from 1, so the count itself is the last valid index.
  for (int n = 1, count = Ini_NumberOfItems(ini, kSection); n <= count; ++n) {
    std::string tag;
    const char* raw = nullptr;
    Ini_NthItemName(ini, kSection, n, tag);
    Ini_GetPointerToRawString(ini, kSection, tag, &raw);
    // Values are copied into strings before Ini_Dispose, so items does not depend on the ini
    // object's memory. A null value becomes an empty one, which authorityOf refuses for each key
    // it knows.
    items.emplace_back(tag, raw != nullptr ? raw : "");
  }
  Ini_Dispose(ini);
  return authorityOf(items, source);
}

SigningAuthority serverSigningAuthority(const std::vector<std::pair<std::string, std::string>>& rows,
                                        const std::string& source) {
  // An empty table is the server's counterpart of a missing file, so nothing is restricted.
  if (rows.empty()) {
    SigningAuthority open;
    open.source = source;
    return open;
  }
  return authorityOf(rows, source);
}

SigningAuthority signingAuthorityFor(Archive* archive) {
  if (archive == nullptr || archive->server() == nullptr) return systemSigningAuthority();
  const std::string source =
      moreText("SignAuthorityServer", "the signing_authority table of the archive on the server");
  std::string error;
  const std::vector<std::pair<std::string, std::string>> rows =
      archive->server()->signingAuthorityRows(error);
  // The error is tested before the rows are used, because a failed query with no rows would
  // otherwise look like an empty table and open signing. There is no falling back to the system
  // file here either.
  if (!error.empty()) {
    SigningAuthority a;
    a.source = source;
    a.set = true;
    a.error = unreadable(source, "", error);
    return a;
  }
  return serverSigningAuthority(rows, source);
}

std::optional<std::string> signingRefusal(const SigningAuthority& authority, const std::string& login,
                                          const std::vector<std::string>& groups, bool approved,
                                          const std::vector<bool>& signedBefore) {
  using trip_texts::fillIn;
  if (!authority.error.empty()) return authority.error;
  if (!authority.set) return std::nullopt;
  // The list that counts is the one for the kind of signing asked for; being an approver gives no
  // right to review when reviewers are listed too.
  const std::optional<std::vector<std::string>>& allowed =
      approved ? authority.approvers : authority.reviewers;
  const std::string meaning =
      approved ? moreText("ArchiveSignApproved", "approved") : moreText("ArchiveSignReviewed", "reviewed");
  // One shared group is enough, and names must match exactly. With approvers "qa-leads", an
  // account in "qa" alone is refused.
  if (allowed && std::none_of(allowed->begin(), allowed->end(), [&](const std::string& g) {
        return std::find(groups.begin(), groups.end(), g) != groups.end();
      }))
    return fillIn(
        moreText("SignNotAuthorised",
                 "{user} may not sign as {kind}: only members of {groups} may ({file})."),
        {{"user", login}, {"kind", meaning}, {"groups", joined(*allowed)}, {"file", authority.source}});
  // Looks for an earlier signature of the opposite meaning: for an approval, a false in
  // signedBefore. Signing again with the same meaning is not refused here.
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
