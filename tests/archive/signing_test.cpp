// SPDX-License-Identifier: GPL-3.0-or-later
// Signing an archived download off: the account's password at every signing, checked by the
// system, three refusals in a row that stop the account's signing for five minutes, and the
// sign-offs that are not allowed whatever the password.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "archive/archive_fixture.h"
#include "archive/sign_offs.h"
#include "archive/signing.h"
#include "archive/signing_authority.h"
#include "platform/account/account.h"
#include "platform/account/password_check.h"
#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "support/program_run.h"
#include "support/sanitizer_environment.h"

namespace {

ArchiveEvent signingEvent(ArchiveEventKind kind, const std::string& user, const std::string& utc) {
  ArchiveEvent e;
  e.kind = kind;
  e.osUser = user;
  e.eventUtc = utc;
  return e;
}

TEST(SigningLockTest, ThreeRefusalsInARowStopAnAccountsSigningForFiveMinutes) {
  using K = ArchiveEventKind;
  const long long at = utcSeconds("2027-01-05T10:00:00Z");
  ASSERT_GT(at, 0);
  const auto refused = [](const char* user, const char* utc) {
    return signingEvent(K::signOffRefused, user, utc);
  };
  const struct {
    const char* what;
    std::vector<ArchiveEvent> events;
    long long locked;  // seconds, at 10:00:00
  } cases[] = {
      {"none", {}, 0},
      {"two refusals", {refused("anna", "2027-01-05T09:59:00Z"), refused("anna", "2027-01-05T09:59:30Z")}, 0},
      {"three refusals",
       {refused("anna", "2027-01-05T09:58:00Z"), refused("anna", "2027-01-05T09:59:00Z"),
        refused("anna", "2027-01-05T09:59:30Z")},
       270},
      {"three refusals, the last over five minutes ago",
       {refused("anna", "2027-01-05T09:50:00Z"), refused("anna", "2027-01-05T09:52:00Z"),
        refused("anna", "2027-01-05T09:54:59Z")},
       0},
      {"a sign-off between them",
       {refused("anna", "2027-01-05T09:58:00Z"),
        signingEvent(K::signedReviewed, "anna", "2027-01-05T09:58:30Z"),
        refused("anna", "2027-01-05T09:59:00Z"), refused("anna", "2027-01-05T09:59:30Z")},
       0},
      {"another account's refusals",
       {refused("ben", "2027-01-05T09:58:00Z"), refused("ben", "2027-01-05T09:59:00Z"),
        refused("ben", "2027-01-05T09:59:30Z")},
       0},
      {"other events between them do not count as sign-offs",
       {refused("anna", "2027-01-05T09:58:00Z"), signingEvent(K::fileSaved, "anna", "2027-01-05T09:58:30Z"),
        refused("anna", "2027-01-05T09:59:00Z"), refused("anna", "2027-01-05T09:59:50Z")},
       290},
  };
  for (const auto& c : cases) EXPECT_EQ(signingLockSeconds(c.events, "anna", at), c.locked) << c.what;
}

// Refusals that need no password: whatever is typed, nothing is asked of the system and nothing
// is stored.
TEST(SigningRulesTest, WhatIsNotAllowedIsRefusedBeforeThePasswordIsAsked) {
  SetClockProvider(std::make_shared<FixedClock>(LocalTime{2027, 1, 5, 10, 0, 0}));
  const std::string me = CurrentAccount().login;
  const std::string nowUtc = UtcText(NowInstant());
  ArchivedDownload d = sampleDownload(10, 3);
  d.uuid = "u-1";
  const long long now = utcSeconds(nowUtc);
  const auto utcAt = [](long long s) {
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString("yyyy-MM-ddTHH:mm:ssZ").toStdString();
  };
  d.downloadedUtc = utcAt(now - 3600);
  const std::vector<ArchiveEvent> locked = {
      signingEvent(ArchiveEventKind::signOffRefused, me, utcAt(now - 60)),
      signingEvent(ArchiveEventKind::signOffRefused, me, utcAt(now - 50)),
      signingEvent(ArchiveEventKind::signOffRefused, me, utcAt(now - 40))};
  struct Case {
    const char* what;
    bool approved;
    Verdict verdict;
    const char* comment;
    std::string downloaded;
    std::vector<ArchiveEvent> events;
    SigningOutcome outcome;
  };
  const Case cases[] = {
      {"an approval of a FAIL without a comment",
       true,
       Verdict::fail,
       "  ",
       d.downloadedUtc,
       {},
       SigningOutcome::commentNeeded},
      {"an approval of NO DATA without a comment",
       true,
       Verdict::noData,
       "",
       d.downloadedUtc,
       {},
       SigningOutcome::commentNeeded},
      {"a sign-off dated before its download",
       false,
       Verdict::pass,
       "fine",
       utcAt(now + 60),
       {},
       SigningOutcome::beforeDownload},
      {"an account whose signing is stopped", false, Verdict::pass, "fine", d.downloadedUtc, locked,
       SigningOutcome::lockedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchivedDownload download = d;
    download.downloadedUtc = c.downloaded;
    SigningRequest request;
    request.approved = c.approved;
    request.verdict = c.verdict;
    request.comment = c.comment;
    request.password = "whatever";
    int stored = 0;
    const SigningResult r = signOffDownload(download, request, c.events, [&](ArchiveEvent&, std::string&) {
      ++stored;
      return true;
    });
    EXPECT_EQ(r.outcome, c.outcome) << r.message;
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(stored, 0);
  }
  SetClockProvider(nullptr);
}

// The password accepted, a sign-off whose sealed key cannot be made (its folder is a file) is
// not stored unsigned: nothing is stored, and the signer is told why.
TEST(SigningRulesTest, ASignOffWithoutItsKeyIsNotStored) {
  TempFolder folder;
  std::ofstream(folder.file("data")) << "a file where the data folder should be";
  SetUserFileDirOverride(folder.file("data"));
  SetPasswordChecker([](const std::string&, const std::string&) {
    return PasswordCheck{PasswordVerdict::accepted, ""};
  });
  ArchivedDownload d = sampleDownload(10, 1);
  d.uuid = "a-download";
  d.downloadedUtc = "2020-01-01T00:00:00Z";
  SigningRequest request;
  request.password = "accepted";
  int stored = 0;
  const SigningResult r = signOffDownload(d, request, {}, [&](ArchiveEvent&, std::string&) {
    ++stored;
    return true;
  });
  SetPasswordChecker(nullptr);
  SetUserFileDirOverride("");
  EXPECT_EQ(r.outcome, SigningOutcome::unavailable) << r.message;
  EXPECT_NE(r.message.find("sign-off.key"), std::string::npos) << r.message;
  EXPECT_EQ(stored, 0);
}

// Who may sign comes from the system's file; its absence leaves signing open, and a file that
// cannot be read as it should closes it.
TEST(SigningAuthorityTest, TheSystemFileSaysWhichGroupsMayReviewAndApprove) {
  TempFolder folder;
  const std::string file = folder.file("archive.ini");
  setSigningAuthorityFileForTests(file);
  const std::vector<std::string> groups = {"staff", "qa"};
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    bool approved;
    std::vector<bool> signedBefore;
    const char* refusal;  // nullptr: may sign
  };
  const Case cases[] = {
      {"no file", nullptr, true, {false}, nullptr},
      {"a reviewer's group", "[Signing]\nReviewers = lab, qa\n", false, {}, nullptr},
      {"not an approver's group",
       "[Signing]\nApprovers = qa-leads\n",
       true,
       {},
       "only members of qa-leads may"},
      {"approvers set, reviewing open", "[Signing]\nApprovers = qa-leads\n", false, {}, nullptr},
      {"both by one account, allowed",
       "[Signing]\nOne Account Reviews And Approves = yes\n",
       true,
       {false},
       nullptr},
      {"both by one account, refused",
       "[Signing]\nOne Account Reviews And Approves = no\n",
       true,
       {false},
       "one account may not review and approve one download"},
      {"the same meaning twice",
       "[Signing]\nOne Account Reviews And Approves = no\n",
       false,
       {false},
       nullptr},
      {"no group named",
       "[Signing]\nReviewers = , \n",
       false,
       {},
       "Reviewers: names no group; no one may sign"},
      {"a misspelt key", "[Signing]\nApprover = qa\n", false, {}, "Approver: not a key of this section"},
      {"neither yes nor no",
       "[Signing]\nOne Account Reviews And Approves = maybe\n",
       false,
       {},
       "takes yes or no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    if (c.text != nullptr) std::ofstream(file) << c.text;
    const SigningAuthority authority = systemSigningAuthority();
    EXPECT_EQ(authority.set, c.text != nullptr);
    const std::optional<std::string> refusal =
        signingRefusal(authority, "vera", groups, c.approved, c.signedBefore);
    ASSERT_EQ(refusal.has_value(), c.refusal != nullptr) << refusal.value_or("");
    if (refusal) {
      EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
    }
  }
  setSigningAuthorityFileForTests("");
}

#ifdef VELMO_ARCHIVE_PROGRAM

// velmo-archive sign run as a real account, its password checked by the system: scripts/test
// makes the account and the PAM service when it runs as root.
class SignProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* signer = std::getenv("VELMO_TEST_SIGNER");
    const char* password = std::getenv("VELMO_TEST_SIGNER_PASSWORD");
    if (geteuid() != 0 || signer == nullptr || password == nullptr)
      GTEST_SKIP() << "needs root and the test account of scripts/test (VELMO_TEST_SIGNER)";
    if (access("/etc/pam.d/velmo", R_OK) != 0) GTEST_SKIP() << "no PAM service velmo (/etc/pam.d/velmo)";
    const passwd* entry = getpwnam(signer);
    ASSERT_NE(entry, nullptr) << signer;
    account = signer;
    accountPassword = password;
    fullName = entry->pw_gecos != nullptr ? entry->pw_gecos : "";
    fullName = fullName.substr(0, fullName.find(','));
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    ASSERT_EQ(chown(folder.path.c_str(), uid, gid), 0);
  }

  // A new archive of the account's, holding one download.
  std::string newArchive(const std::string& name) {
    const std::string path = folder.file(name);
    std::string error;
    {
      auto db = ArchiveDb::openSqlite(path, error);
      EXPECT_TRUE(db) << error;
      ArchivedDownload d = sampleDownload(30, 5);
      // Long before now: a program run as another account may not share this process's faked
      // clock to the second (the sign-off's date against its download is tested on its own).
      d.downloadedUtc = "2020-01-01T00:00:00Z";
      EXPECT_TRUE(db->storeDownload(d, false, error)) << error;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
      if (std::filesystem::exists(path + suffix)) {
        EXPECT_EQ(chown((path + suffix).c_str(), uid, gid), 0);
      }
    }
    return path;
  }

  // velmo-archive sign 1, as the account, with USER and LOGNAME naming somebody else, the
  // password given on a descriptor.
  ProgramRun sign(const std::string& archive, const std::string& password, const char* meaning = "reviewed") {
    std::vector<std::string> env = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "TYPED=" + password};
    addSanitizerOptions(env);
    // The program runs at the real time: a faked clock's shared state is this account's, which
    // another account may not open (the sign-offs' times are compared among its own runs).
    const std::string script =
        std::string("printf '%s\\n' \"$TYPED\" | ") + kWithoutFakedClock +
        "runuser -u \"$1\" -- "
        "env -u TYPED USER=qa.lead LOGNAME=qa.lead XDG_DATA_HOME=\"$5\" \"$2\" sign 1 --meaning \"$3\" "
        "--comment checked --archive \"$4\" --password-fd 0";
    return runProgram(
        {"/bin/sh", "-c", script, "sh", account, VELMO_ARCHIVE_PROGRAM, meaning, archive, folder.path},
        folder.path, &env);
  }

  std::vector<ArchiveEvent> events(const std::string& archive) {
    std::string error;
    auto db = ArchiveDb::openSqlite(archive, error);
    EXPECT_TRUE(db) << error;
    return db ? db->events(error) : std::vector<ArchiveEvent>{};
  }

  TempFolder folder;
  std::string account, accountPassword, fullName;
  uid_t uid = 0;
  gid_t gid = 0;
};

TEST_F(SignProgramTest, TheAccountsOwnPasswordSignsAsThatAccountWhateverTheEnvironmentSays) {
  const std::string archive = newArchive("signed.sqlite");
  const ProgramRun r = sign(archive, accountPassword);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Download 1 is signed as reviewed by " + account), std::string::npos) << r.out;
  const std::vector<ArchiveEvent> all = events(archive);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].kind, ArchiveEventKind::signedReviewed);
  EXPECT_EQ(all[0].osUser, account);
  // The printed name is the account's full name, as the account database gave it then.
  EXPECT_NE(all[0].payload.find("; signer " + fullName + ";"), std::string::npos) << all[0].payload;
  // Signed with the account's own sealed key, which verify accepts; the key is the account's alone.
  std::string error;
  auto db = ArchiveDb::openSqlite(archive, error);
  ASSERT_TRUE(db) << error;
  const ArchiveCheck check = db->verify(error);
  EXPECT_TRUE(check.ok) << check.what;
  struct stat key {};
  ASSERT_EQ(stat((folder.path + "/velmo/sign-off.key").c_str(), &key), 0);
  EXPECT_EQ(key.st_uid, uid);
  EXPECT_EQ(key.st_mode & 0777, 0600u);
}

TEST_F(SignProgramTest, RefusedPasswordsAreNotedAndThreeInARowStopTheAccountsSigning) {
  const std::string archive = newArchive("refused.sqlite");
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    const ProgramRun r = sign(archive, "not-" + accountPassword);
    EXPECT_EQ(r.status, 7) << r.err;
    EXPECT_NE(r.err.find(attempt < 3 ? "nothing was signed" : "signing is stopped for " + account),
              std::string::npos)
        << r.err;
  }
  // Stopped: the right password signs nothing now.
  const ProgramRun locked = sign(archive, accountPassword, "approved");
  EXPECT_EQ(locked.status, 7) << locked.err;
  EXPECT_NE(locked.err.find("Signing is stopped for " + account), std::string::npos) << locked.err;
  const std::vector<ArchiveEvent> all = events(archive);
  ASSERT_EQ(all.size(), 3u);
  for (const ArchiveEvent& e : all) {
    EXPECT_EQ(e.kind, ArchiveEventKind::signOffRefused);
    EXPECT_EQ(e.osUser, account);
  }
  std::string error;
  auto db = ArchiveDb::openSqlite(archive, error);
  ASSERT_TRUE(db) << error;
  const std::optional<ArchivedDownload> d = db->load(1, error);
  ASSERT_TRUE(d) << error;
  EXPECT_TRUE(signOffsOf(all, *d).empty());
}

#endif

}  // namespace
