// SPDX-License-Identifier: GPL-3.0-or-later
// An installed program: resources in one folder it may not write to, the user's files in
// the user's configuration folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "config/settings_file.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/port_settings_panel.h"
#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"

namespace fs = std::filesystem;

namespace {

// Names only, sorted by the set, so two results are equal when the folder holds the same entries.
// Subfolders count by name without being entered, and changed contents go unnoticed. A missing
// folder throws.
std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class InstalledFoldersTest : public ::testing::Test {
 protected:
  // Only the path is set here. Neither the "-config" folder nor "velmo" below it is created, so
  // the first-start test can show that the program makes them itself.
  void SetUp() override {
    resetProgramState();
    ResetQuitRequest();
    userDir = folder.path + "-config/velmo";
    SetUserFileDirOverride(userDir);
  }
  // The monitor is shut down and pending events are handled while the override still holds, so a
  // late write would still go to userDir. The error code keeps remove_all from throwing.
  void TearDown() override {
    shutDownMonitor();
    ProcessSystemEvents();
    SetUserFileDirOverride("");
    std::error_code ignored;
    fs::remove_all(folder.path + "-config", ignored);
  }
  std::string user(const std::string& name) const { return userDir + "/" + name; }

  ProgramFolder folder;  // the shipped resources
  std::string userDir;
};

}  // namespace

TEST_F(InstalledFoldersTest, UsersFilesAreReadAndWrittenInTheConfigurationFolderOnly) {
  PseudoTerminal logger;
  ASSERT_TRUE(logger.ok());
  folder.mapPorts({{2, logger.slavePath()}});
  // Taken before start-up and compared at the very end, so a file added or removed in between
  // shows up.
  const std::set<std::string> shipped = filesIn(folder.path);

  // The user's saved port and the user's own regional settings.
  fs::create_directories(userDir);
  const int panel = LoadPanel(0, kPanelFile, kResSetting);
  ASSERT_GT(panel, 0);
  SetCtrlVal(panel, settingctl::kPortNo, 2);
  ASSERT_EQ(SavePanelState(panel, user("Velmo.ini"), 1), 0);
  DiscardPanel(panel);
  std::string regional;
  ASSERT_TRUE(ReadWholeFile(folder.file("local.ini"), regional));
  const auto unit = regional.find("Default Unit = METRIC");
  ASSERT_NE(unit, std::string::npos);
  // 21 is the length of "Default Unit = METRIC". The new text is one character longer, and the
  // rest of the file moves along.
  regional.replace(unit, 21, "Default Unit = ENGLISH");
  ASSERT_TRUE(ReplaceFileWhole(user("local.ini"), regional));

  ASSERT_EQ(startMonitor(), 0);
  EXPECT_EQ(linkState.portNo, 2) << "the saved port comes from the user's Velmo.ini";
  EXPECT_TRUE(ComIsOpen(2));
  for (const auto& shown : folder.dialogs->records)
    ADD_FAILURE() << "no port search, no missing-file error expected: " << shown.title << ": " << shown.text;
  EXPECT_EQ(loggerParams.lpUnit, 'F') << "the user's local.ini wins over the shipped one";

  SaveLogSetting2File();
  EXPECT_TRUE(fs::is_regular_file(user("VelmoSetting.ini")));

  idSetting = LoadPanel(0, kPanelFile, kResSetting);
  SetCtrlVal(idSetting, settingctl::kPortNo, 5);
  // With the file from the set-up gone, its presence after Exit proves that Exit wrote it. Exit
  // saves the port settings only while their window is loaded in idSetting.
  fs::remove(user("Velmo.ini"));
  FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT);
  EXPECT_TRUE(QuitRequested());
  EXPECT_TRUE(fs::is_regular_file(user("Velmo.ini")));
  DiscardPanel(idSetting);
  idSetting = 0;

  EXPECT_EQ(filesIn(folder.path), shipped) << "nothing is written among the resources";
}

TEST_F(InstalledFoldersTest, FirstStartCreatesTheConfigurationFolderAndForgettingEmptiesIt) {
  ASSERT_EQ(startMonitor(), 0);
  // The port search at start-up saves its result: the first write makes the folder.
  EXPECT_TRUE(fs::is_regular_file(user("Velmo.ini")));
  EXPECT_FALSE(folder.has("Velmo.ini"));

  // The answer has to be queued before the close event, because the question is asked while that
  // event is handled.
  folder.dialogs->answerConfirm(1);
  FirePanelEvent(idMonitor, EVENT_CLOSE);
  EXPECT_TRUE(QuitRequested());
  EXPECT_FALSE(fs::exists(user("Velmo.ini"))) << "the next start searches again";
}
