// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <string>

#include "core/more_texts.h"
#include "i18n/local_settings.h"
#include "local_test_folder.h"

namespace {

// Checks moreText(), which looks a key up in the [MoreTexts] section of the file named by
// langFilePath and otherwise returns the English text passed in. Its state can outlive a test, so
// it is reset before and after each one.
class MoreTextsTest : public LocalFolderTest {
 protected:
  void SetUp() override {
    LocalFolderTest::SetUp();
    resetMoreTexts();
  }
  void TearDown() override {
    resetMoreTexts();
    LocalFolderTest::TearDown();
  }
  void useLanguageFile(const std::string& name) {
    saveString(MakePathname(folder, name).c_str(), langFilePath);
  }
};

TEST_F(MoreTextsTest, TranslationWinsAndAnythingMissingFallsBackToEnglish) {
  // The same key stands in [MainWindow] first, so a lookup that ignored sections would return "not
  // this one".
  writeFile("Other.lng", {"[MainWindow]", "Ask = not this one", "[MoreTexts]", "Ask = Speichern?",
                          "Empty = ", "Title = Daten"});
  useLanguageFile("Other.lng");
  EXPECT_STREQ(moreText("Ask", "Save?"), "Speichern?");
  EXPECT_STREQ(moreText("Title", "Records"), "Daten");
  EXPECT_STREQ(moreText("Empty", "Fallback"), "Fallback");  // an empty value is no translation
  EXPECT_STREQ(moreText("Missing", "Missing in file"), "Missing in file");
}

TEST_F(MoreTextsTest, AMissingFileOrAnotherLanguageFileIsFollowed) {
  useLanguageFile("Absent.lng");
  EXPECT_STREQ(moreText("Ask", "Save?"), "Save?");

  writeFile("A.lng", {"[MoreTexts]", "Ask = A"});
  writeFile("B.lng", {"[MoreTexts]", "Ask = B"});
  useLanguageFile("A.lng");
  EXPECT_STREQ(moreText("Ask", "Save?"), "A");
  // There is no resetMoreTexts() in between: the new path alone must bring the texts of B.lng.
  useLanguageFile("B.lng");
  EXPECT_STREQ(moreText("Ask", "Save?"), "B");
}

}  // namespace
