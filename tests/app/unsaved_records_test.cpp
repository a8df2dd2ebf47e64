// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved downloaded records are never dropped unasked: Exit, the close box, the reset on the
// status line, Start and loading a file first offer Save / Discard / Cancel.

#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "i18n/local_strings.h"
#include "model/file_name.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"

namespace {

enum class Path { Exit, CloseBox, Reset, Start, Load, ChartTitle };

const char* pathName(Path p) {
  switch (p) {
    case Path::Exit: return "exit";
    case Path::CloseBox: return "close box";
    case Path::Reset: return "reset";
    case Path::Start: return "start";
    case Path::Load: return "load";
    case Path::ChartTitle: return "chart title";
  }
  return "";
}

constexpr const char* kLoadedFile =
    "   #1\r\nDate: 2026-12-14\r\nID= L1\r\nSample_Rate= 00:01:00\r\nTotal_Records= 3\r\nUnit: C\r\n"
    "    1  2026-12-14 09:00:00  20.0\r\n    2  2026-12-14 09:01:00  20.5\r\n"
    "    3  2026-12-14 09:02:00  21.0\r\n";

class UnsavedRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    ResetQuitRequest();
    ASSERT_EQ(startMonitor(), 0);
    folder.write("logged.txt", kLoadedFile);
  }
  void TearDown() override {
    shutDownMonitor();
    ProcessSystemEvents();
  }

  // Two downloaded records; `unsaved` marks them as not saved yet.
  void holdRecords(bool unsaved) {
    ResetQuitRequest();
    loggedData.loggedLength = 2;
    loggedData.rtcPtr[0] = 0;
    loggedData.rtcPtr[1] = 60;
    loggedData.vTemPtr[0] = 21.5;
    loggedData.vTemPtr[1] = 22.0;
    linkState = LinkState{};
    monitorLink.reset();
    linkState.gFlag = unsaved ? kFlagUnsaved : 0;
    fileName.clear();
    folder.remove("kept.txt");
    *folder.dialogs = ScriptedDialogs{};
  }

  void take(Path p) {
    switch (p) {
      case Path::Exit: FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT); break;
      case Path::CloseBox: FirePanelEvent(idMonitor, EVENT_CLOSE); break;
      case Path::Reset: FireCtrlEvent(idMonitor, mainctl::kStatusLine, EVENT_RIGHT_DOUBLE_CLICK); break;
      case Path::Start: FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT); break;
      case Path::Load: FireCtrlEvent(idMonitor, mainctl::kRetrieveFile, EVENT_COMMIT); break;
      case Path::ChartTitle: FireCtrlEvent(idMonitor, mainctl::kChartTitle, EVENT_LEFT_CLICK); break;
    }
  }

  // Whether the path did its work: quit, the store cleared for a download, the file loaded.
  bool wentOn(Path p) const {
    switch (p) {
      case Path::Start:
        return monitorLink.downloadPhase() == DownloadPhase::starting && loggedData.loggedLength == 0;
      case Path::Load: return fileName == folder.file("logged.txt") && loggedData.loggedLength == 3;
      case Path::ChartTitle: return loggedData.loggedLength == 0;
      default: return QuitRequested();
    }
  }

  // The pop-ups in order: C the question, F a file dialog, Y a yes/no question, M a message.
  std::string popups() const {
    std::string kinds;
    for (const auto& r : folder.dialogs->records) {
      switch (r.kind) {
        case ScriptedDialogs::Kind::Choice: kinds += 'C'; break;
        case ScriptedDialogs::Kind::FileSelect: kinds += 'F'; break;
        case ScriptedDialogs::Kind::Confirm: kinds += 'Y'; break;
        case ScriptedDialogs::Kind::Message: kinds += 'M'; break;
        default: kinds += '?';
      }
    }
    return kinds;
  }

  ProgramFolder folder;
};

TEST_F(UnsavedRecords, EveryPathThatDropsRecordsAsksFirst) {
  constexpr int kSave = 1, kDiscard = 2, kCancel = 3, kNone = 0;
  struct Case {
    Path path;
    bool unsaved;
    int answer;        // to the question
    bool saveChosen;   // the save dialog names a file (else it is cancelled)
    const char* seen;  // the pop-ups, in order
    bool goesOn;
    bool savedFile;
  } cases[] = {
      // The close box and the reset keep their own question, after this one.
      {Path::Exit, true, kCancel, false, "C", false, false},
      {Path::Exit, true, kDiscard, false, "C", true, false},
      {Path::Exit, true, kSave, true, "CF", true, true},
      {Path::Exit, true, kSave, false, "CF", false, false},
      {Path::Exit, false, kNone, false, "", true, false},
      {Path::CloseBox, true, kCancel, false, "C", false, false},
      {Path::CloseBox, true, kDiscard, false, "CY", true, false},
      {Path::CloseBox, true, kSave, true, "CFY", true, true},
      {Path::CloseBox, true, kSave, false, "CF", false, false},
      {Path::CloseBox, false, kNone, false, "Y", true, false},
      {Path::Reset, true, kCancel, false, "C", false, false},
      {Path::Reset, true, kDiscard, false, "CY", true, false},
      {Path::Reset, true, kSave, true, "CFY", true, true},
      {Path::Reset, false, kNone, false, "Y", true, false},
      // Start's own confirmation only comes for records that are saved: the question covers it.
      {Path::Start, true, kCancel, false, "C", false, false},
      {Path::Start, true, kDiscard, false, "C", true, false},
      {Path::Start, true, kSave, true, "CF", true, true},
      {Path::Start, true, kSave, false, "CF", false, false},
      {Path::Start, false, kNone, false, "Y", true, false},
      // Loading asks before its open dialog.
      {Path::Load, true, kCancel, false, "C", false, false},
      {Path::Load, true, kDiscard, false, "CF", true, false},
      {Path::Load, true, kSave, true, "CFF", true, true},
      {Path::Load, true, kSave, false, "CF", false, false},
      {Path::Load, false, kNone, false, "F", true, false},
      // A click on the chart's title clears the records as Start does.
      {Path::ChartTitle, true, kCancel, false, "C", false, false},
      {Path::ChartTitle, true, kDiscard, false, "C", true, false},
      {Path::ChartTitle, true, kSave, true, "CF", true, true},
      {Path::ChartTitle, false, kNone, false, "Y", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(pathName(c.path)) + (c.unsaved ? " unsaved, answer " : " saved, answer ") +
                 std::to_string(c.answer) + (c.saveChosen ? " to a file" : ""));
    holdRecords(c.unsaved);
    if (c.answer != kNone) folder.dialogs->answerChoice(c.answer);
    if (c.answer == kSave) folder.dialogs->answerFile(c.saveChosen ? folder.file("kept.txt") : "");
    if (c.path == Path::Load) folder.dialogs->answerFile(folder.file("logged.txt"));
    // Yes to clearing saved records; no, keep the port settings, when quitting.
    folder.dialogs->answerConfirm(c.path == Path::Start || c.path == Path::ChartTitle ? 1 : 0);
    take(c.path);

    EXPECT_EQ(popups(), c.seen);
    EXPECT_EQ(wentOn(c.path), c.goesOn);
    EXPECT_EQ(folder.has("kept.txt"), c.savedFile);
    if (c.unsaved && !c.goesOn) {
      // Nothing happened: the records are still held and still marked unsaved.
      EXPECT_EQ(loggedData.loggedLength, 2);
      EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
    }
    if (c.savedFile) {
      EXPECT_FALSE(linkState.gFlag & kFlagUnsaved);
    }
    if (!folder.dialogs->choiceButtons.empty()) {
      EXPECT_EQ(folder.dialogs->records[0].title, std::string(warn9));
      // Records the archive does not hold are lost without a file.
      EXPECT_EQ(folder.dialogs->records[0].text,
                "Downloaded records are not saved yet and will be lost. Save them first?");
      EXPECT_EQ(folder.dialogs->choiceButtons[0].size(), 3u);
      EXPECT_EQ(folder.dialogs->choiceButtons[0][0], std::string(wSaveFile));
      EXPECT_EQ(folder.dialogs->choiceButtons[0][2], std::string(cmdCancel));
    }
  }
}

TEST_F(UnsavedRecords, ALoadedFileCountsAsSaved) {
  holdRecords(true);
  folder.dialogs->answerChoice(2);
  folder.dialogs->answerFile(folder.file("logged.txt"));
  take(Path::Load);
  ASSERT_TRUE(wentOn(Path::Load));
  EXPECT_FALSE(linkState.gFlag & kFlagUnsaved) << "the records shown are those of the file";
  folder.dialogs->records.clear();
  take(Path::Exit);
  EXPECT_EQ(popups(), "");
  EXPECT_TRUE(QuitRequested());
}

}  // namespace
