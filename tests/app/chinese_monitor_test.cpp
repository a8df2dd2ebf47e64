// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor in Chinese against the logger simulator: once the logger is found, the main
// window keeps the language file's title and the pop-ups of the main window speak Chinese.

#include <gtest/gtest.h>

#include <filesystem>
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
#include "platform/ui/ui.h"

namespace {

std::string lngValue(const std::string& path, const char* section, const char* key) {
  IniText ini = Ini_New(1);
  Ini_ReadFromFile(ini, path);
  const char* text = nullptr;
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
    const std::string shipped = MakePathname(GetProjectDir(), "SimpChinese.lng");
    SetProjectDirOverride(folder.path);
    ASSERT_TRUE(FileExists(shipped)) << shipped;
    std::filesystem::copy_file(shipped, folder.file("SimpChinese.lng"));
    lng = folder.file("SimpChinese.lng");
    folder.write("local.ini",
                 "[General]\r\nLanguage File = SimpChinese.lng\r\nDate Format = Y-M-D\r\n"
                 "[TableProcess]\r\ndefaultHigh = 30\r\ndefaultLow = 10\r\n");
  }
  void TearDown() override {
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
  ASSERT_TRUE(tickUntil([] { return monitorLink.handshake().complete(); }, 100));

  const std::string title = lngValue(lng, "MainWindow", "MainTitle");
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
    folder.dialogs->records.clear();
    folder.dialogs->confirms = {0};
    FireCtrlEvent(idMonitor, p.control, EVENT_RIGHT_DOUBLE_CLICK);
    ASSERT_FALSE(folder.dialogs->records.empty()) << p.titleKey;
    EXPECT_EQ(folder.dialogs->records.front().title, lngValue(lng, "MoreTexts", p.titleKey));
    EXPECT_EQ(folder.dialogs->records.front().text, lngValue(lng, "MoreTexts", p.textKey));
  }
}

}  // namespace
