// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar control: its value stays within its range, its text shows as the program
// writes it, and a screen reader reads the name the program gives and the text it shows.

#include <QApplication>
#include <string>

#include <gtest/gtest.h>

#include "panels/monitor_panel.h"
#include "platform/ui/ui.h"

namespace {

class ProgressControlTest : public ::testing::Test {
 protected:
  void SetUp() override { panel = LoadPanel(0, "Velmo.uir", 1); }
  void TearDown() override {
    DiscardPanel(panel);
    QApplication::processEvents();
  }
  int value() const {
    int v = -1;
    GetCtrlVal(panel, mainctl::kProgress, v);
    return v;
  }
  int panel = 0;
  static constexpr int kBar = mainctl::kProgress;
};

TEST_F(ProgressControlTest, ValueStaysWithinTheRangeAndTheBarStartsHidden) {
  ASSERT_GT(panel, 0);
  int visible = 1;
  GetCtrlAttribute(panel, kBar, ATTR_VISIBLE, visible);
  EXPECT_EQ(visible, 0) << "idle";

  const struct {
    int maximum;
    int value;
    int shownMaximum;
    int shownValue;
  } cases[] = {{300, 120, 300, 120}, {300, 301, 300, 300}, {300, -5, 300, 0}, {0, 0, 1, 0}, {-4, 1, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SetCtrlAttribute(panel, kBar, ATTR_MAX_VALUE, c.maximum), 0);
    EXPECT_EQ(SetCtrlVal(panel, kBar, c.value), 0);
    int maximum = -1;
    GetCtrlAttribute(panel, kBar, ATTR_MAX_VALUE, maximum);
    EXPECT_EQ(maximum, c.shownMaximum) << c.maximum << " " << c.value;
    EXPECT_EQ(value(), c.shownValue) << c.maximum << " " << c.value;
  }
  SetCtrlAttribute(panel, kBar, ATTR_VISIBLE, 1);
  GetCtrlAttribute(panel, kBar, ATTR_VISIBLE, visible);
  EXPECT_EQ(visible, 1);
}

TEST_F(ProgressControlTest, TextShowsAsWrittenAndIsReadWithTheName) {
  ASSERT_GT(panel, 0);
  // What a progress bar would take for its own placeholders stays as written.
  const std::string text = "50%p of %m, %v left, 0,5 %";
  EXPECT_EQ(SetCtrlAttribute(panel, kBar, ATTR_PROGRESS_TEXT, text), 0);
  EXPECT_EQ(SetCtrlAttribute(panel, kBar, ATTR_LABEL_TEXT, "Fortschritt"), 0);
  std::string shown, label, name, description;
  GetCtrlAttribute(panel, kBar, ATTR_PROGRESS_TEXT, shown);
  GetCtrlAttribute(panel, kBar, ATTR_LABEL_TEXT, label);
  GetCtrlAccessibleText(panel, kBar, name, description);
  EXPECT_EQ(shown, text);
  EXPECT_EQ(label, "Fortschritt");
  EXPECT_EQ(name, "Fortschritt");
  EXPECT_EQ(description, text);
  // Another value keeps the text; a text for a control without one is refused.
  SetCtrlVal(panel, kBar, 1);
  GetCtrlAccessibleText(panel, kBar, name, description);
  EXPECT_EQ(description, text);
  EXPECT_EQ(SetCtrlAttribute(panel, mainctl::kStatusLine, ATTR_PROGRESS_TEXT, "x"), UIE_BAD_ATTRIBUTE);
}

TEST_F(ProgressControlTest, PaintingAtOnceWorksShownOrNot) {
  ASSERT_GT(panel, 0);
  EXPECT_EQ(RefreshCtrlNow(panel, kBar), 0) << "a window not shown yet";
  DisplayPanel(panel);
  SetCtrlAttribute(panel, kBar, ATTR_VISIBLE, 1);
  EXPECT_EQ(RefreshCtrlNow(panel, kBar), 0);
  EXPECT_EQ(RefreshCtrlNow(panel, 999), UIE_BAD_CONTROL);
  EXPECT_EQ(RefreshCtrlNow(panel + 100, kBar), UIE_BAD_PANEL);
}

}  // namespace
