// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading a large data file show their progress on the bar beside the status line,
// painted at once but sparingly, and hide it when done; small files leave the bar alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "core/datetime.h"
#include "files/data_files.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/program_state.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "platform/paths/paths.h"
#include "platform/ui/ui.h"
#include "support/program_folder.h"
#include "support/progress_bar_probe.h"
#include "views/views_state.h"

namespace {

ProgressBarState bar() { return progressBarState(); }

// Puts the bar back to an idle state that no file task leaves behind.
void resetBar() {
  SetCtrlAttribute(idMonitor, mainctl::kProgress, ATTR_MAX_VALUE, 7);
  SetCtrlVal(idMonitor, mainctl::kProgress, 3);
  SetCtrlAttribute(idMonitor, mainctl::kProgress, ATTR_PROGRESS_TEXT, "idle");
}

class FileProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    loggedData.ldPtr = obtainRecordStore();
    registerDataFileCallbacks();
    idMonitor = LoadPanel(0, kPanelFile, kResMonitor);
    scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
    // The bar is painted at once while the window shows: on the (offscreen) screen from the
    // next pass of the event loop on.
    DisplayPanel(idMonitor);
    ProcessSystemEvents();
  }
  void TearDown() override {
    DiscardPanel(idMonitor);
    DiscardMenuBar(scalMenuHandle);
    idMonitor = scalMenuHandle = 0;
    resetLocalStrings();
  }

  // `count` records of a one-channel logger a minute apart.
  static void fill(int count) {
    currDeviceId = 5;
    ValPtrInit(5);
    clearLoggedData();
    const std::uint32_t start = static_cast<std::uint32_t>((bRtc2Days(2024, 1, 31) - 1) * 86400);
    for (int i = 0; i < count; ++i) {
      loggedData.rtcPtr[i] = start + 60u * static_cast<unsigned>(i);
      loggedData.vTemPtr[i] = 20.0 + (i % 50) * 0.1;
    }
    loggedData.loggedLength = count;
    replyFields.eSampleRate = 60;
    replyFields.eLength = count;
  }

  ProgramFolder folder;
};

// Paints of the bar while `task` runs, and whether they were few enough: one when the bar
// appears, then at most one every kProgressPaintMs of the task's wall time (and one to spare).
template <class Task>
::testing::AssertionResult paintedSparingly(Task task, int& paints) {
  const int before = bar().paints;
  const auto start = std::chrono::steady_clock::now();
  const bool done = task();
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  paints = bar().paints - before;
  if (!done) return ::testing::AssertionFailure() << "the task failed";
  const long long allowed = 2 + ms / kProgressPaintMs;
  if (paints > allowed)
    return ::testing::AssertionFailure() << paints << " paints in " << ms << " ms, at most " << allowed;
  return ::testing::AssertionSuccess();
}

TEST_F(FileProgressTest, LargeFilesShowTheirProgressAndHideItWhenDone) {
  const struct {
    int records;
    bool shown;
  } cases[] = {{kMaxRecords, true}, {kLargeFileRecords, true}, {kLargeFileRecords - 1, false}, {10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    const std::string path = folder.file("records" + std::to_string(c.records) + ".txt");
    const std::string done = std::to_string(c.records) + " of " + std::to_string(c.records) + " records";
    int paints = -1;

    fill(c.records);
    resetBar();
    EXPECT_TRUE(paintedSparingly([&] { return writeDataFile(path); }, paints));
    // The window shows: a bar that appears is on the screen at once, though the save does not
    // return to the event loop.
    EXPECT_EQ(paints > 0, c.shown) << paints;
    ProgressBarState b = bar();
    EXPECT_FALSE(b.visible) << "saved";
    EXPECT_EQ(b.maximum, c.shown ? c.records : 7);
    EXPECT_EQ(b.value, c.shown ? c.records : 3);
    EXPECT_EQ(b.text, c.shown ? done : "idle");

    clearLoggedData();
    resetBar();
    EXPECT_TRUE(paintedSparingly([&] { return readDataFile(path) == 0; }, paints));
    EXPECT_EQ(paints > 0, c.shown) << paints;
    EXPECT_EQ(loggedData.loggedLength, c.records);
    b = bar();
    EXPECT_FALSE(b.visible) << "loaded";
    EXPECT_EQ(b.maximum, c.shown ? c.records : 7);
    EXPECT_EQ(b.value, c.shown ? c.records : 3);
    EXPECT_EQ(b.text, c.shown ? done : "idle");
  }
}

}  // namespace
