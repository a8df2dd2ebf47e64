// SPDX-License-Identifier: GPL-3.0-or-later
// Windows keep their place between runs: the place is saved beside the panel state, and a
// place on a screen that is gone comes back onto a screen that is there.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/ini/ini.h"
#include "platform/panel_fixture.h"
#include "platform/ui/panel_internals.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"

// Failures name the place, not its bytes.
void PrintTo(const ScreenRect& r, std::ostream* os) {
  *os << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

namespace {

// A window that overlaps a screen moves just far enough to lie whole on the screen holding most of
// it: at 1800 with width 800, 680 columns are on the second screen, so it shifts to 1920. One that
// overlaps no screen goes to the first in the list, not the nearest: from 3500 it lands at 1920 -
// 800 = 1120. The size changes only where it exceeds the screen, as 1500x1200 becomes 1280x1024.
TEST(PlaceOnScreens, AWindowComesBackWholeOntoAScreen) {
  const std::vector<ScreenRect> twoScreens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  const struct {
    const char* what;
    ScreenRect window;
    ScreenRect placed;
  } cases[] = {
      {"inside the first screen", {100, 50, 800, 600}, {100, 50, 800, 600}},
      {"inside the second screen", {2000, 100, 800, 600}, {2000, 100, 800, 600}},
      {"mostly on the second screen", {1800, 100, 800, 600}, {1920, 100, 800, 600}},
      {"on a third screen that is gone", {3500, 200, 800, 600}, {1120, 200, 800, 600}},
      {"above and left of every screen", {-900, -700, 400, 300}, {0, 0, 400, 300}},
      {"larger than the screen it is on", {2100, -20, 1500, 1200}, {1920, 0, 1280, 1024}},
      {"hanging off the bottom", {10, 900, 400, 300}, {10, 740, 400, 300}},
      {"far out near the end of int", {2147483000, 2147483000, 600, 500}, {1320, 540, 600, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In the far-out case the right edge is 2147483000 + 600 = 2147483600, just 47 below the
    // largest int, so sums made on the way have little room before they overflow.
    EXPECT_EQ(placeOnScreens(c.window, twoScreens), c.placed);
  }
  // Without screens (nothing to measure) the window stays where it was.
  EXPECT_EQ(placeOnScreens({-50, -50, 100, 100}, {}), (ScreenRect{-50, -50, 100, 100}));
}

// The offset is half the difference of the sizes, rounded toward zero, and the result is then
// brought onto a screen. For the first owner, left is 150 + (1100 - 360) / 2 = 520 and top is 90 +
// (757 - 300) / 2 = 318. A window larger than its owner gets a negative offset: 600 - 130 = 470.
// At the bottom-left, -30 and 700 are pulled back to 0 and 870 - 300 = 570.
TEST(CentreOver, AWindowOpensInFrontOfItsOwnerAndWholeOnAScreen) {
  const std::vector<ScreenRect> twoScreens = {{0, 0, 1400, 870}, {1400, 0, 1280, 1024}};
  const struct {
    const char* what;
    ScreenRect owner;
    ScreenRect placed;
  } cases[] = {
      {"owner in the middle", {150, 90, 1100, 757}, {520, 318, 360, 300}},
      {"owner at the bottom-left, partly off the screen", {-200, 600, 700, 500}, {0, 570, 360, 300}},
      {"owner smaller than the window", {600, 400, 100, 50}, {470, 275, 360, 300}},
      {"owner on the second screen", {1500, 100, 800, 600}, {1720, 250, 360, 300}},
      {"owner on a screen that is gone", {4000, 3000, 800, 600}, {1040, 570, 360, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The window passes only its size here; its corner at 0,0 does not show in the results.
    EXPECT_EQ(centreOver({0, 0, 360, 300}, c.owner, twoScreens), c.placed);
  }
}

class PanelPlace : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // A run that was cut short may have left a file under the same process number, and a place
    // found there would spoil the tests that expect none. Removing a file that does not exist is
    // no error.
    std::filesystem::remove(path);
  }
  void TearDown() override {
    PanelFixture::TearDown();
    std::filesystem::remove(path);
  }
  // Asks the panel itself, so a comparison sees the place the window really took, not the one
  // requested.
  static ScreenRect placeOf(int panel) {
    ScreenRect r;
    GetPanelAttribute(panel, ATTR_LEFT, r.left);
    GetPanelAttribute(panel, ATTR_TOP, r.top);
    GetPanelAttribute(panel, ATTR_WIDTH, r.width);
    GetPanelAttribute(panel, ATTR_HEIGHT, r.height);
    return r;
  }
  // The window may not accept every size, so a test that relies on the exact place checks it with
  // placeOf first.
  static void place(int panel, const ScreenRect& r) {
    SetPanelAttribute(panel, ATTR_WIDTH, r.width);
    SetPanelAttribute(panel, ATTR_HEIGHT, r.height);
    SetPanelAttribute(panel, ATTR_LEFT, r.left);
    SetPanelAttribute(panel, ATTR_TOP, r.top);
  }
  // One file per test process: ctest runs the tests of this fixture side by side.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("velmo-place-test-" + std::to_string(getpid()) + ".ini"))
          .string();
};

TEST_F(PanelPlace, APlaceIsRecalledBesideThePortSettings) {
  const int message = load(3);
  ASSERT_GT(message, 0);
  // The port settings already in the file stay readable.
  std::ofstream(path) << "[State 1]\nC3 = 4\n";
  // The file exists but has no section for this panel; that counts as a failure, reported by a
  // negative result.
  EXPECT_LT(RecallPanelPlace(message, path, 3), 0) << "no place saved yet";

  const ScreenRect wanted{40, 30, 420, 210};
  place(message, wanted);
  ASSERT_EQ(placeOf(message), wanted);
  ASSERT_EQ(SavePanelPlace(message, path, 3), 0);

  // A freshly loaded panel has not been given the place, so a match must come from the file.
  const int again = load(3);
  ASSERT_EQ(RecallPanelPlace(again, path, 3), 0);
  EXPECT_EQ(placeOf(again), wanted);
  const int ports = load(6);
  // Saving the place has to keep the other sections of the file: control 3 still gets its 4 from
  // the line C3 = 4.
  ASSERT_EQ(RecallPanelState(ports, path, 1), 0);
  int port = 0;
  GetCtrlVal(ports, 3, port);
  EXPECT_EQ(port, 4);
}

// The table window cannot shrink to the place's size: what it takes must still fit.
TEST_F(PanelPlace, APlaceOnAScreenThatIsGoneComesBackOnScreen) {
  std::ofstream(path) << "[Place 8]\nLeft = 9000\nTop = -3000\nWidth = 500\nHeight = 400\nMaximized = 0\n";
  const int table = load(8);
  // A place that had to be moved still counts as recalled, so the result is 0.
  ASSERT_EQ(RecallPanelPlace(table, path, 8), 0);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const ScreenRect r = placeOf(table);
  EXPECT_TRUE(screen.contains(QRect(r.left, r.top, r.width, r.height)))
      << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

// A zero width, a number that is not plain decimal and a missing height each make the whole
// section invalid. The valid values beside them must not be applied either, so the panel is
// compared with its place before the first attempt.
TEST_F(PanelPlace, APlaceThatIsNoPlaceIsIgnored) {
  const int table = load(8);
  const ScreenRect before = placeOf(table);
  for (const char* section : {"[Place 8]\nLeft = 10\nTop = 10\nWidth = 0\nHeight = 300\n",
                              "[Place 8]\nLeft = 0x10\nTop = 10\nWidth = 300\nHeight = 300\n",
                              "[Place 8]\nLeft = 10\nTop = 10\nWidth = 300\n"}) {
    SCOPED_TRACE(section);
    // The unnamed stream truncates the file and closes it at the end of the statement, so the
    // recall reads just this section, fully written.
    std::ofstream(path) << section;
    EXPECT_LT(RecallPanelPlace(table, path, 8), 0);
    EXPECT_EQ(placeOf(table), before);
  }
}

TEST_F(PanelPlace, AWindowNeverShownKeepsThePlaceOnFile) {
  std::ofstream(path) << "[Place 3]\nLeft = 60\nTop = 70\nWidth = 500\nHeight = 400\nMaximized = 0\n";
  const int unseen = load(3);
  // This panel was neither placed nor displayed, so it has no place worth keeping. The save
  // reports success yet leaves the section alone; otherwise the size and position from loading
  // would replace 60,70 500x400.
  ASSERT_EQ(SavePanelPlace(unseen, path, 3), 0);
  const int message = load(3);
  ASSERT_EQ(RecallPanelPlace(message, path, 3), 0);
  EXPECT_EQ(placeOf(message), (ScreenRect{60, 70, 500, 400}));
}

TEST_F(PanelPlace, AMaximisedWindowComesBackMaximisedOverItsNormalPlace) {
  const int message = load(3);
  const ScreenRect normal{40, 30, 420, 210};
  place(message, normal);
  DisplayPanel(message);
  QWidget* w = uiimpl::findPanel(message)->widget;
  w->showMaximized();
  // The window state changes through events, so they must run before the state is checked and
  // saved.
  QApplication::processEvents();
  ASSERT_TRUE(w->isMaximized());
  ASSERT_EQ(SavePanelPlace(message, path, 3), 0);

  // Reading the file directly shows what was saved; a recall alone could hide an error made the
  // same way in both directions.
  IniText ini = Ini_New(1);
  ASSERT_EQ(Ini_ReadFromFile(ini, path), 0);
  int maximized = 0, width = 0;
  Ini_GetInt(ini, "Place 3", "Maximized", &maximized);
  Ini_GetInt(ini, "Place 3", "Width", &width);
  Ini_Dispose(ini);
  EXPECT_EQ(maximized, 1);
  EXPECT_EQ(width, normal.width) << "the place it goes back to";

  const int again = load(3);
  ASSERT_EQ(RecallPanelPlace(again, path, 3), 0);
  QWidget* restored = uiimpl::findPanel(again)->widget;
  EXPECT_TRUE(restored->windowState() & Qt::WindowMaximized);
  // Leaving the maximised state reveals the normal place that was restored underneath it.
  restored->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(placeOf(again), normal);
}

// A window opened for another one (the port settings over the main window) shows up centred
// over it, frame included, at the size it shows with, and whole on the screen.
TEST_F(PanelPlace, AWindowOpensCentredOverItsOwnerAndWholeOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int owner = load(3);
  ASSERT_GT(owner, 0);
  const struct {
    const char* what;
    ScreenRect owner;
  } cases[] = {
      {"owner in the middle", {screen.x() + 100, screen.y() + 80, 560, 420}},
      {"owner hanging off the bottom-left", {screen.x() - 300, screen.bottom() - 150, 500, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(owner, c.owner);
    DisplayPanel(owner);
    const int ports = load(6);  // never shown: it has not taken its size yet
    // The placing comes before the display, so it must already reckon with the size and frame the
    // window will have once shown.
    ASSERT_EQ(PlacePanelOver(ports, owner), 0);
    DisplayPanel(ports);
    QApplication::processEvents();

    ScreenRect frame, over;
    ASSERT_EQ(GetPanelFrame(ports, frame), 0);
    ASSERT_EQ(GetPanelFrame(owner, over), 0);
    // The expected place is computed from the measured frames, because their sizes depend on the
    // platform's decorations. A frame that is already centred comes out of centreOver unchanged.
    EXPECT_EQ(frame, centreOver(frame, over, ScreenAreas()));
    EXPECT_TRUE(screen.contains(QRect(frame.left, frame.top, frame.width, frame.height)))
        << frame.left << "," << frame.top << " " << frame.width << "x" << frame.height;
    // Being pushed back onto the screen must not separate the window from its owner; part of the
    // second owner is still visible at the bottom-left.
    EXPECT_TRUE(QRect(over.left, over.top, over.width, over.height)
                    .intersects(QRect(frame.left, frame.top, frame.width, frame.height)));
  }
  // Without an owner: the middle of the screen.
  const int alone = load(6);
  // Owner 0 stands for no owner.
  ASSERT_EQ(PlacePanelOver(alone, 0), 0);
  ScreenRect frame;
  GetPanelFrame(alone, frame);
  // The distance is taken from the screen's own origin, since the available area need not start at
  // 0.
  EXPECT_EQ(frame.left - screen.x(), (screen.width() - frame.width) / 2);
  EXPECT_EQ(frame.top - screen.y(), (screen.height() - frame.height) / 2);
}

}  // namespace
