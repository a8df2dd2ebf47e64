// SPDX-License-Identifier: GPL-3.0-or-later
// New logging settings clear the logger's memory: with downloaded records unsaved, Save in
// the settings window's question runs the program's own save before anything is sent.

#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"

namespace {

class UnsavedBeforeSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    ResetQuitRequest();
    ASSERT_EQ(startMonitor(), 0);
    folder.dialogs->records.clear();
    loggedData.loggedLength = 2;
    loggedData.rtcPtr[0] = 0;
    loggedData.rtcPtr[1] = 60;
    loggedData.vTemPtr[0] = 21.5;
    loggedData.vTemPtr[1] = 22.0;
    linkState.gFlag = kFlagUnsaved;
    FireCtrlEvent(idMonitor, mainctl::kSetLogger, EVENT_COMMIT);  // the settings window opens
    ASSERT_TRUE(folder.dialogs->records.empty());
  }
  void TearDown() override {
    shutDownMonitor();
    ProcessSystemEvents();
  }
  ProgramFolder folder;
};

TEST_F(UnsavedBeforeSettings, SaveGoesThroughTheFileDialogAndThenTheSettingsAreSent) {
  folder.dialogs->answerChoice(1);
  folder.dialogs->answerFile(folder.file("kept.txt"));
  FireCtrlEvent(idSetLogger, setloggerctl::kLogOk, EVENT_COMMIT);
  // The question, the save's file dialog, and no pop-up after the save.
  ASSERT_EQ(folder.dialogs->records.size(), 2u);
  EXPECT_EQ(folder.dialogs->records[0].kind, ScriptedDialogs::Kind::Choice);
  EXPECT_EQ(folder.dialogs->records[1].kind, ScriptedDialogs::Kind::FileSelect);
  EXPECT_TRUE(folder.has("kept.txt"));
  EXPECT_FALSE(linkState.gFlag & kFlagUnsaved);
  EXPECT_TRUE(monitorLink.requested(LinkRequest::setSettings));
}

TEST_F(UnsavedBeforeSettings, ASaveTheUserCancelsSendsNothing) {
  folder.dialogs->answerChoice(1);
  folder.dialogs->answerFile("");
  FireCtrlEvent(idSetLogger, setloggerctl::kLogOk, EVENT_COMMIT);
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  EXPECT_FALSE(monitorLink.requested(LinkRequest::setSettings));
  EXPECT_FALSE(folder.has("VelmoSetting.ini"));
}

}  // namespace
