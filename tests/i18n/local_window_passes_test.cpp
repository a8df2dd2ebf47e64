// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <utility>
#include <vector>

#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "local_test_folder.h"
#include "panels/group_panel.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/statistics_panel.h"
#include "panels/table_panel.h"
#include "platform/ui/ui.h"

namespace {

// The window passes after the main one, over a small language file.
class LocalWindowPassesTest : public LocalFolderTest {
 protected:
  // Loads panels, writes a small language file and then calls window passes one at a time, reading
  // labels, list items and recorded messages back. The fixture runs localized() and
  // localMainWindow() first, in that order, and the tests build on them: words under [MainWindow]
  // and [Commands] appear in the logger, table and group windows too. The passes take no arguments
  // and work on global panel handles, so the panels have to be loaded before a pass and are
  // discarded after the test.
  void SetUp() override {
    LocalFolderTest::SetUp();
    for (auto [handle, resource] : panels()) {
      *handle = LoadPanel(0, kPanelFile, resource);
      // A fatal failure here ends SetUp(), and GoogleTest then skips the test body but still calls
      // TearDown().
      ASSERT_GT(*handle, 0) << "panel " << resource;
    }
    // [TableProcess] is there with a limit so that localized() has nothing to report and the check
    // for no dialogs below holds.
    writeFile("local.ini", {"[General]", "Language File = Test.lng", "[TableProcess]", "defaultHigh = 30"});
    writeFile("Test.lng", {"[MainWindow]",
                           "GraphSectionName = Chart",
                           "TXTYAxisL = Left",
                           "TXTYAxisR = Right",
                           "SWXAxisL = Records",
                           "SWOffset = From",
                           "SWRange = Span",
                           "[Commands]",
                           "CMDOk = Okay",
                           "CMDCancel = Drop",
                           "CMDGo = Run",
                           "[Message]",
                           "MSG1 = m",
                           "[Others]",
                           "Notes = Pick files",
                           "Version = V",
                           "[LoggerSetWindow]",
                           "LoggerSetTitle = Setup",
                           "StartMode0 = At time",
                           "StartMode1 = Key",
                           "StartMode20 = Now",
                           "Unit1 = deg C",
                           "SleepMode1 = Awake",
                           "SleepMode2 = Asleep",
                           "[TableWindow]",
                           "Col2 = Day",
                           "TableConditionName = Rule",
                           "TableCondition1 = All",
                           "TableCondition2 = Any",
                           "[StatisticWindow]",
                           "THistogramName = T hist",
                           "Maximum = Max",
                           "[GroupFilesWindow]",
                           "GroupFilesTitle = Compare"});
    localized();
    localMainWindow();
    ASSERT_TRUE(dialogs->records.empty());
  }

  void TearDown() override {
    for (auto [handle, resource] : panels()) DiscardPanel(*handle);
    LocalFolderTest::TearDown();
  }

  // Loading and discarding walk this one list, so a panel added here gets both. The port and
  // calibration windows are not in it: their passes run here only on a language file without their
  // sections.
  static std::vector<std::pair<int*, int>> panels() {
    return {{&idMonitor, kResMonitor},
            {&idMonitors, kResMonitors},
            {&idSetLogger, kResSetLogger},
            {&idTable, kResTable},
            {&idStatistic, kResStatistic}};
  }

  // Returns each item as label and value, in list order. The value is independent of the position:
  // "Now" stands at index 0 and has the value 20.
  static std::vector<std::pair<std::string, int>> ringItems(int panel, int control) {
    int count = 0;
    EXPECT_EQ(GetNumListItems(panel, control, count), 0);
    std::vector<std::pair<std::string, int>> items;
    for (int i = 0; i < count; ++i) {
      std::string text;
      int value = 0;
      GetLabelFromIndex(panel, control, i, text);
      GetValueFromIndex(panel, control, i, value);
      items.emplace_back(text, value);
    }
    return items;
  }

  static std::string labelOf(int panel, int control) {
    std::string text;
    EXPECT_EQ(GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text), 0) << "control " << control;
    return text;
  }
};

TEST_F(LocalWindowPassesTest, LoggerSettingsPassRebuildsTheStartModeRingEachTime) {
  const std::vector<std::pair<std::string, int>> expected = {{"Now", 20}, {"At time", 0}, {"Key", 1}};
  localLoggerSetWindow();
  EXPECT_EQ(ringItems(idSetLogger, setloggerctl::kStartMode), expected);
  // A second pass must replace the items: one that only appended would leave six here instead of
  // three.
  localLoggerSetWindow();
  EXPECT_EQ(ringItems(idSetLogger, setloggerctl::kStartMode), expected);
  EXPECT_TRUE(dialogs->records.empty());

  std::string text;
  EXPECT_EQ(GetPanelAttribute(idSetLogger, ATTR_TITLE, text), 0);
  EXPECT_EQ(text, "Setup");
  EXPECT_STREQ(wUnit1, "deg C");
  EXPECT_EQ(labelOf(idSetLogger, setloggerctl::kLogOk), "Okay");
  EXPECT_EQ(labelOf(idSetLogger, setloggerctl::kIdCancel), "Drop");
  // SleepMode2 is the text of the switched-on state, hence "Asleep" and not "Awake".
  EXPECT_EQ(GetCtrlAttribute(idSetLogger, setloggerctl::kSleep, ATTR_ON_TEXT, text), 0);
  EXPECT_EQ(text, "Asleep");
}

TEST_F(LocalWindowPassesTest, TablePassKeepsTwoConditionsAndLabelsTheGoButton) {
  // The key numbers start at 1 and the values at 0: TableCondition1 becomes value 0,
  // TableCondition2 value 1.
  const std::vector<std::pair<std::string, int>> expected = {{"All", 0}, {"Any", 1}};
  localTableWindow();
  localTableWindow();
  EXPECT_EQ(ringItems(idTable, tablectl::kCondition), expected);
  EXPECT_EQ(labelOf(idTable, tablectl::kCondition), "Rule");
  EXPECT_EQ(labelOf(idTable, tablectl::kGo), "Run");
  std::string heading;
  EXPECT_EQ(GetTableColumnAttribute(idTable, tablectl::kTable, 2, ATTR_LABEL_TEXT, heading), 0);
  EXPECT_EQ(heading, "Day");
  EXPECT_TRUE(dialogs->records.empty());
}

TEST_F(LocalWindowPassesTest, StatisticsPassLabelsBothColumnsAndTheHistogram) {
  localStatisticWindow();
  EXPECT_STREQ(wHistogramT, "T hist");
  EXPECT_EQ(labelOf(idStatistic, statctl::kHistogramWhole), "T hist");
  // The single key Maximum labels two controls, one in each column.
  EXPECT_EQ(labelOf(idStatistic, statctl::kMaxWhole), "Max");
  EXPECT_EQ(labelOf(idStatistic, statctl::kMaxCursor), "Max");
}

TEST_F(LocalWindowPassesTest, GroupPassShowsTheNotesWordInPlaceOfTheVersionLine) {
  std::string line;
  // Read before the pass as well, so that the change to the line is sure to come from
  // localGroupFilesWindow().
  EXPECT_EQ(GetCtrlVal(idMonitors, groupctl::kStatusLine, line), 0);
  EXPECT_EQ(line, "V 3.0");
  localGroupFilesWindow();
  EXPECT_EQ(GetCtrlVal(idMonitors, groupctl::kStatusLine, line), 0);
  EXPECT_EQ(line, "Pick files");
  EXPECT_EQ(labelOf(idMonitors, groupctl::kOffset), "From");
  std::string name;
  // ATTR_YNAME refers to the active axis, so each axis has to be made active before its name is
  // read.
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
  EXPECT_EQ(GetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_YNAME, name), 0);
  EXPECT_EQ(name, "Right");
  SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
  EXPECT_EQ(GetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_YNAME, name), 0);
  EXPECT_EQ(name, "Left");
  EXPECT_TRUE(dialogs->records.empty());
}

TEST_F(LocalWindowPassesTest, EachPassReportsAMissingSectionWithItsOwnNumber) {
  // Replaces the language file after SetUp() has used it. The passes read the file again
  // themselves, so no new localized() call is needed.
  writeFile("Test.lng", {"[Message]", "MSG1 = m"});
  // The texts are matched in full, bracketed name included. 620 is shared by three passes, told
  // apart only by that name, and the group pass gives its message twice.
  const std::pair<void (*)(), std::vector<std::string>> cases[] = {
      {localCommSetWindow, {"ERROR 617: Error reading [General] items !"}},
      {localLoggerSetWindow, {"ERROR 629: Error reading [General] items !"}},
      {localTempCaliWindow, {"ERROR 620: Error reading [TempCaliWindow] items !"}},
      {localRhCaliWindow, {"ERROR 620: Error reading [RhCaliWindow] items !"}},
      {localTableWindow, {"ERROR 620: Error reading [TableWindows] items !"}},
      {localStatisticWindow, {"ERROR 623: Error reading [General] items !"}},
      {localGroupFilesWindow,
       {"ERROR 626: Error reading [General] items !", "ERROR 626: Error reading [General] items !"}},
  };
  for (const auto& [pass, texts] : cases) {
    // Without this each list would also hold the messages of the passes before it.
    dialogs->records.clear();
    pass();
    EXPECT_EQ(dialogs->messageTexts(), texts);
  }
  // An unreadable file: the first of each routine's three numbers.
  std::filesystem::remove(MakePathname(folder, "Test.lng"));
  dialogs->records.clear();
  // The number is one below that for a missing section: 628 against 629 for the logger window, 622
  // against 623 for statistics.
  localLoggerSetWindow();
  localStatisticWindow();
  EXPECT_EQ(dialogs->messageTexts(), (std::vector<std::string>{"ERROR 628: Error reading ini file !",
                                                               "ERROR 622: Error reading ini file !"}));
}

}  // namespace
