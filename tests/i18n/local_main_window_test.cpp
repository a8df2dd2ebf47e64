// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "local_test_folder.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"

namespace {

// Runs the two start-up passes, localized() and then localMainWindow(), on language files made for
// each case, and compares three places: the global strings of the store, the captions on the
// loaded panels and menu bar, and the messages shown. The passes read local.ini, which names the
// language file, and then that file, so both must be written first. Panels come straight from the
// panel file, so captions a pass leaves alone still hold the form's own text. The shipped English
// file is checked against an independent reading of itself.
constexpr int kGroupStatusLine = 28;

// Adds the two panels and the scale menu to the base fixture, which supplies the temporary folder
// and the recorded dialogs. The handles are the program's own globals, because localMainWindow()
// takes no arguments and finds its targets through them.
class LocalMainWindowTest : public LocalFolderTest {
 protected:
  void SetUp() override {
    LocalFolderTest::SetUp();
    idMonitor = LoadPanel(0, kPanelFile, kResMonitor);
    idMonitors = LoadPanel(0, kPanelFile, kResMonitors);
    scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
    // A handle of 0 or below means the load failed. ASSERT stops here, since each later check
    // would fail for that reason alone.
    ASSERT_GT(idMonitor, 0);
    ASSERT_GT(idMonitors, 0);
    ASSERT_GT(scalMenuHandle, 0);
  }

  // Runs in the reverse order of SetUp: the panels and the menu go first, then what the base set
  // up.
  void TearDown() override {
    DiscardPanel(idMonitor);
    DiscardPanel(idMonitors);
    DiscardMenuBar(scalMenuHandle);
    LocalFolderTest::TearDown();
  }

  // The program's own language file, as the build puts it next to the executables.
  static std::string shippedLanguageFile() {
    // Drops the project folder override so that GetProjectDir() gives the real program folder. The
    // override is not put back here; a caller that wants its own folder must set it again
    // afterwards.
    SetProjectDirOverride("");
    const std::string path = MakePathname(GetProjectDir(), "English.lng");
    return path;
  }

  // Each argument is one line of Test.lng, section headers included. The ini file names Test.lng,
  // so both files are written before localized() reads the one and localMainWindow() the other.
  void startWith(std::initializer_list<std::string> languageLines) {
    writeFile("local.ini", {"[General]", "Language File = Test.lng", "[TableProcess]", "defaultHigh = 30"});
    writeFile("Test.lng", languageLines);
    localized();
    localMainWindow();
  }

  std::string label(int control) const {
    std::string text;
    // The return code is checked as well, so a wrong control number is reported as such and not as
    // an empty caption.
    EXPECT_EQ(GetCtrlAttribute(idMonitor, control, ATTR_LABEL_TEXT, text), 0) << "control " << control;
    return text;
  }
  std::string value(int panel, int control) const {
    std::string text;
    EXPECT_EQ(GetCtrlVal(panel, control, text), 0) << "control " << control;
    return text;
  }
};

// These four sections are read by localMainWindow(). Strings of other sections must still be empty
// after it, which the shipped file test checks with the same rule.
bool filledAtStartUp(const StoreString& s) {
  const std::string section = s.section;
  return section == "MainWindow" || section == "Commands" || section == "Message" || section == "Others";
}

TEST_F(LocalMainWindowTest, ShippedLanguageFileFillsTheStoreAndCaptionsTheMainWindow) {
  const std::string shipped = shippedLanguageFile();
  ASSERT_TRUE(FileExists(shipped)) << shipped;
  std::filesystem::copy_file(shipped, MakePathname(folder, "English.lng"));
  SetProjectDirOverride(folder);
  writeFile("local.ini",
            {"[General]", "Date Format = Y-M-D", "Default Unit = METRIC", "Language File = English.lng",
             "[TableProcess]", "defaultHigh = 30", "defaultLow = 10"});
  localized();
  localMainWindow();
  // The streamed text is evaluated only when the check fails, that is, when there is at least one
  // record, so front() is not called on an empty list.
  EXPECT_TRUE(dialogs->records.empty()) << dialogs->records.front().text;

  // Each store string holds exactly the value of its own key: a swapped or forgotten entry
  // of the pass shows here. The words of the settings and statistics windows wait for
  // their own windows.
  IniText file = Ini_New(1);
  // A second reading of the same file, apart from the pass under test, gives the expected values.
  ASSERT_EQ(Ini_ReadFromFile(file, langFilePath), 0);
  for (const StoreString& s : localStringTable()) {
    const char* expected = nullptr;
    ASSERT_EQ(Ini_GetPointerToRawString(file, s.section, s.key, &expected), 1) << s.section << "/" << s.key;
    // Strictly less, because the capacity includes the terminating zero. The shipped texts must
    // fit whole; cutting is meant for foreign files.
    EXPECT_LT(std::strlen(expected), s.capacity) << s.key << " does not fit " << s.name;
    if (filledAtStartUp(s)) {
      EXPECT_STRNE(s.text, "") << s.name;
      EXPECT_STREQ(s.text, expected) << s.name;
    } else {
      EXPECT_STREQ(s.text, "") << s.name;
    }
  }

  // Returns a copy, with an empty string for a missing key, since building a std::string from a
  // null pointer is undefined.
  auto lookUp = [&](const char* key) {
    const char* text = nullptr;
    EXPECT_EQ(Ini_GetPointerToRawString(file, "MainWindow", key, &text), 1) << key;
    return std::string(text ? text : "");
  };
  EXPECT_EQ(label(mainctl::kRetrieveFile), lookUp("Menu1"));
  EXPECT_EQ(label(mainctl::kExit), lookUp("Menu9"));
  EXPECT_EQ(label(mainctl::kPcDate), lookUp("TXTDate"));
  EXPECT_EQ(label(mainctl::kStart), lookUp("CMDStart"));
  EXPECT_EQ(label(mainctl::kCursorSection), lookUp("CursorSectionName"));
  EXPECT_EQ(value(idMonitor, mainctl::kIdCaption), lookUp("CMDGetID"));
  EXPECT_EQ(value(idMonitor, mainctl::kCursor2Caption), lookUp("Cursor2"));
  // The two window captions have no key of their own. They are composed of the date and time
  // words, with the opening bracket on the first and the closing one on the last.
  EXPECT_EQ(value(idMonitor, mainctl::kWindowFirst), "[" + std::string(wDate) + " & " + wTime);
  EXPECT_EQ(value(idMonitor, mainctl::kWindowLast), std::string(wDate) + " & " + wTime + "]");

  std::string text;
  EXPECT_EQ(GetCtrlAttribute(idMonitor, mainctl::kXAxisSwitch, ATTR_OFF_TEXT, text), 0);
  EXPECT_EQ(text, lookUp("SWXAxisL"));
  EXPECT_EQ(GetCtrlAttribute(idMonitor, mainctl::kXAxisSwitch, ATTR_ON_TEXT, text), 0);
  EXPECT_EQ(text, lookUp("SWXAxisR"));
  EXPECT_EQ(GetPanelAttribute(idMonitor, ATTR_TITLE, text), 0);
  EXPECT_EQ(text, lookUp("MainTitle"));
  const std::pair<int, const char*> menuItems[] = {
      {scalemenu::kTemp, "ScaleMenu1"}, {scalemenu::kTemp2, "ScaleMenu2"}, {scalemenu::kAll, "ScaleMenu3"}};
  for (const auto& [item, key] : menuItems) {
    EXPECT_EQ(GetMenuBarAttribute(scalMenuHandle, item, ATTR_ITEM_NAME, text), 0);
    EXPECT_EQ(text, lookUp(key));
  }

  // The right axis carries the humidity word; the left one is active again for the unit captions.
  int active = -1;
  // Checked before the test itself switches axes: ATTR_YNAME goes to the active axis, so a pass
  // that left the right one active would send later unit captions there.
  EXPECT_EQ(GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, active), 0);
  EXPECT_EQ(active, VAL_LEFT_YAXIS);
  SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  EXPECT_EQ(GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, text), 0);
  EXPECT_EQ(text, wRh);

  EXPECT_EQ(value(idMonitors, kGroupStatusLine), std::string(wVersion) + " 3.0");
  // Released last, because lookUp still searches it up to here.
  Ini_Dispose(file);
}

TEST_F(LocalMainWindowTest, MissingMainWindowSectionIsReportedOnceAndTheRestStillLoads) {
  // Taken before the pass runs, to show below that the button keeps the form's own caption when
  // its section is missing.
  const std::string resourceCaption = label(mainctl::kRetrieveFile);
  startWith({"[Commands]", "CMDOk = Fine", "CMDCancel = Back", "[Message]", "MSG1 = Found it",
             "WARN31 = Sure?", "[Others]", "Version = Release", "DegreeF = deg F"});
  // One message for the whole section, not one for each string that stays empty. The title is the
  // path of local.ini, although the section is missing from the language file.
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"ERROR 611: Error reading [General] items !"});
  EXPECT_EQ(dialogs->messageTitles(), std::vector<std::string>{iniPath()});
  EXPECT_STREQ(cmdOk, "Fine");
  EXPECT_STREQ(cmdCancel, "Back");
  EXPECT_STREQ(msg1, "Found it");
  EXPECT_STREQ(warn31, "Sure?");
  EXPECT_STREQ(wDegree[1], "deg F");
  EXPECT_STREQ(wDate, "");
  EXPECT_EQ(label(mainctl::kRetrieveFile), resourceCaption);
  // The version line needs only the [Others] section, so it is built although [MainWindow] is
  // absent.
  EXPECT_EQ(value(idMonitors, kGroupStatusLine), "Release 3.0");
}

TEST_F(LocalMainWindowTest, EmptySectionSkipsItsCompositeAndFileWithoutSectionsIsError612) {
  const std::string before = value(idMonitors, kGroupStatusLine);
  // [Others] is present but has no keys. It is reported like a missing section, and the version
  // line made from it keeps its earlier text, while the captions built from [MainWindow] are still
  // composed.
  startWith({"[MainWindow]", "TXTDate = D", "TXTTime = T", "[Commands]", "CMDGo = Go", "[Message]",
             "MSG2 = m", "[Others]"});
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"ERROR 611: Error reading [General] items !"});
  EXPECT_EQ(value(idMonitors, kGroupStatusLine), before);
  EXPECT_EQ(value(idMonitor, mainctl::kWindowFirst), "[D & T");
  EXPECT_EQ(value(idMonitor, mainctl::kWindowLast), "D & T]");

  dialogs->records.clear();
  // Emptied so that strings from the first run cannot pass for a result of the second. localized()
  // is not repeated, because the language file keeps its path and only its content changes.
  resetLocalStrings();
  writeFile("Test.lng", {"; nothing but a comment", "MSG1 = stray"});
  localMainWindow();
  EXPECT_EQ(dialogs->messageTexts(), std::vector<std::string>{"ERROR 612: Error reading ini sections !"});
  // The key stands before any section header, so it belongs to no section and is not stored.
  EXPECT_STREQ(msg1, "");
}

TEST_F(LocalMainWindowTest, KeysOutsideTheStoreAreIgnored) {
  // The message and warning numbers have gaps: 16, 23 and 28 have a string, while 0, 17, 24, 27
  // and 32 have none. Unknown keys raise no message.
  startWith({"[MainWindow]", "Menu1 = Open", "[Commands]", "CMDOk = OK", "[Message]", "MSG16 = sixteen",
             "MSG17 = seventeen", "MSG0 = zero", "WARN23 = w23", "WARN24 = w24", "WARN27 = w27",
             "WARN28 = w28", "WARN32 = w32", "[Others]", "Version = V"});
  EXPECT_TRUE(dialogs->records.empty());
  EXPECT_STREQ(msg16, "sixteen");
  EXPECT_STREQ(warn23, "w23");
  EXPECT_STREQ(warn28, "w28");
  const std::set<std::string> strays = {"seventeen", "zero", "w24", "w27", "w32"};
  // Searches the whole store, so a stray value that landed in a neighbouring string is found too.
  for (const StoreString& s : localStringTable()) EXPECT_EQ(strays.count(s.text), 0u) << s.name;
}

TEST_F(LocalMainWindowTest, KeyAndSectionNamesMatchWithoutRegardToCase) {
  // Sections and keys are written in lower, upper and mixed case. The values keep their own case,
  // as Day and Hour show.
  startWith({"[mainwindow]", "txtdate = Day", "TXTTIME = Hour", "menu1 = Fetch", "[COMMANDS]", "cmdok = Yes",
             "[message]", "msg3 = done", "[others]", "degreec = C"});
  EXPECT_TRUE(dialogs->records.empty());
  EXPECT_STREQ(wDate, "Day");
  EXPECT_EQ(label(mainctl::kPcDate), "Day");
  EXPECT_EQ(label(mainctl::kRetrieveFile), "Fetch");
  EXPECT_EQ(value(idMonitor, mainctl::kWindowFirst), "[Day & Hour");
  EXPECT_STREQ(cmdOk, "Yes");
  EXPECT_STREQ(msg3, "done");
  EXPECT_STREQ(wDegree[0], "C");
}

TEST_F(LocalMainWindowTest, OverlongValuesAreCutToTheirStringAtACharacterBoundary) {
  // 150 characters against a string that keeps 99: the rest is dropped, and MSG2 after it must
  // still arrive whole.
  const std::string longMessage(150, 'm');
  const std::string longWord = std::string(28, 'w') + "\xC3\xA9";  // é straddles the 29-byte limit
  // 14 single bytes and one three-byte character make 17 bytes. The last character does not fit
  // whole, so all of it goes and the 14 letters remain, with no broken UTF-8 at the end.
  const std::string longCommand = std::string(14, 'c') + "\xE2\x82\xAC";
  startWith({"[MainWindow]", "Menu1 = " + longWord, "TXTTime = " + std::string(40, 't'), "[Commands]",
             "CMDOk = " + longCommand, "CMDGo = Go", "[Message]", "MSG1 = " + longMessage, "MSG2 = after",
             "[Others]", "Version = V"});
  EXPECT_EQ(std::string(msg1), std::string(99, 'm'));
  EXPECT_STREQ(msg2, "after");
  EXPECT_EQ(std::string(wRetrieveFile), std::string(28, 'w'));
  // Single-byte letters fill the string to its full 29 bytes; the word above stops at 28 because
  // its two-byte character would need byte 30.
  EXPECT_EQ(std::string(wTime), std::string(29, 't'));
  EXPECT_EQ(std::string(cmdOk), std::string(14, 'c'));
  EXPECT_STREQ(cmdGo, "Go");
  // The button shows the text as it was stored.
  EXPECT_EQ(label(mainctl::kRetrieveFile), std::string(28, 'w'));
}

}  // namespace

namespace {

// A screen reader reads the captions the language file gives, not the form's defaults.
TEST_F(LocalMainWindowTest, ScreenReaderReadsTheLanguageFilesCaptions) {
  startWith({"[MainWindow]", "Menu1 = Abrufen", "CMDGetID = Kennung", "TXTDate = Datum", "TXTTime = Zeit",
             "Cursor1 = Zeiger 1", "[Commands]", "CMDOk = OK", "[Message]", "MSG1 = eins", "[Others]",
             "degreec = C"});
  // The date is put in by hand because description is expected to carry a control's value, and
  // name its caption.
  SetCtrlVal(idMonitor, mainctl::kPcDate, "2026-12-14");
  const struct {
    int control;
    std::string name;
  } cases[] = {{mainctl::kRetrieveFile, "Abrufen"},
               {mainctl::kIdCaption, "Kennung"},
               {mainctl::kPcDate, "Datum"},
               {mainctl::kCursor1Caption, "Zeiger 1"},
               {mainctl::kWindowFirst, "[Datum & Zeit"}};
  // The cases cover a button label, the label of a value field, plain caption texts and a composed
  // caption, since the name can come from a control's label or from the text it shows.
  for (const auto& c : cases) {
    std::string name, description;
    ASSERT_EQ(GetCtrlAccessibleText(idMonitor, c.control, name, description), 0);
    EXPECT_EQ(name, c.name) << "control " << c.control;
    if (c.control == mainctl::kPcDate) {
      EXPECT_EQ(description, "2026-12-14") << "the date it shows";
    }
  }
}

}  // namespace
