// SPDX-License-Identifier: GPL-3.0-or-later
// The group window on the offscreen panel: slots loaded through their buttons, overlaid in
// the chart, read back under the cursor, recoloured, and the window reopened.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/local_settings.h"
#include "core/more_texts.h"
#include "group/chinese_labels.h"
#include "group/group_chart.h"
#include "group/group_files.h"
#include "group/group_slots.h"
#include "group/group_window.h"
#include "i18n/local_strings.h"
#include "model/file_name.h"
#include "model/program_state.h"
#include "panels/group_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/paths/paths.h"
#include "platform/ui/graph.h"
#include "support/program_folder.h"
#include "support/views_layer.h"
#include "views/cursors.h"

namespace {

// The panel tests start with the group window just opened. A load writes a data file, queues its
// path as the answer of the file dialog and fires the slot's button, so dialog, loader, chart and
// captions run as one chain. Results are read back from the controls, from the graph's plot count
// and from shared state such as groupSlots, logNo and vCursorX. That state, the documents folder
// and the file opener outlive a single test, so SetUp resets the program state and TearDown takes
// the overrides away. One plain test checks bridgeErrorRecords on bare arrays, with no window.
class GroupPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    SetDocumentsDirOverride(folder.path);
    registerGroupCallbacks();
    ASSERT_EQ(startViewsLayer(), 0);
    getDefaultMSetting();
    // Cleared after start-up, so the counts of file requests and messages in a test cover its own
    // actions only.
    folder.dialogs->records.clear();
    FireCtrlEvent(idMonitor, mainctl::kGroup, EVENT_COMMIT);
  }
  // The file opener is process-wide: left in place, the one a test installs would serve the loads
  // of the next test as well.
  void TearDown() override {
    SetGroupFileOpener(nullptr);
    stopViewsLayer();
    SetDocumentsDirOverride("");
    ProcessSystemEvents();
  }

  // Writes a data file into the data folder and loads it through slot `slot`'s button.
  std::string loadSlot(int slot, const std::string& text, const std::string& name = "") {
    // The default name carries the slot's letter (slot 2 gives slotC.txt), so files of different
    // slots do not overwrite each other within a test. The dialog's answer has to be queued before
    // the button fires, because the callback asks for the file at once.
    const std::string dir = MakePathname(folder.path, "Velmo");
    MakeDir(dir);
    const std::string path = MakePathname(dir, name.empty() ? format("slot%c.txt", slotLetter(slot)) : name);
    std::ofstream(path, std::ios::binary) << text;
    folder.dialogs->answerFile(path);
    FireCtrlEvent(idMonitors, groupctl::fileOf(slot), EVENT_COMMIT);
    return path;
  }
  static void setWindow(int offset, int range) {
    // Only the offset control is committed, and that one event applies both values. The range must
    // therefore already be in its control when the event fires.
    SetCtrlVal(idMonitors, groupctl::kRange, range);
    SetCtrlVal(idMonitors, groupctl::kOffset, offset);
    FireCtrlEvent(idMonitors, groupctl::kOffset, EVENT_COMMIT);
  }
  static void moveCursor(double x) {
    // Placing the cursor from code is followed by a commit fired by hand, which runs the readout.
    // x counts from the left edge of the shown window, not from the start of the file.
    SetGraphCursor(idMonitors, groupctl::kChart, 1, x, 0.0);
    FireCtrlEvent(idMonitors, groupctl::kChart, EVENT_COMMIT);
  }
  static std::string text(int control) {
    std::string t;
    GetCtrlVal(idMonitors, control, t);
    return t;
  }
  static std::string label(int control) {
    std::string t;
    GetCtrlAttribute(idMonitors, control, ATTR_LABEL_TEXT, t);
    return t;
  }
  static int plots() {
    // Starts at -1 so that a failed query cannot pass for an empty chart.
    int n = -1;
    GetGraphPlotCount(idMonitors, groupctl::kChart, n);
    return n;
  }
  static std::string rightAxisName() {
    std::string name;
    // ATTR_YNAME refers to whichever y axis is active, so the right one is selected for the query
    // and the left one again afterwards.
    SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
    GetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_YNAME, name);
    SetCtrlAttribute(idMonitors, groupctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
    return name;
  }

  // Made anew with the fixture for each test and destroyed only after TearDown, so the folder and
  // the scripted dialogs are still there while the window layer stops.
  ProgramFolder folder;
};

// Errors before the first measurement take that first measurement; later ones repeat the last
// measurement before them. So 1, 2, E, E, 5 becomes 1, 2, 2, 2, 5. With no measurement at all, or
// no records, the result is false.
TEST(GroupBridging, ErrorRecordsTakeTheNeighbouringMeasurement) {
  constexpr double E = 10003.0;
  struct Case {
    std::vector<double> in;
    bool any;
    std::vector<double> out;
  };
  const Case cases[] = {
      {{E, E, E, E, E, 7.0, 8.0}, true, {7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 8.0}},
      {{1.0, 2.0, E, E, 5.0}, true, {1.0, 2.0, 2.0, 2.0, 5.0}},
      {{1.0, E}, true, {1.0, 1.0}},
      {{E, E, E}, false, {}},
      {{}, false, {}},
  };
  for (const Case& c : cases) {
    // Prefilled with -1, a value found in no expected row, so a position the function leaves
    // unwritten shows up in the comparison.
    std::vector<double> out(c.in.size(), -1.0);
    EXPECT_EQ(bridgeErrorRecords(c.in.data(), static_cast<int>(c.in.size()), out.data()), c.any);
    if (c.any) {
      EXPECT_EQ(out, c.out);
    }
  }
}

TEST_F(GroupPanel, AHumidityFileInSlotCShowsItsNameHumidityAxisAndLoadedNote) {
  // The right axis has no name until a humidity file is loaded; this pins the state the later
  // check is compared with.
  EXPECT_EQ(rightAxisName(), "");
  const std::string path = loadSlot(2, groupFileText("#2", 100, 2, rampValue));
  EXPECT_EQ(label(groupctl::fileOf(2)), "C  " + FileNamePrintOut(path));
  EXPECT_EQ(text(groupctl::kStatusLine), std::string(msg4) + " C");
  EXPECT_EQ(rightAxisName(), "%RH");
  EXPECT_EQ(plots(), 4);  // temperature and humidity, each with its label
  EXPECT_EQ(fileName, path);
  ASSERT_EQ(folder.dialogs->fileRequests.size(), 1u);
  // The dialog opens in the Velmo folder below the documents folder, which the fixture has
  // redirected.
  EXPECT_EQ(folder.dialogs->fileRequests[0].defaultDirectory, MakePathname(folder.path, "Velmo"));
  EXPECT_EQ(folder.dialogs->fileRequests[0].title, wRetrieveFile);

  // A temperature file afterwards leaves the humidity axis.
  loadSlot(0, groupFileText("#1", 10, 1, rampValue));
  EXPECT_EQ(rightAxisName(), "%RH");
  EXPECT_TRUE(folder.dialogs->messageTitles().empty());
}

TEST_F(GroupPanel, TheHumidityAxisIsNamedByTheLanguageFile) {
  // langFilePath is global. It is saved here and put back at the end, and the EXPECT checks in
  // between do not leave the test early, so the restore also runs when one of them fails.
  const std::string shown = langFilePath;
  const std::string name = "\xE6\xB9\xBF\xE5\xBA\xA6 (%RH)";
  folder.write("Axis.lng", "[MoreTexts]\nGroupRhAxis = " + name + "\n");
  saveString(folder.file("Axis.lng").c_str(), langFilePath);
  loadSlot(0, groupFileText("#2", 100, 2, rampValue));  // a humidity logger's file
  EXPECT_EQ(rightAxisName(), name);
  saveString(shown.c_str(), langFilePath);
  resetMoreTexts();
}

TEST_F(GroupPanel, CancelledDialogsAndUnreadableFilesChangeNothing) {
  // An empty answer stands for a cancelled dialog: no buffer is made for the slot and no message
  // appears.
  folder.dialogs->answerFile("");
  FireCtrlEvent(idMonitors, groupctl::fileOf(1), EVENT_COMMIT);
  EXPECT_EQ(label(groupctl::fileOf(1)), "&B File");
  EXPECT_EQ(groupSlots[1].buffer, nullptr);

  // Two different failures end in the same message: model 30 lies outside the device table, and
  // gone.txt does not exist. The slot's caption must not take the name of a file that failed to
  // load.
  loadSlot(1, groupFileText("#30", 10, 1, rampValue));
  folder.dialogs->answerFile(MakePathname(folder.path, "gone.txt"));
  FireCtrlEvent(idMonitors, groupctl::fileOf(1), EVENT_COMMIT);
  EXPECT_EQ(folder.dialogs->messageTitles(), (std::vector<std::string>{warn15, warn15}));
  EXPECT_EQ(label(groupctl::fileOf(1)), "&B File");
  EXPECT_EQ(plots(), 0);
}

TEST_F(GroupPanel, SlotsOfAllErrorsOrBeyondTheOffsetAreNotDrawn) {
  // Values above 10000 are written as error codes, here E05 in each record. The file loads, but
  // there is no measurement to bridge from, so no plot is made and the handle stays 0.
  loadSlot(0, groupFileText("#1", 30, 1, [](int, int) { return 10005.0; }));
  EXPECT_EQ(groupSlots[0].handlerTem, 0);
  EXPECT_EQ(text(groupctl::cursorOf(0)), "");
  EXPECT_EQ(plots(), 0);
  loadSlot(1, groupFileText("#1", 30, 1, rampValue));
  EXPECT_EQ(plots(), 2);
  // The 30 records sit at positions 0 to 29, so a window starting at 30 has nothing of slot B. Its
  // line and its label both go, and both handles return to 0.
  setWindow(30, 100);
  EXPECT_EQ(groupSlots[1].handlerTem, 0);
  EXPECT_EQ(groupSlots[1].handlerTemText, 0);
  EXPECT_EQ(plots(), 0);
}

TEST_F(GroupPanel, TheWindowIsCutAtRecord16000) {
  loadSlot(0, groupFileText("#1", 16000, 1, rampValue));
  // 15990 + 100 would pass the 16000 positions there are, so the range is cut to 10. Cursor
  // position 9 is then 15990 + 9 = 15999, the last record.
  setWindow(15990, 100);
  EXPECT_EQ(vChartOffset, 15990);
  EXPECT_EQ(vChartGain, 10);
  moveCursor(9);
  EXPECT_EQ(text(groupctl::cursorOf(0)).substr(0, 2), "A:");
  EXPECT_EQ(vCursorX, 15999);
}

TEST_F(GroupPanel, ReadoutsShowDashesBeyondASlotsLength) {
  loadSlot(0, groupFileText("#1", 200, 1, rampValue));
  loadSlot(1, groupFileText("#1", 50, 1, rampValue, 'F'));
  setWindow(0, 200);
  // Record index 120 is two hours after 12:00, and its value is 20 + (120 % 50) * 0.1 = 22.0. Slot
  // B holds 50 records and has nothing there.
  moveCursor(120);
  EXPECT_EQ(text(groupctl::cursorOf(0)),
            "A:2024-01-31 14:00:00" + BuildValStr(rampValue(0, 120), wDegree[0]));
  EXPECT_EQ(text(groupctl::cursorOf(1)), kGroupNoRecord);
  // 50 is the first index past slot B's end and 49 its last record, which pins the bound on both
  // sides. B's unit F selects the second degree word.
  moveCursor(50);
  EXPECT_EQ(text(groupctl::cursorOf(1)), kGroupNoRecord);
  moveCursor(49);
  EXPECT_EQ(text(groupctl::cursorOf(1)), "B:2024-01-31 12:49:00" + BuildValStr(rampValue(0, 49), wDegree[1]));
  // A slot never loaded shows an empty readout, unlike a loaded slot that is too short.
  EXPECT_EQ(text(groupctl::cursorOf(2)), "");

  // A record number the file skipped is no reading: neither a value nor 2000-01-01.
  std::string skipped = groupFileText("#1", 0, 1, rampValue);
  // Numbers 1 and 3 fill positions 0 and 2 and give a length of 3. Position 1 is inside the length
  // but empty, so it gets its own text.
  skipped += "1 2024-01-31 12:00:00  21.0\r\n3 2024-01-31 12:02:00  23.0\r\n";
  loadSlot(2, skipped);
  moveCursor(1);
  EXPECT_EQ(text(groupctl::cursorOf(2)), "C:no record");
  moveCursor(2);
  EXPECT_EQ(text(groupctl::cursorOf(2)), "C:2024-01-31 12:02:00" + BuildValStr(23.0, wDegree[0]));
}

TEST_F(GroupPanel, AColourChangeRedrawsTheSlotLoadedOrRecolouredLast) {
  loadSlot(0, groupFileText("#1", 20, 1, rampValue));
  loadSlot(1, groupFileText("#1", 20, 1, rampValue));
  const int aPlot = groupSlots[0].handlerTem, bPlot = groupSlots[1].handlerTem;
  // Slot D is empty: B, loaded last, is redrawn.
  folder.dialogs->answerColor(0x123456);
  SetCtrlVal(idMonitors, groupctl::colorOf(3), 0x123456);
  FireCtrlEvent(idMonitors, groupctl::colorOf(3), EVENT_COMMIT);
  EXPECT_EQ(groupSlots[3].color, 0x123456);
  // A changed handle is the evidence of a redraw: the old plot was replaced by a new one. An
  // unchanged handle means the slot was left alone.
  EXPECT_NE(groupSlots[1].handlerTem, bPlot);
  EXPECT_EQ(groupSlots[0].handlerTem, aPlot);
  // Slot A's own colour redraws A and makes it the slot a colour change redraws.
  SetCtrlVal(idMonitors, groupctl::colorOf(0), 0x00AA00);
  FireCtrlEvent(idMonitors, groupctl::colorOf(0), EVENT_COMMIT);
  EXPECT_EQ(logNo, 'A');
  EXPECT_NE(groupSlots[0].handlerTem, aPlot);
  EXPECT_EQ(groupSlots[0].color, 0x00AA00);
  // Two slots with a line and a label each: the redraws removed the old plots instead of adding to
  // them.
  EXPECT_EQ(plots(), 4);
}

TEST_F(GroupPanel, ReopeningClearsGraphAndLabelsButKeepsTheSlots) {
  loadSlot(0, groupFileText("#1", 20, 1, rampValue));
  loadSlot(1, groupFileText("#1", 20, 1, rampValue));
  moveCursor(3);
  ASSERT_NE(text(groupctl::cursorOf(0)), "");
  // Closing only hides the panel; the slots keep their records, and the next opening clears what
  // was drawn from them.
  FirePanelEvent(idMonitors, EVENT_CLOSE);
  EXPECT_FALSE(PanelVisible(idMonitors));
  FireCtrlEvent(idMonitor, mainctl::kGroup, EVENT_COMMIT);
  EXPECT_TRUE(PanelVisible(idMonitors));
  EXPECT_EQ(plots(), 0);
  EXPECT_EQ(label(groupctl::fileOf(0)), "&A File");
  EXPECT_EQ(text(groupctl::cursorOf(0)), "");
  // The handle has to be 0 once the graph is cleared. A stale number could later match another
  // slot's new plot, and the next redraw would delete that one.
  EXPECT_EQ(groupSlots[0].handlerTem, 0);
  EXPECT_EQ(groupSlots[0].length, 20);
  EXPECT_EQ(text(groupctl::kUserName), GetCurrentUserName());
  // A load into C and a redraw of everything: every slot's plots stand, none deleted by an old handle.
  loadSlot(2, groupFileText("#1", 20, 1, rampValue));
  setWindow(0, 100);
  EXPECT_EQ(plots(), 6);
  setWindow(0, 50);
  EXPECT_EQ(plots(), 6);
}

TEST_F(GroupPanel, AReadErrorEndsTheLoadAndSaysSoOnTheStatusLine) {
  // The opener replaces the file, so the empty text written by loadSlot is not used. The reader
  // fails after 16 lines: 6 header lines and 10 records, which stay loaded and are drawn.
  SetGroupFileOpener(
      [](const std::string&) { return groupTextReader(groupFileText("#1", 40, 1, rampValue), 16); });
  loadSlot(5, "");
  EXPECT_EQ(groupSlots[5].length, 10);
  const std::string status = text(groupctl::kStatusLine);
  EXPECT_NE(status.find("Read error"), std::string::npos) << status;
  EXPECT_NE(status.find("F:   10"), std::string::npos) << status;
  EXPECT_EQ(plots(), 2);
}

TEST_F(GroupPanel, ChineseSlotLabelsLastUntilTheWindowOpensAgain) {
  Simplified_Chinese();
  EXPECT_EQ(label(groupctl::fileOf(4)), "&E 档案");
  // Opening the window sets the slot captions again, so those put there by the direct call are
  // lost.
  FireCtrlEvent(idMonitor, mainctl::kGroup, EVENT_COMMIT);
  EXPECT_EQ(label(groupctl::fileOf(4)), "&E File");
  Traditional_Chinese();
  EXPECT_EQ(label(groupctl::fileOf(7)), "&H 檔案");
  FireCtrlEvent(idMonitor, mainctl::kGroup, EVENT_COMMIT);
  EXPECT_EQ(label(groupctl::fileOf(7)), "&H File");
}

TEST_F(GroupPanel, MovingTheCursorWithNoSlotLoadedChangesNothing) {
  moveCursor(5);
  for (int slot = 0; slot < kGroupSlots; ++slot) EXPECT_EQ(text(groupctl::cursorOf(slot)), "");
  EXPECT_EQ(plots(), 0);
}

}  // namespace

namespace {

TEST_F(GroupPanel, TheSimplifiedChineseLanguageLabelsTheSlotsInChinese) {
  // The link names the running test program; the language file is expected in the same folder.
  const std::filesystem::path shipped = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::filesystem::copy_file(shipped / "SimpChinese.lng",
                             std::filesystem::path(folder.path) / "SimpChinese.lng");
  std::string ini;
  ReadWholeFile(MakePathname(folder.path, "local.ini"), ini);
  ini.replace(ini.find("Language File = English.lng"), 28, "Language File = SimpChinese.lng");
  ASSERT_TRUE(ReplaceFileWhole(MakePathname(folder.path, "local.ini"), ini));
  // localized() has to run after local.ini is rewritten, since it takes the language file's name
  // from there. localMainWindow() then fills in the texts, and the window, already opened by
  // SetUp, is opened again to get its captions.
  localized();
  localMainWindow();
  FireCtrlEvent(idMonitor, mainctl::kGroup, EVENT_COMMIT);
  EXPECT_TRUE(folder.dialogs->messageTexts().empty());
  for (int slot = 0; slot < kGroupSlots; ++slot)
    EXPECT_EQ(label(groupctl::fileOf(slot)), "&" + std::string(1, slotLetter(slot)) + " 档案");
  std::string title;
  GetPanelAttribute(idMonitors, ATTR_TITLE, title);
  EXPECT_EQ(title, "文件组比较");
}

}  // namespace
