// SPDX-License-Identifier: GPL-3.0-or-later
// Windows open where the user left them: their places are kept in the panel state file when
// the program quits, and a place that is off every screen now comes back on screen.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/startup.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"
#include "support/program_folder.h"

namespace {

// Drives the monitor through a quit and a second start within one test and compares where its
// panels stand before and after. The fixture starts the program, a test moves panels and quits by
// one of the program's own routes, and restart() then shuts it down and starts it again. The two
// runs share the fixture's folder, where Velmo.ini lies, so a place can carry over. Places must be
// read while the program runs, between start() and stop().
ScreenRect placeOf(int panel) {
  ScreenRect r;
  GetPanelAttribute(panel, ATTR_LEFT, r.left);
  GetPanelAttribute(panel, ATTR_TOP, r.top);
  GetPanelAttribute(panel, ATTR_WIDTH, r.width);
  GetPanelAttribute(panel, ATTR_HEIGHT, r.height);
  return r;
}

void place(int panel, const ScreenRect& r) {
  SetPanelAttribute(panel, ATTR_WIDTH, r.width);
  SetPanelAttribute(panel, ATTR_HEIGHT, r.height);
  SetPanelAttribute(panel, ATTR_LEFT, r.left);
  SetPanelAttribute(panel, ATTR_TOP, r.top);
}

// A file that cannot be read gives false, the same as a missing section.
bool iniHasSection(const std::string& path, const std::string& section) {
  IniText ini = Ini_New(1);
  const bool has = Ini_ReadFromFile(ini, path) == 0 && Ini_SectionExists(ini, section);
  Ini_Dispose(ini);
  return has;
}

class WindowPlaces : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { stop(); }
  void start() {
    resetProgramState();
    ResetQuitRequest();
    ASSERT_EQ(startMonitor(), 0);
  }
  void stop() {
    shutDownMonitor();
    ProcessSystemEvents();
  }
  // The shutdown has to come first, because start() resets the program state and opens the panels
  // anew.
  void restart() {
    stop();
    start();
  }
  // The windows that fit the test screen whole, at places of their own.
  std::map<int*, ScreenRect> placeSmallWindows() {
    // Keyed by the address of each handle variable, not its value: a restart may assign new
    // handles, and *handle then reads the current one.
    const std::map<int*, ScreenRect> places = {{&idTable, {12, 20, 770, 490}},
                                               {&idStatistic, {30, 40, 710, 640}},
                                               {&idSetLogger, {50, 60, 650, 430}}};
    for (const auto& [handle, r] : places) place(*handle, r);
    return places;
  }
  ProgramFolder folder;
};

TEST_F(WindowPlaces, ExitKeepsThePlacesForTheNextRun) {
  const auto places = placeSmallWindows();
  place(idMonitor, {5000, 4000, 1000, 700});  // on a monitor that will be gone
  FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT);
  ASSERT_TRUE(QuitRequested());
  restart();
  for (const auto& [handle, r] : places) EXPECT_EQ(placeOf(*handle), r) << *handle;
  // The main window is back on the screen, whole where it fits.
  const ScreenRect screen = ScreenAreas().at(0);
  const ScreenRect main = placeOf(idMonitor);
  // A window that fits ends flush with the right edge: 1000 wide on a screen 1280 wide from 0
  // gives max(0, 280) = 280. On an 800 wide screen, max(0, -200) = 0 keeps its left edge visible.
  EXPECT_EQ(main.left, std::max(screen.left, screen.left + screen.width - main.width));
  EXPECT_EQ(main.top, std::max(screen.top, screen.top + screen.height - main.height));
}

TEST_F(WindowPlaces, KeepingThePortSettingsAtTheCloseBoxKeepsThePlacesToo) {
  const auto places = placeSmallWindows();
  folder.dialogs->answerConfirm(0);
  FirePanelEvent(idMonitor, EVENT_CLOSE);
  ASSERT_TRUE(QuitRequested());
  EXPECT_TRUE(iniHasSection(folder.file("Velmo.ini"), "State 1")) << "the port settings are kept beside them";
  restart();
  for (const auto& [handle, r] : places) EXPECT_EQ(placeOf(*handle), r) << *handle;
}

TEST_F(WindowPlaces, AResetForgetsThePlaces) {
  // Read before anything is moved, as the places a fresh start must return to.
  std::map<int*, ScreenRect> defaults;
  for (int* handle : {&idMonitor, &idTable, &idStatistic, &idSetLogger, &idMonitors})
    defaults[handle] = placeOf(*handle);
  placeSmallWindows();
  folder.dialogs->answerConfirm(1);
  FireCtrlEvent(idMonitor, mainctl::kStatusLine, EVENT_RIGHT_DOUBLE_CLICK);
  ASSERT_TRUE(QuitRequested());
  restart();
  for (const auto& [handle, r] : defaults) EXPECT_EQ(placeOf(*handle), r) << *handle;
}

TEST_F(WindowPlaces, AFileOfPortSettingsAloneStillStarts) {
  const ScreenRect tableDefault = placeOf(idTable);
  // Stopped before the file is written, so that the shutdown cannot touch it and the next start
  // reads exactly this text, which has no window places.
  stop();
  folder.write("Velmo.ini", "[State 1]\r\nC3 = 4\r\nC4 = 19200\r\n");
  start();
  EXPECT_EQ(linkState.portNo, 4);
  EXPECT_EQ(linkState.baudRate, 19200);
  EXPECT_EQ(placeOf(idTable), tableDefault);
}

}  // namespace
