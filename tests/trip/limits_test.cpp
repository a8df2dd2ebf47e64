// SPDX-License-Identifier: GPL-3.0-or-later
// Limit profiles: saved per logger and read back, the default of local.ini, and the
// command-line forms of limits and allowances.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/paths/paths.h"
#include "trip/limits.h"

namespace {

// A resource folder and a user file folder of their own, as an installed program has them.
class LimitProfiles : public ::testing::Test {
 protected:
  // The order matters: GetResourceDir() is asked while the project override is empty, so shipped
  // holds the real resource folder. After the override further down it would give the temporary
  // one, and the test that copies the shipped local.ini would look for it in an empty folder.
  void SetUp() override {
    SetProjectDirOverride("");
    shipped = GetResourceDir();
    // mkdtemp replaces the six X in place, so it needs a writable string. folder is set only after
    // it succeeded, which keeps an unexpanded pattern away from the remove_all in TearDown.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-limits-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    resources = MakePathname(folder, "share");
    user = MakePathname(folder, "config");
    // Only the resource folder is created. The user folder does not exist yet, so a test that
    // saves a profile also checks that saving creates the folder.
    std::filesystem::create_directories(resources);
    SetProjectDirOverride(resources);
    SetUserFileDirOverride(user);
  }
  // The overrides outlive the fixture object, so they are cleared before the folder they point
  // into is deleted. The error_code overload keeps a failed deletion from throwing out of the
  // teardown.
  void TearDown() override {
    SetUserFileDirOverride("");
    SetProjectDirOverride("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Replaces the whole file and creates its folder first, since the user folder may not exist yet.
  // Binary mode writes the CR LF pairs exactly as given on every platform.
  static void write(const std::string& path, std::initializer_list<const char*> lines) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    for (const char* line : lines) out << line << "\r\n";
  }
  static std::string read(const std::string& path) {
    std::string content;
    ReadWholeFile(path, content);
    return content;
  }

  std::string shipped, folder, resources, user;
};

// The initializers run high, low, delay, allowance, for the channels T1, T2 and RH in that order.
// 46.400000000000006 is a different double from 46.4, so a save that rounds fails the comparison.
// T2 has a delay and an allowance of 0, which must come back as 0 and not as absent, while RH has
// no allowance at all.
LimitProfile sample() {
  LimitProfile p;
  p.unit = 'F';
  p.channels[0] = {46.400000000000006, 35.6, 30, 60};
  p.channels[1] = {std::nullopt, -0.1, 0, 0};
  p.channels[2] = {75.5, std::nullopt, 15, std::nullopt};
  return p;
}

TEST_F(LimitProfiles, SavedPerLoggerInASortedFileAndReadBack) {
  const std::string path = MakePathname(user, "VelmoLimits.ini");
  LimitProfile other;
  other.channels[0] = {8.0, 2.0, 10, std::nullopt};
  // TRUCK 7 is saved before ROOM1 although it sorts after it, so the order checked in the file
  // below cannot come from the order of saving.
  ASSERT_TRUE(saveLimitProfile("TRUCK 7", other));
  ASSERT_TRUE(saveLimitProfile("ROOM1", sample()));
  EXPECT_EQ(limitProfilePath(), path);

  bool saved = false;
  EXPECT_EQ(loadLimitProfile("ROOM1", &saved), sample());
  EXPECT_TRUE(saved);
  EXPECT_EQ(loadLimitProfile("TRUCK 7", &saved), other);
  EXPECT_TRUE(saved);
  // A logger without a section gets the default profile, which is empty here because there is no
  // local.ini. saved is still true from the call before, so the call itself has to set it to
  // false.
  EXPECT_EQ(loadLimitProfile("ROOM2", &saved), LimitProfile{});
  EXPECT_FALSE(saved);

  const std::string text = read(path);
  EXPECT_LT(text.find("[ROOM1]\r\n"), text.find("[TRUCK 7]\r\n")) << "sections are sorted";
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_EQ(text[at - 1], '\r') << "line ends are CR LF";
  // Numbers are written with as many digits as they need to read back as the same double, and no
  // more: 46.400000000000006 keeps its 17 digits, while -0.1 stays short.
  EXPECT_NE(text.find("T1_HIGH = 46.400000000000006\r\n"), std::string::npos);
  EXPECT_NE(text.find("T2_LOW = -0.1\r\n"), std::string::npos);

  // A section is written anew: what the profile no longer has leaves the file.
  LimitProfile fewer;
  // This profile has nothing but a high limit for RH, so the T1 and T2 keys of the earlier save
  // must vanish from [ROOM1] while [TRUCK 7] stays as it was.
  fewer.channels[2].high = 80.0;
  ASSERT_TRUE(saveLimitProfile("ROOM1", fewer));
  EXPECT_EQ(loadLimitProfile("ROOM1"), fewer);
  EXPECT_EQ(loadLimitProfile("TRUCK 7"), other);
  // The text searched for is also the beginning of the old value 46.400000000000006, so a leftover
  // line would be found. The T1_HIGH of TRUCK 7 is 8 and cannot match.
  EXPECT_EQ(read(path).find("T1_HIGH = 46.4"), std::string::npos);
}

TEST_F(LimitProfiles, NotSavedUnderAnIdentifierThatNamesNoSectionOrWhereNothingCanBeWritten) {
  // Empty and blank identifiers give no section name, and a CR or LF would break the section line
  // in two. They are refused before a file is created, as the next check shows.
  for (const char* id : {"", "   ", "A\nB", "A\rB"}) EXPECT_FALSE(saveLimitProfile(id, sample())) << id;
  EXPECT_FALSE(FileExists(MakePathname(user, "VelmoLimits.ini")));
  EXPECT_EQ(loadLimitProfile("A\nB"), LimitProfile{});

  // A regular file stands where a parent folder is needed, so the user folder cannot be created.
  // Unlike missing permissions, this also fails for a privileged user.
  write(MakePathname(folder, "plain"), {"a file, not a folder"});
  SetUserFileDirOverride(MakePathname(folder, "plain/config"));
  EXPECT_FALSE(saveLimitProfile("ROOM1", sample()));
}

TEST_F(LimitProfiles, TheDefaultComesFromLimitsOfLocalIni) {
  EXPECT_EQ(defaultLimitProfile(), LimitProfile{}) << "no local.ini: no limits";

  // The shipped local.ini has the keys, all empty: no limits either.
  std::filesystem::copy_file(MakePathname(shipped, "local.ini"), MakePathname(resources, "local.ini"));
  // Makes sure that the copied file has the section. Without it the empty profile expected next
  // would prove no more than the case without a file.
  ASSERT_NE(read(MakePathname(resources, "local.ini")).find("[Limits]"), std::string::npos);
  EXPECT_EQ(defaultLimitProfile(), LimitProfile{});

  write(MakePathname(resources, "local.ini"),
        {"[General]", "Date Format = Y-M-D", "[Limits]", "UNIT = F", "T1_HIGH = 46.4", "T1_LOW = 35.6",
         "T1_DELAY = 30", "T1_ALLOWANCE = 60", "T2_HIGH =", "RH_HIGH = 75", "RH_LOW ="});
  LimitProfile expected;
  expected.unit = 'F';
  expected.channels[0] = {46.4, 35.6, 30, 60};
  expected.channels[2].high = 75.0;
  EXPECT_EQ(defaultLimitProfile(), expected) << "an empty key is off";
  // Starts as true so that the false expected below must have been written by the call: a profile
  // taken from local.ini does not count as saved.
  bool saved = true;
  EXPECT_EQ(loadLimitProfile("ROOM1", &saved), expected);
  EXPECT_FALSE(saved);

  // The user's own local.ini wins over the shipped one; a saved profile over both.
  write(MakePathname(user, "local.ini"), {"[Limits]", "RH_LOW = 20"});
  // The user's file replaces the shipped one as a whole and is not merged with it: only RH_LOW =
  // 20 is expected, without the T1 limits, RH_HIGH or unit F of the resource folder.
  LimitProfile users;
  users.channels[2].low = 20.0;
  EXPECT_EQ(defaultLimitProfile(), users);
  ASSERT_TRUE(saveLimitProfile("ROOM1", sample()));
  EXPECT_EQ(loadLimitProfile("ROOM1"), sample());
}

// A profile is read as strictly as the command line: one key that is not what it must be
// makes the whole profile unreadable (no limits, no verdict), named by file, section and key.
TEST_F(LimitProfiles, AKeyThatCannotBeReadMakesTheProfileUnreadableAndIsNamed) {
  // Each line is tried in a saved section and in local.ini, as both must be read by the same
  // rules. 1e999 is too large for a double and 99999999999 for a 32-bit int; both are reported
  // like malformed text instead of being clamped.
  const struct {
    const char* line;
    const char* message;  // after "<file>, [<section>], "
  } cases[] = {
      {"T1_HIGH = 8,5", "T1_HIGH: \"8,5\" is not a decimal number (with \".\")"},
      {"T1_HIGH = 8abc", "T1_HIGH: \"8abc\" is not a decimal number (with \".\")"},
      {"T1_LOW = nan", "T1_LOW: \"nan\" is not a decimal number (with \".\")"},
      {"T2_HIGH = inf", "T2_HIGH: \"inf\" is not a decimal number (with \".\")"},
      {"RH_HIGH = 1e999", "RH_HIGH: \"1e999\" is not a decimal number (with \".\")"},
      {"T1_HIGH = 0x10", "T1_HIGH: \"0x10\" is not a decimal number (with \".\")"},
      {"T1_DELAY = 30 min", "T1_DELAY: \"30 min\" is not a whole number of minutes"},
      {"T1_DELAY = 30.5", "T1_DELAY: \"30.5\" is not a whole number of minutes"},
      {"T1_DELAY = -5", "T1_DELAY: \"-5\" is not a whole number of minutes"},
      {"T1_DELAY = 99999999999", "T1_DELAY: \"99999999999\" is not a whole number of minutes"},
      {"T2_ALLOWANCE = 1.5", "T2_ALLOWANCE: \"1.5\" is not a whole number of minutes"},
      {"UNIT = K", "UNIT: \"K\" is not C or F"},
      {"T1_LOW = 9", "T1_LOW: the low limit 9 is above the high limit 8 of T1_HIGH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (const bool saved : {true, false}) {
      const std::string file =
          saved ? MakePathname(user, "VelmoLimits.ini") : MakePathname(resources, "local.ini");
      // A saved section wins over local.ini, so one left from the pass before would hide the
      // local.ini written for this pass.
      std::filesystem::remove(MakePathname(user, "VelmoLimits.ini"));
      // Beside the key of the case, a unit and a high limit of temperature 1.
      const std::string key = std::string(c.line).substr(0, std::string(c.line).find(' '));
      // The companion keys give way to T2_HIGH when the case sets the same key, so no key appears
      // twice. T1_HIGH = 8 is also what the case T1_LOW = 9 is compared with.
      write(file, {saved ? "[ROOM1]" : "[Limits]", key == "UNIT" ? "T2_HIGH = 30" : "UNIT = C",
                   key == "T1_HIGH" ? "T2_HIGH = 30" : "T1_HIGH = 8", c.line});
      const LimitProfile read = loadLimitProfile("ROOM1");
      EXPECT_EQ(read.unreadable, file + (saved ? ", [ROOM1], " : ", [Limits], ") + c.message);
      // The well-formed limits beside the bad key are dropped too, so a profile is never applied
      // in part.
      for (const ChannelLimits& limits : read.channels) EXPECT_FALSE(limits.any()) << "no limits are taken";
    }
  }
  // The first that cannot be read is named; what is well written reads as before.
  write(MakePathname(user, "VelmoLimits.ini"),
        {"[ROOM1]", "UNIT = f", "T1_HIGH = 46.4", "T1_LOW = -0.5e1", "T1_DELAY = 0"});
  // A lower-case unit is taken as F and -0.5e1 as -5. The local.ini left by the last case is still
  // unreadable, which does not matter because ROOM1 has a section of its own.
  const LimitProfile good = loadLimitProfile("ROOM1");
  EXPECT_EQ(good.unreadable, "");
  EXPECT_EQ(good.unit, 'F');
  EXPECT_EQ(good.channels[0], (ChannelLimits{46.4, -5.0, 0, std::nullopt}));
}

TEST(LimitOptions, TextsGiveTheChannelsLimitsOrSayWhatIsWrong) {
  // T1 and RH start with values so that it shows what a range replaces: both limits and the delay,
  // but not the allowance. With "t1=..8" the low limit 0 goes, the delay falls from 15 to 0 and
  // the allowance stays 60.
  LimitProfile start;
  start.channels[0] = {10.0, 0.0, 15, 60};
  start.channels[2] = {90.0, 10.0, 5, std::nullopt};
  const struct {
    const char* text;
    int channel;
    // Listed with the high limit first, the reverse of low..high in the text. The start profile is
    // in Celsius, so 32..50F is stored as low (32 - 32) * 5 / 9 = 0 and high (50 - 32) * 5 / 9 =
    // 10.
    ChannelLimits limits;  // of that channel afterwards
  } good[] = {
      {"t1=2..8/30", 0, {8.0, 2.0, 30, 60}},
      {"t1=..8", 0, {8.0, std::nullopt, 0, 60}},
      {"t2=-25.5..", 1, {std::nullopt, -25.5, 0, std::nullopt}},
      {"rh=20..80/0", 2, {80.0, 20.0, 0, std::nullopt}},
      {"t1=-0.5..0.5/120", 0, {0.5, -0.5, 120, 60}},
      {"t1=4..4", 0, {4.0, 4.0, 0, 60}},
      // A range that names its unit is kept in the profile's.
      {"t1=32..50F/30", 0, {10.0, 0.0, 30, 60}},
      {"t2=2..8C", 1, {8.0, 2.0, 0, std::nullopt}},
  };
  for (const auto& g : good) {
    LimitProfile profile = start;
    EXPECT_EQ(applyLimitOption(g.text, profile), "") << g.text;
    LimitProfile expected = start;
    expected.channels[g.channel] = g.limits;
    // Compares the whole profile, so a change to another channel or to the unit fails as well.
    EXPECT_EQ(profile, expected) << g.text;
  }

  // The message repeats the option as typed and quotes the part that failed. The range is split at
  // its first "..", which is why 2..8..9 complains about a high limit of "8..9".
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"t1=2..x", "--limit t1=2..x: the high limit \"x\" is not a number"},
      {"t1=x..8", "--limit t1=x..8: the low limit \"x\" is not a number"},
      {"t1=2,5..8", "--limit t1=2,5..8: the low limit \"2,5\" is not a number"},
      {"t1= 2..8", "--limit t1= 2..8: the low limit \" 2\" is not a number"},
      {"t1=0x10..20", "--limit t1=0x10..20: the low limit \"0x10\" is not a number"},
      {"t1=nan..8", "--limit t1=nan..8: the low limit \"nan\" is not a number"},
      {"t1=..inf", "--limit t1=..inf: the high limit \"inf\" is not a number"},
      {"t1=2..8..9", "--limit t1=2..8..9: the high limit \"8..9\" is not a number"},
      {"rh=..60F", "--limit rh=..60F: humidity limits are in %RH, \"F\" names a temperature unit"},
      {"t1=2..8K", "--limit t1=2..8K: the high limit \"8K\" is not a number"},
      {"t3=2..8", "--limit t3=2..8: the channel \"t3\" is not t1, t2 or rh"},
      {"T1=2..8", "--limit T1=2..8: the channel \"T1\" is not t1, t2 or rh"},
      {"=2..8", "--limit =2..8: the channel \"\" is not t1, t2 or rh"},
      {"t1", "--limit t1: the channel and its value are not joined by \"=\""},
      {"t1=2-8", "--limit t1=2-8: \"2-8\" is not low..high"},
      {"t1=", "--limit t1=: \"\" is not low..high"},
      {"t1=..", "--limit t1=..: neither a low nor a high limit is given"},
      {"t1=../30", "--limit t1=../30: neither a low nor a high limit is given"},
      {"t1=8..2", "--limit t1=8..2: the low limit 8 is above the high limit 2"},
      {"t1=2..8/", "--limit t1=2..8/: the delay \"\" is not a whole number of minutes"},
      {"t1=2..8/-5", "--limit t1=2..8/-5: the delay \"-5\" is not a whole number of minutes"},
      {"t1=2..8/1.5", "--limit t1=2..8/1.5: the delay \"1.5\" is not a whole number of minutes"},
      {"t1=2..8/30x", "--limit t1=2..8/30x: the delay \"30x\" is not a whole number of minutes"},
      {"t1=2..8/99999999999",
       "--limit t1=2..8/99999999999: the delay \"99999999999\" is not a whole number of minutes"},
  };
  for (const auto& b : bad) {
    LimitProfile profile = start;
    EXPECT_EQ(applyLimitOption(b.text, profile), b.error);
    // An option is applied as a whole or not at all: in t1=2..8/30x the limits are valid, yet they
    // must not be stored when the delay fails.
    EXPECT_EQ(profile, start) << b.text << " changed the profile";
  }
}

TEST(LimitOptions, AllowancesReplaceOnlyTheAllowance) {
  // T1 has limits and a delay but no allowance, so t1=60 must add the 60 and leave 8, 2 and 30
  // alone. T2 and RH show that an allowance is accepted for a channel without limits.
  LimitProfile start;
  start.channels[0] = {8.0, 2.0, 30, std::nullopt};
  const struct {
    const char* text;
    const char* error;
    // Channel and minutes are read only when the error is empty; the zeros in the failing rows are
    // fillers.
    int channel;
    int minutes;
  } cases[] = {
      {"t1=60", "", 0, 60},
      {"rh=0", "", 2, 0},
      {"t2=1440", "", 1, 1440},
      {"t2=", "--allowance t2=: the allowance \"\" is not a whole number of minutes", 0, 0},
      {"t1=1.5", "--allowance t1=1.5: the allowance \"1.5\" is not a whole number of minutes", 0, 0},
      {"t1=-1", "--allowance t1=-1: the allowance \"-1\" is not a whole number of minutes", 0, 0},
      {"t1=60/5", "--allowance t1=60/5: the allowance \"60/5\" is not a whole number of minutes", 0, 0},
      {"x=5", "--allowance x=5: the channel \"x\" is not t1, t2 or rh", 0, 0},
      {"t1", "--allowance t1: the channel and its value are not joined by \"=\"", 0, 0},
  };
  for (const auto& c : cases) {
    LimitProfile profile = start;
    EXPECT_EQ(applyAllowanceOption(c.text, profile), c.error);
    LimitProfile expected = start;
    // An allowance of 0 is stored as a value, so rh=0 differs from having none. For a failing
    // text, expected stays equal to start, which checks that the profile was left untouched.
    if (*c.error == '\0') expected.channels[c.channel].allowanceMinutes = c.minutes;
    EXPECT_EQ(profile, expected) << c.text;
  }
}

}  // namespace
