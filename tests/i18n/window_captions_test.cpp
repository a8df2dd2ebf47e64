// SPDX-License-Identifier: GPL-3.0-or-later
// Every text a window shows comes from the language file, in both shipped languages: the
// captions, buttons, titles, list items, column headings, axis names, hints and what a screen
// reader reads, of every window the program shows.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/more_texts.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "local_test_folder.h"
#include "panels/panel_handles.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"

namespace {

// The windows and the pass that captions each. The message window (resource 3) is never shown.
struct Window {
  const char* name;
  int* handle;
  int resource;
  void (*localise)();
};

const Window kWindows[] = {
    {"main", &idMonitor, kResMonitor, localMainWindow},
    {"group", &idMonitors, kResMonitors, localGroupFilesWindow},
    {"port settings", &idSetting, kResSetting, localCommSetWindow},
    {"logger settings", &idSetLogger, kResSetLogger, localLoggerSetWindow},
    {"temperature calibration", &idTempCali, kResTempCali, localTempCaliWindow},
    {"humidity calibration", &idRhCali, kResRhCali, localRhCaliWindow},
    {"table", &idTable, kResTable, localTableWindow},
    {"statistics", &idStatistic, kResStatistic, localStatisticWindow},
    {"archive", &idArchive, kResArchive, localArchiveWindow},
};

constexpr int kLastControlId = 64;

// What each element of the windows shows, by a name of the element: "statistics/16/label".
using Texts = std::map<std::string, std::string>;

void readControl(const std::string& at, int panel, int control, Texts& texts) {
  std::string text;
  if (GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text) == 0) texts[at + "label"] = text;
  if (GetCtrlAttribute(panel, control, ATTR_TOOLTIP_TEXT, text) == 0) texts[at + "hint"] = text;
  if (GetCtrlAttribute(panel, control, ATTR_OFF_TEXT, text) == 0) texts[at + "off"] = text;
  if (GetCtrlAttribute(panel, control, ATTR_ON_TEXT, text) == 0) texts[at + "on"] = text;
  int items = 0;
  if (GetNumListItems(panel, control, items) == 0) {
    for (int i = 0; i < items; ++i)
      if (GetLabelFromIndex(panel, control, i, text) == 0) texts[at + "item" + std::to_string(i)] = text;
  } else if (GetCtrlVal(panel, control, text) == 0) {
    texts[at + "value"] = text;
  }
  if (GetCtrlAttribute(panel, control, ATTR_XNAME, text) == 0) {
    texts[at + "x axis"] = text;
    for (int axis : {VAL_RIGHT_YAXIS, VAL_LEFT_YAXIS}) {
      SetCtrlAttribute(panel, control, ATTR_ACTIVE_YAXIS, axis);
      if (GetCtrlAttribute(panel, control, ATTR_YNAME, text) == 0)
        texts[at + (axis == VAL_LEFT_YAXIS ? "left axis" : "right axis")] = text;
    }
  }
  int columns = 0;
  if (GetCtrlAttribute(panel, control, ATTR_NUM_COLUMNS, columns) == 0)
    for (int col = 1; col <= columns; ++col)
      if (GetTableColumnAttribute(panel, control, col, ATTR_LABEL_TEXT, text) == 0)
        texts[at + "column" + std::to_string(col)] = text;
  std::string name, description;
  if (GetCtrlAccessibleText(panel, control, name, description) == 0) {
    texts[at + "read name"] = name;
    texts[at + "read description"] = description;
  }
}

Texts readWindows() {
  Texts texts;
  for (const Window& w : kWindows) {
    const std::string at = std::string(w.name) + "/";
    std::string title;
    if (GetPanelAttribute(*w.handle, ATTR_TITLE, title) == 0) texts[at + "title"] = title;
    for (int control = 1; control <= kLastControlId; ++control)
      if (ControlExists(*w.handle, control))
        readControl(at + std::to_string(control) + "/", *w.handle, control, texts);
  }
  for (int item = 1; item <= kLastControlId; ++item) {
    std::string text;
    if (GetMenuBarAttribute(scalMenuHandle, item, ATTR_ITEM_NAME, text) == 0)
      texts["scale menu/" + std::to_string(item)] = text;
  }
  return texts;
}

// A text with a word in it: two letters in a row. Numbers, units ("°C", "%") and signs ("?")
// say the same in every language.
bool hasWord(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(text[i])) &&
        std::isalpha(static_cast<unsigned char>(text[i + 1])))
      return true;
  return false;
}

// Texts the program writes itself in every language, with what it puts after them.
const std::set<std::string> kSameInEveryLanguage = {
    "ID=",  // the main window's identifier display: "ID=" and the logger's identifier
};

// Each value of `source` with `mark` in front (inside the quotes of a quoted value).
std::string markedCopy(const std::string& source, const std::string& mark) {
  std::ifstream in(source, std::ios::binary);
  std::stringstream out;
  std::string line;
  while (std::getline(in, line)) {
    const auto equals = line.find('=');
    const bool item = !line.empty() && line[0] != ';' && line[0] != '[' && equals != std::string::npos;
    if (item) {
      auto start = line.find_first_not_of(" \t", equals + 1);
      if (start != std::string::npos && line[start] == '"') ++start;
      if (start != std::string::npos) line.insert(start, mark);
    }
    out << line << "\n";
  }
  return out.str();
}

class WindowCaptionsTest : public LocalFolderTest {
 protected:
  void SetUp() override {
    LocalFolderTest::SetUp();
    resetMoreTexts();
    SetProjectDirOverride("");
    shippedFolder = GetProjectDir();
    SetProjectDirOverride(folder);
  }

  void TearDown() override {
    discardWindows();
    resetMoreTexts();
    LocalFolderTest::TearDown();
  }

  void loadWindows() {
    for (const Window& w : kWindows) {
      *w.handle = LoadPanel(0, kPanelFile, w.resource);
      ASSERT_GT(*w.handle, 0) << w.name;
    }
    scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
    ASSERT_GT(scalMenuHandle, 0);
  }

  void discardWindows() {
    for (const Window& w : kWindows) {
      if (*w.handle > 0) DiscardPanel(*w.handle);
      *w.handle = 0;
    }
    if (scalMenuHandle > 0) DiscardMenuBar(scalMenuHandle);
    scalMenuHandle = 0;
  }

  // Fresh windows captioned by the language file `name` of the test's folder, as read.
  Texts captionedWith(const std::string& name) {
    discardWindows();
    resetLocalSettings();
    resetLocalStrings();
    resetMoreTexts();
    writeFile("local.ini", {"[General]", "Language File = " + name, "[TableProcess]", "defaultHigh = 30"});
    loadWindows();
    localized();
    for (const Window& w : kWindows) w.localise();
    EXPECT_TRUE(dialogs->records.empty()) << name << ": " << dialogs->records.front().text;
    return readWindows();
  }

  void copyShipped(const std::string& name) {
    std::filesystem::copy_file(MakePathname(shippedFolder, name), MakePathname(folder, name));
  }

  std::string shippedFolder;
};

TEST_F(WindowCaptionsTest, EveryCaptionOfEveryWindowComesFromTheLanguageFile) {
  // Every value of the English file marked: a text with a word and without the mark did not
  // come from the language file.
  const std::string mark = "\xC2\xA7";  // "§"
  const std::string english = MakePathname(shippedFolder, "English.lng");
  ASSERT_TRUE(FileExists(english)) << english;
  std::ofstream(MakePathname(folder, "Marked.lng"), std::ios::binary) << markedCopy(english, mark);

  const Texts shown = captionedWith("Marked.lng");
  for (const char* read : {"main/title", "statistics/24/label", "port settings/12/hint", "scale menu/3",
                           "archive/11/column8", "archive/17/item1", "archive/3/read name"})
    ASSERT_TRUE(shown.count(read)) << read << " was not read";
  for (const auto& [at, text] : shown) {
    if (!hasWord(text) || kSameInEveryLanguage.count(text) != 0) continue;
    EXPECT_NE(text.find(mark), std::string::npos)
        << at << " shows \"" << text << "\", not from the language file";
  }
}

TEST_F(WindowCaptionsTest, ChineseWindowsShowNoEnglishText) {
  copyShipped("English.lng");
  copyShipped("SimpChinese.lng");
  discardWindows();
  loadWindows();
  const Texts forms = readWindows();
  const Texts english = captionedWith("English.lng");
  const Texts chinese = captionedWith("SimpChinese.lng");
  for (const auto& [at, text] : chinese) {
    if (!hasWord(text) || kSameInEveryLanguage.count(text) != 0) continue;
    for (const Texts* other : {&english, &forms}) {
      const auto same = other->find(at);
      EXPECT_TRUE(same == other->end() || same->second != text)
          << at << " shows the English \"" << text << "\"";
    }
  }
}

// Qt's own buttons and dialogs (Yes, No, Open, Save) follow the language file the program reads.
TEST_F(WindowCaptionsTest, QtStandardTextsFollowTheLanguageFile) {
  copyShipped("English.lng");
  copyShipped("SimpChinese.lng");
  const struct {
    const char* file;
    const char* qtLocale;
  } cases[] = {{"SimpChinese.lng", "zh_CN"}, {"English.lng", "en"}, {"SimpChinese.lng", "zh_CN"}};
  for (const auto& c : cases) {
    captionedWith(c.file);
    EXPECT_EQ(StandardTextLanguage(), c.qtLocale) << c.file;
  }
  SetStandardTextLanguage("");
}

// Both shipped files have the same sections and keys, each with a text: nothing falls back
// to English in the other language, and the English file lacks no key the program asks for.
TEST_F(WindowCaptionsTest, ShippedLanguageFilesHaveTheSameKeys) {
  auto keysOf = [&](const std::string& name) {
    std::set<std::string> keys;
    IniText ini = Ini_New(0);
    EXPECT_EQ(Ini_ReadFromFile(ini, MakePathname(shippedFolder, name)), 0) << name;
    for (int s = 1; s <= Ini_NumberOfSections(ini); ++s) {
      std::string section;
      if (Ini_NthSectionName(ini, s, section) != 1) continue;
      for (int n = 1; n <= Ini_NumberOfItems(ini, section); ++n) {
        std::string key;
        const char* value = nullptr;
        if (Ini_NthItemName(ini, section, n, key) != 1) continue;
        EXPECT_EQ(Ini_GetPointerToRawString(ini, section, key, &value), 1);
        EXPECT_TRUE(value != nullptr && *value != '\0')
            << name << " [" << section << "] " << key << " is empty";
        keys.insert(section + "/" + key);
      }
    }
    Ini_Dispose(ini);
    return keys;
  };
  std::set<std::string> english = keysOf("English.lng");
  std::set<std::string> chinese = keysOf("SimpChinese.lng");
  // The Chinese file alone names the script of the group window's slot buttons.
  chinese.erase("GroupFilesWindow/SlotButtons");
  for (const std::string& key : english) EXPECT_TRUE(chinese.count(key)) << key << " is missing in Chinese";
  for (const std::string& key : chinese) EXPECT_TRUE(english.count(key)) << key << " is missing in English";
}

}  // namespace
