// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "i18n/local_settings.h"
#include "i18n/local_windows.h"
#include "local_test_folder.h"

namespace {

using LocalSettingsTest = LocalFolderTest;

// Writes a local.ini into the test's own folder, runs localized() on it and checks what lands in
// the globals sLocal, langFileName and localIniPath, and which error dialogs were recorded. The
// fixture resets the settings before each test, but within a test they carry over from one
// localized() call to the next, so several tests preset a field to learn whether a reading
// overwrites it or leaves it. The last test needs no folder and calls saveString() directly on a
// small buffer.
struct RegionalCase {
  const char* dateFormat;   // nullptr: no key
  const char* defaultUnit;  // nullptr: no key
  int expectedDateFormat;
  int expectedUnit;
};

TEST_F(LocalSettingsTest, DateOrderAndUnitAreReadWithoutRegardToCase) {
  const RegionalCase cases[] = {
      {"Y-M-D", "ENGLISH", 2, 1},  {"y-m-d", "english", 2, 1},     {"D-M-Y", "METRIC", 1, 0},
      {"d-m-y", "Metric", 1, 0},   {"YYYY-M-D", "imperial", 0, 0}, {"M-D-Y", nullptr, 0, 0},
      {nullptr, "ENGLISH ", 0, 1},  // surrounding blanks are not part of the value
  };
  for (const RegionalCase& c : cases) {
    SCOPED_TRACE(std::string(c.dateFormat ? c.dateFormat : "(none)") + " / " +
                 (c.defaultUnit ? c.defaultUnit : "(none)"));
    std::vector<std::string> general = {"[General]", "Language File = English.lng"};
    if (c.dateFormat) general.push_back(std::string("Date Format = ") + c.dateFormat);
    if (c.defaultUnit) general.push_back(std::string("Default Unit = ") + c.defaultUnit);
    {
      // writeFile() takes an initializer list, whose length cannot be chosen at run time, so this
      // file is written by hand. The inner block closes the stream, which flushes it before
      // localized() reads the file.
      std::ofstream out(iniPath(), std::ios::binary);
      for (const std::string& line : general) out << line << "\r\n";
    }
    // Values left from an earlier reading must not survive a value that selects 0.
    sLocal.dateFormat = 1;
    sLocal.defaultUnit = 1;
    // For "YYYY-M-D" / "imperial" both fields start at 1 and must come back as 0; an absent key
    // does the same, as in the "M-D-Y" row.
    localized();
    EXPECT_EQ(sLocal.dateFormat, c.expectedDateFormat);
    EXPECT_EQ(sLocal.defaultUnit, c.expectedUnit);
  }
}

TEST_F(LocalSettingsTest, ReadsPathsLanguageFileAndLimits) {
  // The save path is quoted in the file and must arrive without its quotes; the retrieve path is
  // bare.
  writeFile("local.ini", {"[General]", "File Retrieve Path = /data/in", "File Save Path = \"/data/out\"",
                          "Date Format = D-M-Y", "Language File = Deutsch.lng", "", "[TableProcess]",
                          "defaultHigh = 37.5", "defaultLow = -12.25"});
  localized();
  EXPECT_STREQ(localIniPath, iniPath().c_str());
  EXPECT_STREQ(sLocal.retrievePath, "/data/in");
  EXPECT_STREQ(sLocal.savePath, "/data/out");
  EXPECT_STREQ(langFileName, "Deutsch.lng");
  EXPECT_DOUBLE_EQ(sLocal.defaultHigh, 37.5);
  EXPECT_DOUBLE_EQ(sLocal.defaultLow, -12.25);
  EXPECT_TRUE(dialogs->records.empty());
}

TEST_F(LocalSettingsTest, MissingOrUnreadableLimitLeavesItsField) {
  writeFile("local.ini", {"[General]", "Language File = English.lng", "[TableProcess]", "defaultHigh = 41",
                          "defaultLow = cold"});
  sLocal.defaultLow = -5.5;
  localized();
  EXPECT_DOUBLE_EQ(sLocal.defaultHigh, 41.0);
  EXPECT_DOUBLE_EQ(sLocal.defaultLow, -5.5);
  EXPECT_TRUE(dialogs->records.empty());
}

// strtod() reads "Inf" as a number, so a reading that only asked whether the text parses would
// store an infinite limit.
TEST_F(LocalSettingsTest, InfiniteLimitsLeaveTheirFields) {
  writeFile("local.ini", {"[General]", "Language File = English.lng", "[TableProcess]", "defaultHigh = Inf",
                          "defaultLow = -Inf"});
  sLocal.defaultHigh = 30.0;
  sLocal.defaultLow = -5.5;
  localized();
  EXPECT_DOUBLE_EQ(sLocal.defaultHigh, 30.0);
  EXPECT_DOUBLE_EQ(sLocal.defaultLow, -5.5);
}

struct ActivationCase {
  const char* value;  // nullptr: no key
  double expected;    // NaN: none, and the problem is told
};

// A missing or empty key is the usual activation; anything else must be a decimal number in
// the range of real activation energies, else there is none and the problem names the key.
TEST_F(LocalSettingsTest, MktActivationIsADecimalInTheRangeOfRealActivationsElseNone) {
  const double none = std::nan("");
  // "0x2710" is 10000 in hexadecimal, so it is refused for its notation and not its size; "9,5"
  // has a decimal comma. 2000 and 40000 are well-formed and fail on the range alone.
  const ActivationCase cases[] = {
      {nullptr, 10000.0}, {"", 10000.0},    {"9500", 9500.0}, {"10000.5", 10000.5}, {"8.3e3", 8300.0},
      {"0", none},        {"-9000", none},  {"Inf", none},    {"nan", none},        {"0x2710", none},
      {"9,5", none},      {"83.144", none}, {"2000", none},   {"40000", none},
  };
  for (const ActivationCase& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    if (c.value)
      writeFile("local.ini", {"[General]", "Language File = English.lng", "[TableProcess]",
                              "defaultHigh = 30", std::string("MKT Activation = ") + c.value});
    else
      writeFile("local.ini",
                {"[General]", "Language File = English.lng", "[TableProcess]", "defaultHigh = 30"});
    sLocal.mktActivation = 1234.0;  // a value left from an earlier reading does not survive
    localized();
    // NaN compares unequal even to itself, so EXPECT_DOUBLE_EQ could not check these rows.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(sLocal.mktActivation)) << sLocal.mktActivation;
      // rfind(prefix, 0) can match only at position 0, so a result of 0 means the message starts
      // with this text. c.value is not null here: the nullptr row expects 10000 and takes the
      // other branch.
      EXPECT_EQ(
          mktActivationProblem().rfind(std::string(localIniPath) + ", [TableProcess], MKT Activation: \"" +
                                           c.value + "\" is not an activation energy",
                                       0),
          0u)
          << mktActivationProblem();
    } else {
      EXPECT_DOUBLE_EQ(sLocal.mktActivation, c.expected);
      EXPECT_EQ(mktActivationProblem(), "");
    }
    // A bad activation energy is told through mktActivationProblem() alone, not by a dialog.
    EXPECT_TRUE(dialogs->records.empty());
  }
  // The last row, 40000, leaves NaN and a message behind, so this shows that the reset restores
  // the default and clears the message too.
  resetLocalSettings();
  EXPECT_DOUBLE_EQ(sLocal.mktActivation, 10000.0);
  EXPECT_EQ(mktActivationProblem(), "");
}

TEST_F(LocalSettingsTest, NoLocalIniShowsError601AndTheMainPassThenError610) {
  localized();
  localMainWindow();
  const std::vector<std::string> titles = {iniPath(), iniPath()};
  const std::vector<std::string> texts = {"ERROR 601: Error reading ini file !",
                                          "ERROR 610: Error reading ini file !"};
  EXPECT_EQ(dialogs->messageTitles(), titles);
  EXPECT_EQ(dialogs->messageTexts(), texts);
  EXPECT_EQ(sLocal.dateFormat, 0);
  EXPECT_EQ(sLocal.defaultUnit, 0);
  EXPECT_STREQ(langFileName, "");
  for (const StoreString& s : localStringTable()) EXPECT_STREQ(s.text, "") << s.name;
}

TEST_F(LocalSettingsTest, FileWithoutSectionsShowsError603AndReadsNothing) {
  // The item stands before any section header, so the file counts as having no sections. Read all
  // the same, Y-M-D would give 2 and not 0.
  writeFile("local.ini", {"; only a comment", "Date Format = Y-M-D"});
  localized();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"ERROR 603: Error reading ini sections !"});
  EXPECT_EQ(dialogs->messageTitles(), std::vector<std::string>{iniPath()});
  EXPECT_EQ(sLocal.dateFormat, 0);
  EXPECT_STREQ(langFileName, "");
}

TEST_F(LocalSettingsTest, EmptySectionShowsError602AndTheOtherSectionIsStillRead) {
  writeFile("local.ini", {"[General]", "", "[TableProcess]", "defaultHigh = 25", "defaultLow = 5"});
  localized();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"ERROR 602: Error reading [General] items !"});
  EXPECT_STREQ(langFileName, "");
  EXPECT_DOUBLE_EQ(sLocal.defaultHigh, 25.0);
  EXPECT_DOUBLE_EQ(sLocal.defaultLow, 5.0);

  // Without [TableProcess] the same text is shown, and the limits stay as they were.
  dialogs->records.clear();
  writeFile("local.ini", {"[General]", "Date Format = Y-M-D"});
  localized();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"ERROR 602: Error reading [General] items !"});
  EXPECT_EQ(sLocal.dateFormat, 2);
  // 25 comes from the first file: this one has no limit to replace it, and nothing resets the
  // fields between the two readings.
  EXPECT_DOUBLE_EQ(sLocal.defaultHigh, 25.0);
}

TEST_F(LocalSettingsTest, LanguageFileNameTooLongIsRefusedNotCut) {
  // 20 characters: one more than the name can hold. A cut name would select another file.
  writeFile("local.ini",
            {"[General]", "Language File = EnglishEnglish12.lng", "[TableProcess]", "defaultHigh = 1"});
  localized();
  EXPECT_STREQ(langFileName, "");
  // 19 characters, the longest name taken whole. The refused name left langFileName empty, so a
  // match below can only come from this reading.
  writeFile("local.ini",
            {"[General]", "Language File = EnglishEnglish1.lng", "[TableProcess]", "defaultHigh = 1"});
  localized();
  EXPECT_STREQ(langFileName, "EnglishEnglish1.lng");
}

// capacity counts the terminator, so 4 leaves room for three bytes: "abcd" becomes "abc".
struct CutCase {
  std::string source;
  std::size_t capacity;
  std::string expected;
};

TEST(LocalSaveString, NeverOverrunsAndCutsAtACharacterBoundary) {
  const std::string e = "\xC3\xA9";         // é, two bytes
  const std::string euro = "\xE2\x82\xAC";  // €, three bytes
  const CutCase cases[] = {
      {"abc", 4, "abc"},
      {"abcd", 4, "abc"},
      {"a" + e, 4, "a" + e},   // fits exactly with its terminator
      {"a" + e, 3, "a"},       // é would straddle the limit
      {"ab" + euro, 5, "ab"},  // € would straddle the limit
      {"ab" + euro, 6, "ab" + euro},
      {"", 1, ""},
      {"xyz", 1, ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.source + " into " + std::to_string(c.capacity));
    char buffer[16];
    // The buffer is larger than the largest capacity, 6, and filled with a mark, so a write past
    // the limit changes a '#' that the loop below looks at.
    std::memset(buffer, '#', sizeof buffer);
    const std::size_t copied = saveString(c.source.c_str(), buffer, c.capacity);
    EXPECT_EQ(std::string(buffer), c.expected);
    // The result counts bytes, not characters, and leaves out the terminator: "a" and é into 4
    // gives 3.
    EXPECT_EQ(copied, c.expected.size());
    for (std::size_t i = c.capacity; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "byte " << i;
  }
}

}  // namespace
