// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/signing.h"

#include <QDateTime>
#include <QString>

#include "archive/row_signatures.h"
#include "archive/sign_offs.h"
#include "core/more_texts.h"
#include "platform/account/account.h"
#include "platform/account/password_check.h"
#include "platform/clock/clock.h"
#include "trip/trip_texts.h"

namespace {

// Carries one signing attempt through its checks, from the lock to the stored event.
// signOffDownload asks signingLockSeconds whether the account is locked, then tests authority,
// comment and clock, and asks for the password after those, so a request that fails earlier adds
// no refusal to the chain. The lock has no state of its own: it is worked out from the events
// handed in, so the caller must pass the chain's events in order and up to date. Both refusals and
// sign-offs go out through the caller's store function.
bool isSigningEvent(ArchiveEventKind kind) {
  return kind == ArchiveEventKind::signedReviewed || kind == ArchiveEventKind::signedApproved ||
         kind == ArchiveEventKind::signOffRefused;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

SigningResult said(SigningOutcome outcome, std::string message) {
  SigningResult r;
  r.outcome = outcome;
  r.message = std::move(message);
  return r;
}

// The event stored: notStored with the archive's reason when it could not be.
SigningResult stored(ArchiveEvent event, const std::function<bool(ArchiveEvent&, std::string&)>& store) {
  // The event is moved into the result before storing, and store takes it by reference, so
  // whatever it changes in the event reaches the caller in r.event.
  SigningResult r;
  r.event = std::move(event);
  std::string error;
  if (store(r.event, error)) {
    // Here signedOff means no more than that the event was stored; signOffDownload replaces it
    // with passwordRefused when the event is a refusal.
    r.outcome = SigningOutcome::signedOff;
    return r;
  }
  r.outcome = SigningOutcome::notStored;
  r.message = trip_texts::fillIn(
      moreText("ArchiveEventNotStored", "The archive could not note this: {error}"), {{"error", error}});
  return r;
}

}  // namespace

long long utcSeconds(const std::string& utc) {
  const QDateTime t =
      QDateTime::fromString(QString::fromStdString(utc), QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
  if (!t.isValid()) return -1;
  // The pattern treats the Z as a plain letter, so the parsed value counts as local time. Building
  // it anew from the same date and time as UTC keeps the PC's time zone out:
  // "1970-01-01T00:01:00Z" gives 60.
  return QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
}

long long signingLockSeconds(const std::vector<ArchiveEvent>& events, const std::string& login,
                             long long nowUtc) {
  int refusals = 0;
  long long lastRefusal = -1;
  for (const ArchiveEvent& e : events) {
    // Other kinds of events and other accounts neither add to the row of refusals nor break it.
    if (!isSigningEvent(e.kind) || e.osUser != login) continue;
    if (e.kind == ArchiveEventKind::signOffRefused) {
      ++refusals;
      lastRefusal = utcSeconds(e.eventUtc);
    } else {
      // A stored sign-off of either kind ends the row. Time does not: once a lock has run out, the
      // count still stands, and one more refusal locks the account again.
      refusals = 0;
    }
  }
  if (refusals < kSigningAttempts || lastRefusal < 0) return 0;
  // With the last refusal at 1000 and now at 1120, 1000 + 300 - 1120 leaves 180 seconds. From 1300
  // on the result is 0.
  const long long left = lastRefusal + kSigningLockSeconds - nowUtc;
  return left > 0 ? left : 0;
}

SigningResult signOffDownload(const ArchivedDownload& download, const SigningRequest& request,
                              const std::vector<ArchiveEvent>& events,
                              const std::function<bool(ArchiveEvent&, std::string&)>& store) {
  using trip_texts::fillIn;
  const std::string login = CurrentAccount().login;
  const UtcInstant now = NowInstant();
  // The lock is tested before anything else, so during it no password is checked and no event is
  // stored.
  if (const long long left = signingLockSeconds(events, login, now.secondsSinceEpoch); left > 0) {
    return said(SigningOutcome::lockedOut,
                fillIn(moreText("SignLockedOut",
                                "Signing is stopped for {user} for {minutes} more minutes: the password was "
                                "refused three times in a row."),
                       {{"user", login}, {"minutes", std::to_string((left + 59) / 60)}}));
  }
  // Gathers the meanings this account has already signed these records with; signingRefusal needs
  // them to keep one account from both reviewing and approving.
  std::vector<bool> signedBefore;
  for (const ArchiveSignOff& s : signOffsOf(events, download))
    if (s.user == login) signedBefore.push_back(s.approved);
  if (std::optional<std::string> refusal =
          signingRefusal(request.authority, login, AccountGroups(login), request.approved, signedBefore))
    return said(SigningOutcome::notAuthorised, *refusal);
  if (request.approved && request.verdict != Verdict::pass && blank(request.comment)) {
    return said(
        SigningOutcome::commentNeeded,
        moreText("SignCommentNeeded", "An approval of a download that did not pass needs a comment."));
  }
  const long long downloaded = utcSeconds(download.downloadedUtc);
  if (downloaded >= 0 && now.secondsSinceEpoch < downloaded) {
    return said(SigningOutcome::beforeDownload,
                fillIn(moreText("SignBeforeDownload",
                                "This PC's clock ({now}) lies before the download ({downloaded}): a sign-off "
                                "cannot be dated before what it signs."),
                       {{"now", UtcText(now)}, {"downloaded", download.downloadedUtc}}));
  }

  const PasswordCheck check = CheckPassword(login, request.password);
  // A check that could not be made says nothing about the password, so it is not noted as a
  // refusal and does not count towards the lock.
  if (check.verdict == PasswordVerdict::unavailable) {
    return said(SigningOutcome::unavailable,
                fillIn(moreText("SignCannotCheck", "The password cannot be checked: {error}"),
                       {{"error", check.reason}}));
  }
  if (check.verdict == PasswordVerdict::refused) {
    SigningResult r =
        stored(newArchiveEvent(ArchiveEventKind::signOffRefused, download.loggerId,
                               "download " + download.uuid + "\n" + check.reason, download.recordsDigest),
               store);
    // When the refusal could not be stored, the caller hears that instead, as the lock counts
    // stored events.
    if (r.outcome == SigningOutcome::notStored) return r;
    // The events passed in do not hold the refusal just stored. Adding it to a copy shows whether
    // this one starts the lock: with two in a row before it, the count reaches three and the
    // message says that signing is stopped.
    std::vector<ArchiveEvent> after = events;
    after.push_back(r.event);
    r.outcome = SigningOutcome::passwordRefused;
    r.message =
        signingLockSeconds(after, login, now.secondsSinceEpoch) > 0
            ? fillIn(moreText("SignRefusedLocked",
                              "The password of {user} was refused; signing is stopped for {user} for "
                              "five minutes."),
                     {{"user", login}})
            : fillIn(moreText("SignRefused", "The password of {user} was refused; nothing was signed."),
                     {{"user", login}});
    return r;
  }

  // The event is built and signed before it is stored, so the chain receives it complete. If
  // signing it fails, the function returns without storing anything.
  ArchiveEvent signOff = newSignOffEvent(download, request.approved, request.comment);
  std::string error;
  // Signed with the key the password just accepted opens (made now on the first sign-off).
  if (!signWithSignOffKey(signOff, request.password, error))
    return said(SigningOutcome::unavailable,
                fillIn(moreText("SignNoKey", "The sign-off cannot be signed: {error}"), {{"error", error}}));
  SigningResult r = stored(std::move(signOff), store);
  if (r.outcome != SigningOutcome::notStored) r.outcome = SigningOutcome::signedOff;
  return r;
}
