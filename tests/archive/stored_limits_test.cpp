// SPDX-License-Identifier: GPL-3.0-or-later
// The limits kept with a download and named by its sign-offs: their one-line text read back to
// the same profile, nothing else read as one; a sign-off's payload of either form.

#include <gtest/gtest.h>

#include "archive/sign_offs.h"
#include "archive/stored_limits.h"

namespace {

// Pins the one-line text form of a limit profile and the sign-off payload that carries it, without
// opening an archive. A profile is written and read back, then payloads are read by signOffOf
// against a download's uuid and digest. The last tests follow a sign-off onward: signOffPayload
// writes it, signOffOf reads it and signOffText shows it, while signOffsUnder picks those that go
// with a verdict and collects the dates judgingLimitsNotes puts into words.
TEST(StoredLimits, ATextReadsBackAsTheProfileItWasWrittenFrom) {
  LimitProfile none;
  LimitProfile full;
  full.unit = 'F';
  // The values are high, low, delay and allowance, in the order the text writes them.
  full.channels[0] = {46.4, 35.6, 30, 60};
  // Only a low is set, yet the text also holds t2_delay=0: a channel with a limit has its delay
  // written even when zero.
  full.channels[1].low = -0.5;
  // Index 2 is written with the prefix rh, not t3, and its unset low and allowance are left out.
  full.channels[2] = {70.25, std::nullopt, 0, std::nullopt};
  LimitProfile delayOnly;
  // A delay without any limit must survive too; only a channel with neither, as in the empty
  // profile, leaves no trace.
  delayOnly.channels[1].delayMinutes = 15;
  const struct {
    LimitProfile profile;
    const char* text;
  } cases[] = {
      {none, "unit=C"},
      {full,
       "unit=F; t1_high=46.4; t1_low=35.6; t1_delay=30; t1_allowance=60; t2_low=-0.5; t2_delay=0; "
       "rh_high=70.25; rh_delay=0"},
      {delayOnly, "unit=C; t2_delay=15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(storedLimitsText(c.profile), c.text);
    EXPECT_EQ(storedLimitsOf(c.text), c.profile) << c.text;
  }
  // Only the exact text the writer produces is accepted. "unit=C; t1_high=8" is refused because
  // the writer would have added t1_delay=0, and the same fields in another order, repeated or
  // without the space after the semicolon are refused too.
  for (const char* wrong :
       {"", "unit=K", "t1_high=8", "unit=C; t1_high=8,5", "unit=C; t1_high=nan", "unit=C; t1_high=inf",
        "unit=C; t1_high=0x10", "unit=C;t1_high=8", "unit=C; t1_high=8; t1_high=9", "unit=C; t1_delay=-5",
        "unit=C; t4_high=8", "unit=C; t1_high=8", "unit=C; t1_delay=30; t1_high=8", "unit=C; "})
    EXPECT_FALSE(storedLimitsOf(wrong).has_value()) << wrong;
}

TEST(StoredLimits, ASignOffNamesItsLimitsAndAnOlderOneIsReadWithout) {
  ArchiveEvent e;
  // Kind and digest fit in each case, so the payload alone decides whether the sign-off is read.
  e.kind = ArchiveEventKind::signedApproved;
  e.digest = "d1";
  const struct {
    const char* payload;
    bool read;
    const char* limits;  // nullptr: names none
    const char* date;
    const char* comment;
    const char* name = "";
  } cases[] = {
      {"download u1\nReleased", true, nullptr, "", "Released"},
      {"download u1; signer Vera Signer; limits of 2027-01-03: unit=C; t1_high=8\nReleased", true,
       "unit=C; t1_high=8", "2027-01-03", "Released", "Vera Signer"},
      {"download u2; signer Vera Signer; limits of 2027-01-03: unit=C\nReleased", false, nullptr, "", ""},
      {"download u1; limits of 2027-01-03: unit=C; t1_high=8; t1_delay=30\nline one\nline two", true,
       "unit=C; t1_high=8; t1_delay=30", "2027-01-03", "line one\nline two"},
      {"download u1\nlimits of 2027-01-03: unit=C", true, nullptr, "", "limits of 2027-01-03: unit=C"},
      {"download u2; limits of 2027-01-03: unit=C\nother download", false, nullptr, "", ""},
      {"download u1; limits of 2027-01-03\nno profile", false, nullptr, "", ""},
      {"download u1", false, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    e.payload = c.payload;
    // The first line must name download u1, and a newline must follow it. Whatever comes after
    // that newline is comment, even text that looks like a limits part. The limits come back as
    // written: "unit=C; t1_high=8" is returned here although storedLimitsOf refuses it.
    const std::optional<ArchiveSignOff> s = signOffOf(e, "u1", "d1");
    ASSERT_EQ(s.has_value(), c.read);
    if (!s) continue;
    // The placeholder keeps a sign-off that names no limits apart from one whose limits text is
    // empty.
    EXPECT_EQ(s->limits.value_or("(none)"), c.limits != nullptr ? c.limits : "(none)");
    EXPECT_EQ(s->limitsDate, c.date);
    EXPECT_EQ(s->comment, c.comment);
    EXPECT_EQ(s->name, c.name);
  }
}

// The signer's printed name goes into the payload as the line holds it and is shown beside the
// account; a sign-off without one shows the account alone.
TEST(StoredLimits, ASignOffShowsItsSignersNameBesideTheAccount) {
  JudgingLimits limits;
  limits.date = "2027-01-03";
  limits.text = "unit=C";
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"Vera Signer", "Approved by Vera Signer (vera) on 2027-01-05 10:00 UTC: fine"},
      {" Vera; limits of 1999-01-01: unit=F ",
       "Approved by Vera  limits of 1999-01-01: unit=F (vera) on 2027-01-05 10:00 UTC: fine"},
      {"", "Approved by vera on 2027-01-05 10:00 UTC: fine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveEvent e;
    e.kind = ArchiveEventKind::signedApproved;
    e.digest = "d1";
    e.osUser = "vera";
    e.eventUtc = "2027-01-05T10:00:00Z";
    // A semicolon in the name would start a new part of the payload's first line. It becomes a
    // space and the outer spaces go, so the second name cannot pass off unit=F as the limits,
    // which the check for unit=C confirms.
    e.payload = signOffPayload("u1", limits, "fine", c.name);
    const std::optional<ArchiveSignOff> s = signOffOf(e, "u1", "d1");
    ASSERT_TRUE(s) << e.payload;
    EXPECT_EQ(s->limits.value_or(""), "unit=C");
    EXPECT_EQ(signOffText(*s), c.shown);
  }
}

TEST(StoredLimits, OnlySignOffsUnderTheLimitsJudgedAgainstGoWithTheVerdict) {
  JudgingLimits judged;
  judged.text = "unit=C; t1_high=8; t1_delay=0";
  judged.date = "2027-01-05";
  judged.recorded = true;
  auto signOff = [](const char* comment, std::optional<std::string> limits, const char* date) {
    ArchiveSignOff s;
    s.comment = comment;
    s.limits = std::move(limits);
    s.limitsDate = date;
    return s;
  };
  const std::vector<ArchiveSignOff> all = {
      signOff("same limits", "unit=C; t1_high=8; t1_delay=0", "2027-01-05"),
      signOff("older sign-off", std::nullopt, ""),
      signOff("other limits", "unit=C; t1_high=10; t1_delay=0", "2027-01-03"),
      signOff("other limits again", "unit=C; t1_high=12; t1_delay=0", "2027-01-03"),
  };
  std::vector<std::string> otherDates;
  // Sign-offs with the judged text are kept, as are those naming no limits, in their given order.
  // The two under other limits share a date, so otherDates receives it once.
  const std::vector<ArchiveSignOff> carried = signOffsUnder(all, judged, otherDates);
  ASSERT_EQ(carried.size(), 2u);
  EXPECT_EQ(carried[0].comment, "same limits");
  EXPECT_EQ(carried[1].comment, "older sign-off");
  EXPECT_EQ(otherDates, std::vector<std::string>{"2027-01-03"});
  EXPECT_EQ(
      judgingLimitsNotes(judged, otherDates),
      std::vector<std::string>{
          "judged against the limits of 2027-01-05; signed against those of 2027-01-03 (not shown here)"});
  // With the limits unrecorded and no other dates, the note about the download stands alone.
  judged.recorded = false;
  EXPECT_EQ(judgingLimitsNotes(judged, {}),
            std::vector<std::string>{"the limits at download were not recorded"});
}

}  // namespace
