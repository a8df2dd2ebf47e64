// SPDX-License-Identifier: GPL-3.0-or-later
// Port discovery and the port settings window, on the real panels and the real serial layer,
// with pseudo-terminals mapped to chosen port numbers standing in for devices.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/more_texts.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "link/link_layer.h"
#include "link/port_settings.h"
#include "model/link_core.h"
#include "model/main_panel.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ini/ini.h"
#include "platform/serial/rs232.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"
#include "support/wait_until.h"
#include "views/views_state.h"

namespace {

using namespace settingctl;

// Checks how a port number is searched for, opened, saved and confirmed. A test prepares the saved
// state and the device mapping, start() brings up the link layer that reads them, and fired
// control events then work the window as a user would. Results are read back from linkState, the
// panels' controls and the ini files. The mapping has to be in place before the step that opens or
// searches a port. The global idSetting is the window's handle and is 0 while there is none; a
// SearchWatch put in as the clock records the state of the window at each wait.
std::string iniValue(const std::string& path, const char* section, const std::string& key) {
  IniText ini = Ini_New(1);
  Ini_ReadFromFile(ini, path);
  const char* text = nullptr;
  // A key that is not found gives an empty string, so a test can compare with "" to see that an
  // entry is gone. The text is copied into value before the ini object it points into is disposed
  // of.
  std::string value = Ini_GetPointerToRawString(ini, section, key, &text) == 1 ? text : "";
  Ini_Dispose(ini);
  return value;
}

int intVal(int panel, int control) {
  // Starts at -1, which is no port number, so a read that sets nothing does not pass for a real
  // value.
  int value = -1;
  GetCtrlVal(panel, control, value);
  return value;
}

std::string textVal(int panel, int control) {
  std::string text;
  GetCtrlVal(panel, control, text);
  return text;
}

// A clock that also notes what the window shows at every wait of a search.
class SearchWatch : public FixedClock {
 public:
  // One snapshot for each wait, taken before the wait is counted. Since the search waits once per
  // port, the list shows what the user would have seen at each step.
  struct Wait {
    double seconds;
    int shown;     // control 3
    int color;     // its text colour
    bool open;     // the port shown is open during the wait
    int okDimmed;  // the confirm button
    int messages;  // pop-ups shown so far
  };
  explicit SearchWatch(std::shared_ptr<ScriptedDialogs> dialogs) : dialogs_(std::move(dialogs)) {}
  // Reads the window first and hands the wait to FixedClock afterwards, which keeps delayCount()
  // and totalDelay() right. The port number goes into w.shown at once, because the check for an
  // open port asks about that number.
  void delay(double seconds) override {
    Wait w{seconds, intVal(idSetting, kPortNo), -1, false, -1, static_cast<int>(dialogs_->records.size())};
    GetCtrlAttribute(idSetting, kPortNo, ATTR_TEXT_COLOR, w.color);
    GetCtrlAttribute(idSetting, kOk, ATTR_DIMMED, w.okDimmed);
    w.open = ComIsOpen(w.shown);
    waits.push_back(w);
    FixedClock::delay(seconds);
  }
  std::vector<Wait> waits;

 private:
  std::shared_ptr<ScriptedDialogs> dialogs_;
};

// Pseudo-terminals for the given port numbers; every other number maps to nothing that exists.
struct Devices {
  // Owns the terminals, so a device exists only as long as its Devices object; tests keep that
  // object in scope while its ports are in use.
  std::map<int, std::unique_ptr<PseudoTerminal>> byPort;
  // Replaces the mapping of the folder even for an empty set, which is how a case without any
  // openable port is made.
  Devices(const ProgramFolder& folder, const std::set<int>& ports) {
    std::map<int, std::string> paths;
    for (int port : ports) {
      byPort[port] = std::make_unique<PseudoTerminal>();
      paths[port] = byPort[port]->slavePath();
    }
    folder.mapPorts(paths);
  }
  // Throws for a port that was not given to the constructor, rather than creating an entry without
  // a terminal.
  PseudoTerminal& operator[](int port) { return *byPort.at(port); }
};

class PortSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    // The handle is a global and would otherwise carry over from the test before.
    idSetting = 0;
  }
  // Some tests have called stop() themselves by now, so stop() has to bear being called twice in a
  // row.
  void TearDown() override { stop(); }

  void start() { ASSERT_EQ(startLinkLayer(), 0); }
  // Closes the port and the views first, then lets pending events run, and clears the handle last,
  // so that the next start() does not take an old number for an open window.
  void stop() {
    stopLinkLayer();
    ProcessSystemEvents();  // deletes panels discarded by their own buttons
    idSetting = 0;
  }
  // Saves a port state as the port settings window would.
  void savePortState(int port, int baud = 9600) const {
    // Works on a panel of its own and leaves idSetting alone, so it can run before start(). The
    // state is saved under index 1, the section "State 1" that saved() reads.
    const int panel = LoadPanel(0, kPanelFile, kResSetting);
    ASSERT_GT(panel, 0);
    SetCtrlVal(panel, kPortNo, port);
    SetCtrlVal(panel, kBaudRate, baud);
    ASSERT_EQ(SavePanelState(panel, folder.file("Velmo.ini"), 1), 0);
    DiscardPanel(panel);
  }
  // A control's value is stored under the letter C followed by the control's number. The text
  // comes back raw, so numbers are compared as strings.
  std::string saved(int control) const {
    return iniValue(folder.file("Velmo.ini"), "State 1", "C" + std::to_string(control));
  }
  // Goes through the monitor's button, so the window is loaded or shown again by the program's own
  // callback, which also sets idSetting.
  void openWindow() {
    FireCtrlEvent(idMonitor, mainctl::kPortSetting, EVENT_COMMIT);
    ASSERT_TRUE(PanelExists(idSetting));
  }
  // Makes a new watch on each call, so its counts start at zero. It has to be installed before the
  // search it is to record.
  std::shared_ptr<SearchWatch> watchSearch() {
    auto watch = std::make_shared<SearchWatch>(folder.dialogs);
    SetClockProvider(watch);
    return watch;
  }

  ProgramFolder folder;
};

// ---- discovery ------------------------------------------------------------------------------

TEST_F(PortSettingsTest, SearchTakesTheLowestOpenablePortAboveComOneElseComOne) {
  savePortState(7);  // nothing there: the monitor starts without a port and without a search
  start();
  openWindow();
  // COM1 is passed over while a higher port opens: {1, 4} gives 4. It is the result for {1} and
  // also for the empty set, where nothing opens, and {16} shows that the last number is tried too.
  const struct {
    std::set<int> openable;
    int found;
  } cases[] = {{{3, 5}, 3}, {{1, 4}, 4}, {{1}, 1}, {{}, 1}, {{16}, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.openable));
    Devices devices(folder, c.openable);
    auto watch = watchSearch();
    // Counted afresh for each case, since the pop-ups of start-up and of earlier cases stay in the
    // list.
    const std::size_t popupsBefore = folder.dialogs->records.size();

    FireCtrlEvent(idSetting, kAuto, EVENT_COMMIT);

    EXPECT_EQ(linkState.portNo, c.found);
    EXPECT_EQ(intVal(idSetting, kPortNo), c.found);
    int color = -1;
    GetCtrlAttribute(idSetting, kPortNo, ATTR_TEXT_COLOR, color);
    EXPECT_EQ(color, 0x000000);
    EXPECT_EQ(saved(kPortNo), std::to_string(c.found));
    // The monitor had no open port when the search began, so none is left open after it, not even
    // the one found.
    for (int port = 1; port <= 16; ++port) EXPECT_FALSE(ComIsOpen(port)) << "COM" << port;

    // The user is told first, then three 1-second waits, then one 0.2-second wait per port
    // with the port shown in red and held open if it opens; all through the clock.
    ASSERT_EQ(folder.dialogs->records.size(), popupsBefore + 1);
    EXPECT_EQ(folder.dialogs->records.back().title, std::string(warn28));
    EXPECT_EQ(folder.dialogs->records.back().text, std::string(warn29));
    // Three waits after the message and one for each of the 16 ports make 19, or 3 * 1.0 + 16 *
    // 0.2 = 6.2 seconds.
    ASSERT_EQ(watch->waits.size(), 19u);
    EXPECT_EQ(watch->delayCount(), 19);
    EXPECT_NEAR(watch->totalDelay(), 3 * 1.0 + 16 * 0.2, 1e-9);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(watch->waits[i].seconds, 1.0);
    // The first wait already counts the new pop-up, which proves that the message came before the
    // waiting.
    EXPECT_EQ(watch->waits[0].messages, static_cast<int>(popupsBefore + 1));
    for (int port = 1; port <= 16; ++port) {
      // The first three entries are the 1-second waits, so COM1 is at index 3 and COM16 at index
      // 18, the last.
      const SearchWatch::Wait& w = watch->waits[2 + port];
      EXPECT_DOUBLE_EQ(w.seconds, 0.2);
      EXPECT_EQ(w.shown, port);
      EXPECT_EQ(w.color, 0xFF0000);
      EXPECT_EQ(w.open, c.openable.count(port) == 1) << "COM" << port;
      EXPECT_EQ(w.okDimmed, 1) << "no confirmation in the middle of a search";
    }
    EXPECT_EQ(textVal(idSetting, kDevicePath), devicePathText(c.found));
  }
  int dimmed = -1;
  // The button was dimmed at every port of the search and has to be usable again once it is over.
  GetCtrlAttribute(idSetting, kOk, ATTR_DIMMED, dimmed);
  EXPECT_EQ(dimmed, 0);
}

TEST_F(PortSettingsTest, SearchFromTheWindowLeavesTheLinkOnTheFoundPort) {
  // The link runs on COM4 and a lower port opens as well, so the search has to move the link and
  // not merely confirm where it is.
  Devices devices(folder, {2, 4});
  savePortState(4);
  start();
  ASSERT_TRUE(ComIsOpen(4));
  // Marked as complete beforehand, so that the cleared flag below can come only from the change of
  // port.
  monitorLink.assumeHandshake({true, true, true, true});
  watchSearch();
  openWindow();
  FireCtrlEvent(idSetting, kAuto, EVENT_COMMIT);

  EXPECT_EQ(linkState.portNo, 2);
  EXPECT_TRUE(ComIsOpen(2)) << "the link goes on, on the port found";
  EXPECT_FALSE(ComIsOpen(4));
  EXPECT_FALSE(monitorLink.handshake().identified) << "the logger there is searched for";
  EXPECT_TRUE(PanelVisible(idSetting)) << "the window waits for confirmation";

  // The receive callback is installed on the re-opened port.
  devices[2].send("i ROOM1 5356\r");
  EXPECT_TRUE(waitUntil([] { return replyFields.eId[0] != '\0'; }));
  EXPECT_STREQ(replyFields.eId, "ROOM1");
}

// ---- start-up ---------------------------------------------------------------------------------

TEST_F(PortSettingsTest, StartUpSearchesOnlyWhileThePortIsComOne) {
  // Without a saved state the port is COM1, so the first and last cases search. The third keeps
  // COM4 although COM3 opens and is lower, because a saved port other than COM1 is taken as it is.
  const struct {
    int savedPort;  // 0: no "Velmo.ini"
    std::set<int> openable;
    int port;
    bool searched;
  } cases[] = {{0, {3}, 3, true}, {1, {1, 4}, 4, true}, {4, {3, 4}, 4, false}, {0, {}, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("saved " + std::to_string(c.savedPort) + " openable " + testing::PrintToString(c.openable));
    // The search of the case before has saved its result here, which would turn a case without a
    // file into one with a saved port.
    folder.remove("Velmo.ini");
    if (c.savedPort != 0) savePortState(c.savedPort);
    Devices devices(folder, c.openable);
    folder.dialogs->records.clear();
    auto watch = watchSearch();
    // SetUp() runs once for the whole loop, so the port and handshake of the last case are cleared
    // by hand, as a new program run would find them.
    linkState = {};
    monitorLink.reset();

    start();
    EXPECT_EQ(linkState.portNo, c.port);
    EXPECT_EQ(ComIsOpen(c.port), !c.openable.empty());
    EXPECT_EQ(watch->delayCount(), c.searched ? 19 : 0);
    EXPECT_FALSE(PanelExists(idSetting)) << "the window is discarded once start-up is done";
    // The four cases expect 1, 1, 0 and 2 titles: one for a search, and one more where no port
    // opens at all.
    const auto titles = folder.dialogs->messageTitles();
    if (c.searched) {
      ASSERT_FALSE(titles.empty());
      EXPECT_EQ(titles[0], std::string(warn28));
      EXPECT_EQ(saved(kPortNo), std::to_string(c.port)) << "the search saves what it found";
    }
    // Only a port that cannot be opened after all adds the warning.
    EXPECT_EQ(titles.size(), (c.searched ? 1u : 0u) + (c.openable.empty() ? 1u : 0u));
    // Taken down inside the loop, while this case's devices still exist, so that the next start()
    // begins from nothing.
    stop();
  }
}

TEST_F(PortSettingsTest, StartUpSearchBesideABuiltInPortSettlesOnTheAdapter) {
  // No port mapping: the numbers go to the devices the system lists, a built-in port and the
  // logger's USB adapter, which the system happens to list first.
  folder.remove("VelmoPorts.ini");
  PseudoTerminal builtIn, adapter;
  ASSERT_TRUE(builtIn.ok() && adapter.ok());
  const std::string builtInPath = folder.file("ttyS0");
  const std::string adapterPath = folder.file("ttyUSB0");
  // The links give the pseudo-terminals the file names of a built-in port and a USB adapter, which
  // their own paths do not have.
  ASSERT_EQ(::symlink(builtIn.slavePath().c_str(), builtInPath.c_str()), 0);
  ASSERT_EQ(::symlink(adapter.slavePath().c_str(), adapterPath.c_str()), 0);
  // Takes the lister out again even when an ASSERT leaves the test early. The lister refers to the
  // local paths, and this object, declared after them, is destroyed before them.
  struct RestoreLister {
    ~RestoreLister() { SetSerialDeviceLister({}); }
  } restoreLister;
  SetSerialDeviceLister([&] {
    return std::vector<SerialDeviceInfo>{{adapterPath, "USB serial", "usb-logger-if00"},
                                         {builtInPath, "", ""}};
  });
  watchSearch();

  start();
  // The adapter comes first in the list and still has number 2, so the numbers do not simply
  // follow the order of the listing.
  EXPECT_EQ(linkState.portNo, 2);
  EXPECT_EQ(saved(kPortNo), "2") << "the search saves the adapter's number";
  ASSERT_TRUE(ComIsOpen(2));
  adapter.send("i ROOM1 5356\r");
  EXPECT_TRUE(waitUntil([] { return replyFields.eId[0] != '\0'; }));
  EXPECT_STREQ(replyFields.eId, "ROOM1") << "the link listens to the logger's adapter";
}

// ---- confirming -------------------------------------------------------------------------------

TEST_F(PortSettingsTest, ConfirmedPortIsOpenedSavedAndTheLoggerIsIdentifiedBeforeAnythingElse) {
  Devices devices(folder, {2, 5});
  savePortState(2);
  start();
  ASSERT_TRUE(ComIsOpen(2));
  // A logger was ready and an identifier is waiting to be written.
  monitorLink.assumeHandshake({true, true, true, true});
  monitorLink.request(LinkRequest::setIdentifier);
  // Brings the logger commands in line with the assumed handshake, so that the dimmed button
  // checked below is a change made by the confirmation.
  SetLoggerEnable();
  SetCtrlVal(idMonitor, mainctl::kIdText, "ID=OLD");
  // Empties what start-up sent to COM2; the check near the end then sees only bytes sent after
  // this point.
  devices[2].received();

  openWindow();
  SetCtrlVal(idSetting, kPortNo, 5);
  SetCtrlVal(idSetting, kBaudRate, 19200);
  FireCtrlEvent(idSetting, kOk, EVENT_COMMIT);

  EXPECT_EQ(linkState.portNo, 5);
  EXPECT_EQ(linkState.baudRate, 19200);
  EXPECT_TRUE(ComIsOpen(5));
  EXPECT_FALSE(ComIsOpen(2));
  EXPECT_EQ(textVal(idMonitor, mainctl::kStatusLine), "COM5 " + std::string(msg15));
  int color = -1, dimmed = -1;
  GetCtrlAttribute(idMonitor, mainctl::kStatusLine, ATTR_TEXT_COLOR, color);
  EXPECT_EQ(color, 0x0000FF);
  GetCtrlAttribute(idMonitor, mainctl::kSetLogger, ATTR_DIMMED, dimmed);
  EXPECT_EQ(dimmed, 1);
  EXPECT_EQ(textVal(idMonitor, mainctl::kIdText), "ID=");
  EXPECT_FALSE(monitorLink.handshake().identified);
  EXPECT_EQ(idSetting, 0);
  EXPECT_EQ(saved(kPortNo), "5");
  EXPECT_EQ(saved(kBaudRate), "19200");
  EXPECT_TRUE(folder.dialogs->records.empty());

  // The next ticks search for the logger on the new port, the pending identifier waits.
  FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
  EXPECT_EQ(devices[5].received(), "I\r");
  devices[5].send("i ROOM1 5356\r");
  EXPECT_TRUE(waitUntil([] { return monitorLink.handshake().identified; }));
  FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
  EXPECT_EQ(devices[5].received(), "M\r");
  EXPECT_TRUE(monitorLink.requested(LinkRequest::setIdentifier));
  EXPECT_EQ(devices[2].received(), "") << "nothing goes to the old port";

  // The next start opens the saved port directly.
  stop();
  // Clears what the program holds in memory, so that port 5 and 19200 baud can come only from the
  // saved file.
  linkState = {};
  monitorLink.reset();
  auto watch = watchSearch();
  start();
  EXPECT_EQ(linkState.portNo, 5);
  EXPECT_EQ(linkState.baudRate, 19200);
  EXPECT_TRUE(ComIsOpen(5));
  // No waits means no search: the saved port is not COM1.
  EXPECT_EQ(watch->delayCount(), 0);
}

TEST_F(PortSettingsTest, UnopenablePortKeepsTheWindowOpenWithTheReason) {
  Devices devices(folder, {2});
  savePortState(2);
  start();
  monitorLink.assumeHandshake({true, true, true, true});
  openWindow();
  SetCtrlVal(idSetting, kPortNo, 6);
  SetCtrlVal(idSetting, kBaudRate, 4800);
  SetCtrlVal(idSetting, kStopBits, 2);
  FireCtrlEvent(idSetting, kOk, EVENT_COMMIT);

  ASSERT_EQ(folder.dialogs->records.size(), 1u);
  EXPECT_EQ(folder.dialogs->records[0].title, std::string(warn1));
  EXPECT_EQ(folder.dialogs->records[0].text, GetRS232ErrorString(RS232_ERR_NO_SUCH_DEVICE));
  EXPECT_TRUE(PanelVisible(idSetting));
  // The settings in use change only when the port has opened, so 9600 baud and one stop bit still
  // stand although the window shows other values.
  EXPECT_EQ(linkState.portNo, 2);
  EXPECT_EQ(linkState.baudRate, 9600);
  EXPECT_EQ(linkState.stopBits, 1);
  EXPECT_FALSE(ComIsOpen(2)) << "the old port stays closed";
  EXPECT_FALSE(ComIsOpen(6));
  EXPECT_TRUE(monitorLink.handshake().complete());
  EXPECT_EQ(saved(kPortNo), "2") << "nothing is saved from a failed confirmation";

  // Choosing a port that opens from the same window then works.
  SetCtrlVal(idSetting, kPortNo, 2);
  FireCtrlEvent(idSetting, kOk, EVENT_COMMIT);
  EXPECT_TRUE(ComIsOpen(2));
  // Only the port number was changed after the failure. The 4800 baud and two stop bits were still
  // in the window and take effect now.
  EXPECT_EQ(linkState.baudRate, 4800);
  EXPECT_EQ(linkState.stopBits, 2);
  EXPECT_EQ(idSetting, 0);
}

TEST_F(PortSettingsTest, PortTheUserMayNotOpenSaysHowToGetAccess) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop the superuser";
  Devices devices(folder, {3});
  // Without any permission bits the device exists but cannot be opened, which is a different
  // failure from a missing device.
  ASSERT_EQ(::chmod(devices[3].slavePath().c_str(), 0), 0);
  savePortState(7);
  start();
  openWindow();
  SetCtrlVal(idSetting, kPortNo, 3);
  FireCtrlEvent(idSetting, kOk, EVENT_COMMIT);
  // Start-up on COM7, where nothing exists, may have left a warning of its own, so the last pop-up
  // is looked at and not the count.
  ASSERT_FALSE(folder.dialogs->records.empty());
  EXPECT_NE(folder.dialogs->records.back().text.find("dialout"), std::string::npos);
  EXPECT_TRUE(PanelExists(idSetting));
}

// ---- the window -------------------------------------------------------------------------------

TEST_F(PortSettingsTest, WindowRecallsSavesOnCloseAndCancelAppliesNothing) {
  savePortState(4, 2400);
  start();
  folder.dialogs->records.clear();
  openWindow();
  // Kept apart because idSetting becomes 0 on cancel, and the test still has to ask whether that
  // very panel is gone.
  const int window = idSetting;
  EXPECT_TRUE(PanelVisible(window));
  EXPECT_EQ(intVal(idSetting, kPortNo), 4);
  EXPECT_EQ(intVal(idSetting, kBaudRate), 2400);
  std::string caption;
  GetCtrlAttribute(idSetting, kAuto, ATTR_LABEL_TEXT, caption);
  EXPECT_EQ(caption, iniValue(folder.file("English.lng"), "CommSetWindow", "CommAuto"));

  // The close box keeps the choice and only hides the window; opening shows the same one.
  SetCtrlVal(idSetting, kPortNo, 6);
  FirePanelEvent(idSetting, EVENT_CLOSE);
  EXPECT_FALSE(PanelVisible(window));
  EXPECT_EQ(saved(kPortNo), "6");
  openWindow();
  EXPECT_EQ(idSetting, window);
  EXPECT_TRUE(PanelVisible(window));
  EXPECT_EQ(intVal(idSetting, kPortNo), 6);

  // The 9 is never saved: closing stored 6, and cancelling stores nothing. The link stays on 4
  // throughout, since closing the window saves the choice without applying it.
  SetCtrlVal(idSetting, kPortNo, 9);
  FireCtrlEvent(idSetting, kCancel, EVENT_COMMIT);
  EXPECT_EQ(idSetting, 0);
  EXPECT_FALSE(PanelExists(window));
  EXPECT_EQ(linkState.portNo, 4);
  EXPECT_EQ(saved(kPortNo), "6");
  EXPECT_TRUE(folder.dialogs->records.empty());

  // Opened again, it is loaded anew from the saved state.
  openWindow();
  EXPECT_EQ(intVal(idSetting, kPortNo), 6);
}

TEST_F(PortSettingsTest, DeviceListMapsTheChosenNumberAndThePathFollowsTheNumber) {
  PseudoTerminal adapter;
  ASSERT_TRUE(adapter.ok());
  savePortState(2);
  start();
  openWindow();
  EXPECT_EQ(textVal(idSetting, kDevicePath), folder.path + "/no-such-device (not found)");

  // Two devices give three items, as the entry for no device stands first. The second device has
  // no description, so its label is the bare path.
  fillDeviceList({{adapter.slavePath(), "Test adapter", ""}, {"/dev/ttyX9", "", ""}});
  int items = 0;
  GetNumListItems(idSetting, kDevices, items);
  ASSERT_EQ(items, 3);
  std::string label;
  GetLabelFromIndex(idSetting, kDevices, 0, label);
  EXPECT_EQ(label, "(no device)");
  GetLabelFromIndex(idSetting, kDevices, 1, label);
  EXPECT_EQ(label, adapter.slavePath() + " \u2014 Test adapter");
  GetLabelFromIndex(idSetting, kDevices, 2, label);
  EXPECT_EQ(label, "/dev/ttyX9");

  // The number moves: the path shown follows it.
  SetCtrlVal(idSetting, kPortNo, 9);
  // The tests fire the change event themselves after setting the number, as the path is updated by
  // the callback of that event.
  FireCtrlEvent(idSetting, kPortNo, EVENT_VAL_CHANGED);
  EXPECT_EQ(textVal(idSetting, kDevicePath), folder.path + "/no-such-device (not found)");

  SetCtrlIndex(idSetting, kDevices, 1);
  // Maps the number now shown, 9, to the selected device. The entry of COM2 has to stay as it was.
  FireCtrlEvent(idSetting, kUseDevice, EVENT_COMMIT);
  EXPECT_EQ(iniValue(folder.file("VelmoPorts.ini"), "Ports", "COM9"), adapter.slavePath());
  EXPECT_EQ(textVal(idSetting, kDevicePath), adapter.slavePath());
  EXPECT_EQ(iniValue(folder.file("VelmoPorts.ini"), "Ports", "COM2"), folder.path + "/no-such-device");

  // Going back to a number selects its device in the list.
  SetCtrlVal(idSetting, kPortNo, 2);
  FireCtrlEvent(idSetting, kPortNo, EVENT_VAL_CHANGED);
  // Puts the list on the other device by hand, so that the return to COM9 has a selection to
  // correct.
  SetCtrlIndex(idSetting, kDevices, 2);
  SetCtrlVal(idSetting, kPortNo, 9);
  FireCtrlEvent(idSetting, kPortNo, EVENT_VAL_CHANGED);
  // This is the value of the list item and not its index: the adapter stands at index 1 and has
  // the value 0, its place among the devices given.
  EXPECT_EQ(intVal(idSetting, kDevices), 0);

  // Confirming the mapped number opens the device.
  FireCtrlEvent(idSetting, kOk, EVENT_COMMIT);
  EXPECT_TRUE(ComIsOpen(9));
  EXPECT_EQ(idSetting, 0);
  EXPECT_EQ(folder.dialogs->records.size(), 1u) << "only the start-up warning about COM2";

  // Mapping nothing removes the entry; the number then falls back to the system's devices.
  openWindow();
  SetCtrlVal(idSetting, kPortNo, 2);
  SetCtrlIndex(idSetting, kDevices, 0);
  FireCtrlEvent(idSetting, kUseDevice, EVENT_COMMIT);
  EXPECT_EQ(iniValue(folder.file("VelmoPorts.ini"), "Ports", "COM2"), "");
  EXPECT_EQ(iniValue(folder.file("VelmoPorts.ini"), "Ports", "COM9"), adapter.slavePath());
  // What COM2 falls back to depends on the machine running the test, so the expected text is
  // worked out for both outcomes, a device or none.
  const std::string fallback = ComPortDevicePath(2);
  EXPECT_EQ(textVal(idSetting, kDevicePath), fallback.empty() ? "(no device)" : devicePathText(2));
}

TEST_F(PortSettingsTest, TheDeviceTextsComeFromTheLanguageFile) {
  savePortState(2);
  start();
  openWindow();
  // Copied before the global path is overwritten below, as it is needed to put the path back.
  const std::string shown = langFilePath;
  folder.write("Ports.lng",
               "[MoreTexts]\nNoDevice = (\xE6\x97\xA0)\nDeviceNotFound = {path} (\xE6\x9C\xAA)\n");
  saveString(folder.file("Ports.lng").c_str(), langFilePath);
  // Fills the list again, since its labels were made with the texts of the earlier language file.
  // An empty list of devices still shows the entry for no device.
  fillDeviceList({});
  std::string label;
  GetLabelFromIndex(idSetting, kDevices, 0, label);
  EXPECT_EQ(label, "(\xE6\x97\xA0)");
  showDevicePath();
  EXPECT_EQ(textVal(idSetting, kDevicePath), folder.path + "/no-such-device (\xE6\x9C\xAA)");
  // Path and texts are global, so both are put back for the tests that follow. The checks above
  // are EXPECTs and do not leave the test before this point.
  saveString(shown.c_str(), langFilePath);
  resetMoreTexts();
}

// Pseudo-terminals refuse parity and 7 data bits, so the items are checked against the serial
// layer's own checks, which come before it looks for the device.
TEST_F(PortSettingsTest, EveryLineSettingTheWindowOffersIsAcceptedByTheSerialLayer) {
  savePortState(7);
  start();
  openWindow();
  // Both arrays have the same order, baud rate, data bits, parity and stop bits, so one index k
  // finds a control and its default.
  const int defaults[] = {9600, 8, NO_PARITY, 1};
  const int controls[] = {kBaudRate, kDataBits, kParity, kStopBits};
  for (int k = 0; k < 4; ++k) {
    int count = 0;
    GetNumListItems(idSetting, controls[k], count);
    // An empty list would make the loop below pass without checking anything.
    EXPECT_GE(count, 2);
    for (int i = 0; i < count; ++i) {
      // Starts from the defaults for every item, so a refusal can be put down to the one value
      // under test.
      int settings[4] = {defaults[0], defaults[1], defaults[2], defaults[3]};
      GetValueFromIndex(idSetting, controls[k], i, settings[k]);
      // The missing device is the wanted answer: the settings passed their check and only the
      // lookup failed. The call takes parity before data bits, hence the indexes 0, 2, 1, 3.
      EXPECT_EQ(OpenComConfig(7, "", settings[0], settings[2], settings[1], settings[3], 1024, 1024),
                RS232_ERR_NO_SUCH_DEVICE)
          << "control " << controls[k] << " value " << settings[k];
    }
  }
  // The check itself tells a value the layer refuses.
  EXPECT_EQ(OpenComConfig(7, "", 9600, NO_PARITY, 9, 1, 1024, 1024), RS232_ERR_BAD_SETTINGS);
}

}  // namespace
