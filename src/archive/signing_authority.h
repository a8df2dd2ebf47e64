// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who may sign an archived download off: the system groups whose members may review, those whose
// members may approve, and whether one account may both review and approve one download. It is
// set where an ordinary user cannot write, in the system's own file (root's):
//
//     /etc/velmo/archive.ini
//     [Signing]
//     Reviewers = qa, lab
//     Approvers = qa-leads
//     One Account Reviews And Approves = no
//
// A missing key leaves that part open (without the file anyone may sign, as before); a file that
// cannot be read as it should stops all signing, so that a typing error never opens it. A user's
// own local.ini is not asked. On a site's PostgreSQL server the archive holds the same keys in a
// table only its owner writes, and that is what counts while the server is reached.

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SigningAuthority {
  bool set = false;                                   // false: anyone may sign
  std::optional<std::vector<std::string>> reviewers;  // groups; none: anyone may review
  std::optional<std::vector<std::string>> approvers;  // groups; none: anyone may approve
  bool oneAccountMayDoBoth = true;
  std::string source;  // where it was read
  std::string error;   // why it could not be read ("" when it was); no signing then
};

constexpr const char* kSigningAuthorityFile = "/etc/velmo/archive.ini";

// The authority of the system file.
SigningAuthority systemSigningAuthority();
// The authority a site's server keeps in its archive (its owner's table signing_authority, in
// the keys and values of the file's [Signing]); not set when the table is empty. `source` names
// the server.
SigningAuthority serverSigningAuthority(const std::vector<std::pair<std::string, std::string>>& rows,
                                        const std::string& source);
// A test's file in place of the system's ("" restores it); not reachable from outside the program.
void setSigningAuthorityFileForTests(const std::string& path);

class Archive;
// Who may sign where `archive` stores: the server's table when the archive has a server and
// reaches it, else the system file.
SigningAuthority signingAuthorityFor(Archive* archive);

// Why `login` (a member of `groups`) may not sign as `approved` says, or nothing when it may.
// `signedBefore` are the meanings (true: approved) this account signed the download with before.
std::optional<std::string> signingRefusal(const SigningAuthority& authority, const std::string& login,
                                          const std::vector<std::string>& groups, bool approved,
                                          const std::vector<bool>& signedBefore);
