// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Signing an archived download off, as the window and velmo-archive sign do it: the signer is
// the account the program runs as, and each signing asks that account's password of the system;
// every refusal is an event of the chain, and three in a row stop the account's signing for five
// minutes. An approval of a FAIL or NO DATA needs a comment, and no sign-off is dated before its
// download.

#include <functional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/signing_authority.h"
#include "trip/excursions.h"

constexpr int kSigningAttempts = 3;  // refusals in a row that lock an account's signing
constexpr long long kSigningLockSeconds = 300;

enum class SigningOutcome {
  signedOff,
  passwordRefused,  // noted in the chain
  lockedOut,        // too many refusals: nothing asked, nothing noted
  commentNeeded,    // an approval of a FAIL or NO DATA without a comment
  beforeDownload,   // the PC's clock lies before the download
  notAuthorised,    // the signing authority does not let this account sign so
  unavailable,      // the system's authentication could not be asked
  notStored,        // the archive did not take the sign-off (or the refusal)
};

struct SigningRequest {
  bool approved = false;
  std::string comment;
  std::string password;
  Verdict verdict = Verdict::pass;  // the download's verdict, as the signer sees it
  SigningAuthority authority;       // who may sign (systemSigningAuthority())
};

struct SigningResult {
  SigningOutcome outcome = SigningOutcome::notStored;
  std::string message;  // in the user's words
  ArchiveEvent event;   // the sign-off (or refusal) stored
};

// Seconds that the signing of `login` stays locked at `nowUtc` (seconds since 1970, UTC) after
// the events of the chain, 0 when it is not.
long long signingLockSeconds(const std::vector<ArchiveEvent>& events, const std::string& login,
                             long long nowUtc);

// Signs `download` off as the account this program runs as: `events` are the chain's, `store`
// stores an event (false with `error` set when it cannot).
SigningResult signOffDownload(const ArchivedDownload& download, const SigningRequest& request,
                              const std::vector<ArchiveEvent>& events,
                              const std::function<bool(ArchiveEvent&, std::string&)>& store);

// "2026-12-16T08:14:00Z" as seconds since 1970 (UTC); -1 for another text.
long long utcSeconds(const std::string& utc);
