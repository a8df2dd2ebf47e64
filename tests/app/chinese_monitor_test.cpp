// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor in Chinese against the logger simulator: once the logger is found, the main
// window keeps the language file's title and the pop-ups of the main window speak Chinese.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/startup.h"
#include "link/simulated_link_fixture.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ini/ini.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/help_window.h"
#include "platform/ui/ui.h"

namespace {

// Starts the monitor on a copy of the shipped Chinese language file and compares what windows and
// dialogs show with the texts in that file. The expected texts are read here through the ini
// reader, so they follow the file when its wording changes. The fixture prepares a folder with the
// language file and the settings, and each test then starts the simulator, maps the port and
// starts the monitor, in that order. A key that is not found yields an empty string.
std::string lngValue(const std::string& path, const char* section, const char* key) {
  IniText ini = Ini_New(1);
  Ini_ReadFromFile(ini, path);
  const char* text = nullptr;
  // The text is copied into a string before the ini is disposed of, so the result does not depend
  // on it.
  std::string value = Ini_GetPointerToRawString(ini, section, key, &text) == 1 ? text : "";
  Ini_Dispose(ini);
  return value;
}

class ChineseMonitor : public SimulatedLinkTest {
 protected:
  void SetUp() override {
    resetProgramState();
    ResetQuitRequest();
    SetProjectDirOverride("");
    // The path to the shipped file has to be built before the project directory is moved to the
    // test's folder. From then on the monitor finds its files in that folder, and the tests can
    // add or leave out files there.
    const std::string shipped = MakePathname(GetProjectDir(), "SimpChinese.lng");
    SetProjectDirOverride(folder.path);
    ASSERT_TRUE(FileExists(shipped)) << shipped;
    std::filesystem::copy_file(shipped, folder.file("SimpChinese.lng"));
    lng = folder.file("SimpChinese.lng");
    // Must be written before startMonitor, since this is the file that names the language file to
    // load.
    folder.write("local.ini",
                 "[General]\r\nLanguage File = SimpChinese.lng\r\nDate Format = Y-M-D\r\n"
                 "[TableProcess]\r\ndefaultHigh = 30\r\ndefaultLow = 10\r\n");
  }
  void TearDown() override {
    // The monitor goes first and the simulator last, so that the port does not vanish under a
    // monitor that is still running.
    shutDownMonitor();
    ProcessSystemEvents();
    sim.stop();
  }

  std::string lng;
};

TEST_F(ChineseMonitor, TitleAndPopUpsStayChineseOnceTheLoggerIsFound) {
  if (!LoggerSimProcess::available()) GTEST_SKIP() << "velmo-logger-sim is not built";
  const std::string link = folder.file("logger");
  ASSERT_TRUE(sim.start(link, {"--id", "ROOM7"}, folder.file("sim.log")));
  folder.mapPorts({{1, link}});
  ASSERT_EQ(startMonitor(), 0);
  // The title is only looked at after the handshake, because the point is that finding the logger
  // does not replace it.
  ASSERT_TRUE(tickUntil([] { return monitorLink.handshake().complete(); }, 100));

  const std::string title = lngValue(lng, "MainWindow", "MainTitle");
  // Without this, a missing key and an empty window title would compare equal and the test would
  // pass.
  ASSERT_FALSE(title.empty());
  std::string shown;
  EXPECT_EQ(GetPanelAttribute(idMonitor, ATTR_TITLE, shown), 0);
  EXPECT_EQ(shown, title);

  struct PopUp {
    int control;
    const char* titleKey;
    const char* textKey;
  } popUps[] = {
      {mainctl::kLogo, "VersionTitle", "VersionText"},
      {mainctl::kStatusLine, "ResetTitle", "ResetQuestion"},
  };
  for (const PopUp& p : popUps) {
    // Emptied for each pop-up, so that the front record is the one this double click brought up.
    folder.dialogs->records.clear();
    folder.dialogs->confirms = {0};
    FireCtrlEvent(idMonitor, p.control, EVENT_RIGHT_DOUBLE_CLICK);
    ASSERT_FALSE(folder.dialogs->records.empty()) << p.titleKey;
    EXPECT_EQ(folder.dialogs->records.front().title, lngValue(lng, "MoreTexts", p.titleKey));
    EXPECT_EQ(folder.dialogs->records.front().text, lngValue(lng, "MoreTexts", p.textKey));
  }
}

// Help opens the guide the language file names: the Chinese one, whose contents lead to its
// chapters; without it the user is told, in Chinese, which file is missing.
TEST_F(ChineseMonitor, HelpOpensTheGuideTheLanguageFileNames) {
  if (!LoggerSimProcess::available()) GTEST_SKIP() << "velmo-logger-sim is not built";
  // The name comes from the language file and is then pinned, so the rest of the test is known to
  // be about the Chinese guide.
  const std::string guideName = lngValue(lng, "MoreTexts", "UserGuide");
  ASSERT_EQ(guideName, "DataLogger_SimpChinese.html");
  SetProjectDirOverride("");
  const std::string shipped = MakePathname(GetProjectDir(), guideName);
  SetProjectDirOverride(folder.path);
  const std::string link = folder.file("logger");
  ASSERT_TRUE(sim.start(link, {"--id", "ROOM7"}, folder.file("sim.log")));
  folder.mapPorts({{1, link}});
  ASSERT_EQ(startMonitor(), 0);
  folder.dialogs->records.clear();

  const std::string guide = folder.file(guideName);
  // The guide has not been copied into the folder yet, so this first press has to end in the
  // message and not in a window.
  FireCtrlEvent(idMonitor, mainctl::kHelp, EVENT_COMMIT);
  EXPECT_FALSE(HelpWindowVisible());
  std::string missing = lngValue(lng, "MoreTexts", "HelpMissing");
  // The 6 is the length of the placeholder "{file}". The full path takes its place, as it does in
  // the message the user sees.
  missing.replace(missing.find("{file}"), 6, guide);
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{missing});
  folder.dialogs->records.clear();

  // With the guide in place the same button has to open the window; nothing else has changed since
  // the first press.
  std::filesystem::copy_file(shipped, guide);
  FireCtrlEvent(idMonitor, mainctl::kHelp, EVENT_COMMIT);
  EXPECT_TRUE(HelpWindowVisible());
  EXPECT_EQ(HelpWindowTitle(), lngValue(lng, "MoreTexts", "HelpTitle"));
  // A search from the back limited to position 0 only succeeds when the text begins with this
  // heading.
  EXPECT_EQ(HelpWindowText().rfind("Velmo \u8bb0\u5f55\u4eea\u76d1\u63a7\u8f6f\u4ef6\n", 0), 0u)
      << HelpWindowText().substr(0, 80);
  EXPECT_NE(HelpWindowText().find("1. \u8fde\u63a5\u8bb0\u5f55\u4eea"), std::string::npos);
  std::ifstream in(guide);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int links = 0;
  for (std::size_t at = html.find("href=\"#"); at != std::string::npos; at = html.find("href=\"#", at + 1)) {
    // The searched text is 7 characters long, so this is the start of the target, which runs to
    // the next quote. A link to "#a" gives "a", and a level-two heading with that id must exist in
    // the guide.
    const std::size_t from = at + 7;
    const std::string target = html.substr(from, html.find('"', from) - from);
    EXPECT_NE(html.find("<h2 id=\"" + target + "\">"), std::string::npos) << target;
    ++links;
  }
  // The loop above passes when it finds no links at all, so the number of them is checked as well.
  EXPECT_GE(links, 16) << "the contents lists every chapter";
  EXPECT_TRUE(folder.dialogs->records.empty());
  DiscardHelpWindow();
}

}  // namespace
