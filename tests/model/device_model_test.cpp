// SPDX-License-Identifier: GPL-3.0-or-later
// Identifying the logger model from the code it reports.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/device_model.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "platform/ui/ui.h"

namespace {

// Covers how chkDeviceMode turns a reported code into a model index, and what else it changes: the
// version, the code text itself, the previous index and the chart scaling. Input and results
// travel through program globals, so SetUp gives them known values and each test presets the ones
// whose change it wants to see. Tests that look at the menu or the chart call loadPanels first;
// the others run with both handles at zero. The last two go in through updateDeviceName, which
// takes the code from replyFields.eDeviceName.
class DeviceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    replyFields = {};
    loggedData = {};
    // Clearing loggedData also dropped its store pointer, and updateDeviceName lays the channels
    // out in that store.
    loggedData.ldPtr = obtainRecordStore();
    currDeviceId = prevDeviceId = 1;
    leftYScalMode = 0;
    fLeftYScalEnable = 0;
  }
  void TearDown() override {
    DiscardPanel(idMonitor);
    DiscardMenuBar(scalMenuHandle);
    // Handles back at zero mean "not loaded"; WithoutPanelsIdentificationStillWorks asserts this
    // before it starts.
    idMonitor = scalMenuHandle = 0;
    currDeviceId = prevDeviceId = 1;
  }
  void loadPanels() {
    idMonitor = LoadPanel(0, kPanelFile, kResMonitor);
    scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
    ASSERT_GT(idMonitor, 0);
    ASSERT_GT(scalMenuHandle, 0);
  }
  // chkDeviceMode cuts a version suffix off in place, so it needs a writable copy. The zeroed
  // buffer keeps a terminator even when a code is cut to 11 characters.
  static int identify(const std::string& code) {
    char text[12] = {};
    std::strncpy(text, code.c_str(), sizeof text - 1);
    return chkDeviceMode(text);
  }
  static int checked(int item) {
    int value = -1;
    EXPECT_EQ(GetMenuBarAttribute(scalMenuHandle, item, ATTR_CHECKED, value), 0);
    return value;
  }
};

struct CodeCase {
  const char* code;
  int index;
  char scalable;
};

// Several codes share an index, and no row has index 2, which the test below uses as its "not yet
// identified" value.
constexpr CodeCase kCodes[] = {
    {"53071", 1, 0},  {"5302", 1, 0},   {"5304", 3, 0},   {"5305", 4, 0},   {"5341", 5, 0},
    {"5342", 5, 0},   {"5343", 6, 0},   {"53120", 7, 0},  {"53121", 7, 0},  {"53122", 8, 0},
    {"5356", 9, 1},   {"5357", 9, 1},   {"5359", 10, 1},  {"5364", 9, 1},   {"5366", 9, 1},
    {"5367", 10, 1},  {"53240", 12, 1}, {"53245", 12, 1}, {"53250", 13, 1}, {"53270", 14, 1},
    {"5362", 11, 1},  {"5390", 15, 0},  {"53301", 16, 1}, {"53302", 16, 1}, {"53303", 17, 1},
    {"53304", 21, 1}, {"53305", 21, 1}, {"53306", 22, 1}, {"5396", 23, 1},  {"53410", 24, 0},
    {"53265", 18, 0}, {"5376", 19, 0},  {"5377", 20, 0},
};

TEST_F(DeviceModelTest, EveryModelCodeGivesItsIndexWithAndWithoutVersion) {
  ASSERT_EQ(std::size(kCodes), 33u);
  for (const CodeCase& c : kCodes) {
    currDeviceId = 2;  // never produced by identification, so every result is fresh
    char plain[12] = {};
    std::strcpy(plain, c.code);
    // Zero here proves that the 2.4 expected below was written by the call: it is the version
    // given to a code without a suffix.
    replyFields.eVersion = 0.0f;
    EXPECT_EQ(chkDeviceMode(plain), c.index) << c.code;
    EXPECT_EQ(currDeviceId, c.index) << c.code;
    EXPECT_EQ(fLeftYScalEnable, c.scalable) << c.code;
    EXPECT_FLOAT_EQ(replyFields.eVersion, 2.4f) << c.code;
    EXPECT_STREQ(plain, c.code);

    char versioned[12] = {};
    std::strcpy(versioned, (std::string(c.code) + "V1.7").c_str());
    currDeviceId = 2;
    // Preset to the opposite of what is expected, so a call that leaves the flag alone fails.
    fLeftYScalEnable = c.scalable ? 0 : 1;
    EXPECT_EQ(chkDeviceMode(versioned), c.index) << versioned;
    EXPECT_EQ(fLeftYScalEnable, c.scalable) << c.code;
    EXPECT_FLOAT_EQ(replyFields.eVersion, 1.7f) << c.code;
    EXPECT_STREQ(versioned, c.code);
  }
}

TEST_F(DeviceModelTest, VersionSuffixAndUnlistedCodes) {
  const struct {
    const char* code;
    int index;
    float version;
    // The text left in the buffer after the call: "53270V2.1" becomes "53270", while a text
    // without a valid suffix stays whole.
    const char* cut;
  } cases[] = {
      {"53270", 14, 2.4f, "53270"},
      {"53270V2.1", 14, 2.1f, "53270"},
      {"5302V1.9", 1, 1.9f, "5302"},
      {"9999", 1, 2.4f, "9999"},          // unlisted: the one-channel thermistor logger
      {"5359v2.0", 1, 2.4f, "5359v2.0"},  // only a capital V starts a suffix
      {"532700", 1, 2.4f, "532700"},      // codes compare whole, not by prefix
      {"5356X", 1, 2.4f, "5356X"},
      {"V2.1", 1, 2.1f, ""},    // a suffix and no code
      {"V21", 1, 2.4f, "V21"},  // shorter than four: no suffix
      {"", 1, 2.4f, ""},
  };
  for (const auto& c : cases) {
    currDeviceId = 9;
    // Set beforehand, so that falling back to index 1 has to clear it.
    fLeftYScalEnable = 1;
    char text[12] = {};
    std::strcpy(text, c.code);
    EXPECT_EQ(chkDeviceMode(text), c.index) << c.code;
    EXPECT_FLOAT_EQ(replyFields.eVersion, c.version) << c.code;
    EXPECT_STREQ(text, c.cut) << c.code;
    if (c.index == 1) {
      EXPECT_EQ(fLeftYScalEnable, 0) << c.code;
    }
  }
}

// The previous index is overwritten on every identification, even when the model stays the same: 9
// then 14 gives 9/14, and a second 14 gives 14/14. Equal values therefore mean an unchanged model.
TEST_F(DeviceModelTest, PreviousIndexTellsWhetherTheModelChanged) {
  currDeviceId = 9;
  identify("53270");
  EXPECT_EQ(prevDeviceId, 9);
  EXPECT_EQ(currDeviceId, 14);
  identify("53270V2.0");
  EXPECT_EQ(prevDeviceId, 14);
  EXPECT_EQ(currDeviceId, 14);
  identify("53071");  // two codes share index 1
  identify("5302");
  EXPECT_EQ(prevDeviceId, currDeviceId);
}

TEST_F(DeviceModelTest, IdentificationResetsTheChartScalingAndItsMenu) {
  loadPanels();
  // Both marks start the wrong way round, so identification has to clear one and set the other.
  ASSERT_EQ(SetMenuBarAttribute(scalMenuHandle, scalemenu::kTemp, ATTR_CHECKED, 1), 0);
  ASSERT_EQ(SetMenuBarAttribute(scalMenuHandle, scalemenu::kAll, ATTR_CHECKED, 0), 0);
  leftYScalMode = 0;
  identify("5359");
  EXPECT_EQ(leftYScalMode, 255);
  EXPECT_EQ(checked(scalemenu::kTemp), 0);
  EXPECT_EQ(checked(scalemenu::kTemp2), 0);
  EXPECT_EQ(checked(scalemenu::kAll), 1);
}

TEST_F(DeviceModelTest, WithoutPanelsIdentificationStillWorks) {
  ASSERT_EQ(scalMenuHandle, 0);
  EXPECT_EQ(identify("53250"), 13);
  EXPECT_EQ(leftYScalMode, 255);
}

TEST_F(DeviceModelTest, DeviceNameUpdateIdentifiesAndAdaptsTheWindow) {
  loadPanels();
  std::strcpy(replyFields.eDeviceName, "5359V2.0");
  updateDeviceName();
  EXPECT_EQ(currDeviceId, 10);
  EXPECT_STREQ(replyFields.eDeviceName, "5359");
  EXPECT_FLOAT_EQ(replyFields.eVersion, 2.0f);
  // The store takes the model's three channels.
  EXPECT_NE(loggedData.vTem2Ptr, nullptr);
  EXPECT_NE(loggedData.vRhPtr, nullptr);
  // The 16000 values that a one-channel model can store are split over three channels: 16000 / 3 =
  // 5333, remainder dropped.
  EXPECT_EQ(loggedData.capacity, 5333);
  // And the chart its humidity axis.
  ASSERT_EQ(SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS), 0);
  std::string name;
  // The name is read from whichever Y axis is active, hence the switch to the right one first.
  GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, name);
  EXPECT_EQ(name, "%Rh");
}

TEST_F(DeviceModelTest, DeviceNameWithoutTerminatorStaysInsideTheField) {
  // Fills the field to its last byte, leaving no terminator; the update has to put one there
  // before it reads the text as a string. A run of fives is no listed code, so index 1 results.
  std::memset(replyFields.eDeviceName, '5', sizeof replyFields.eDeviceName);
  updateDeviceName();
  EXPECT_EQ(currDeviceId, 1);
  EXPECT_EQ(replyFields.eDeviceName[sizeof replyFields.eDeviceName - 1], '\0');
}

}  // namespace
