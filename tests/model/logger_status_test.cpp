// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows of the logger, and the decoding and storing of its records.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/local_settings.h"
#include "core/more_texts.h"
#include "core/thermistor.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/logger_status.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/ui.h"

namespace {

// Covers the path of a logger reply into the main window and the record store. A test fills
// replyFields as the reply decoder would, calls updateId, updateSchedule or, through record,
// updatePoint, and then reads the controls, the channel arrays and the running extremes. The model
// index decides how raw values are decoded, which channels exist and how many records fit, so
// useModel has to lay out the store before a record can be kept. updatePanelMonitor fits the
// chart's axis, range ring and offset to the model. All of this state is global, so SetUp and
// TearDown reset it around each test.
class LoggerStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loggedData = {};
    loggedData.ldPtr = obtainRecordStore();
    clearLoggedData();
    replyFields = {};
    linkState = {};
    monitorLink.reset();
    // Carried over from one record to the next; zero stands for "no valid count so far".
    lastValidCount = 0;
    currDeviceId = prevDeviceId = 1;
    // The window texts are put together from these globals; fixed words make the expected strings
    // independent of any language file.
    std::strcpy(wRecords, "Records");
    std::strcpy(wRate, "Rate");
    std::strcpy(wUnit, "Unit");
    std::strcpy(wPoints, "points");
    std::strcpy(msg1, "Logger identified");
    std::strcpy(msg2, "Memory read");
    idMonitor = LoadPanel(0, kPanelFile, kResMonitor);
    scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
    ASSERT_GT(idMonitor, 0);
    ASSERT_GT(scalMenuHandle, 0);
  }
  void TearDown() override {
    DiscardPanel(idMonitor);
    DiscardMenuBar(scalMenuHandle);
    idMonitor = scalMenuHandle = 0;
    // Emptied again so that these words do not show up in tests that run later in the same
    // program.
    for (char* s : {wRecords, wRate, wUnit, wPoints, msg1, msg2}) s[0] = '\0';
    currDeviceId = prevDeviceId = 1;
  }

  // Setting the index alone would leave the channel pointers laid out for the model before;
  // ValPtrInit sets them for the new one.
  static void useModel(int model) {
    currDeviceId = model;
    ValPtrInit(model);
  }
  // Stores one record as if the logger had just sent it. It goes to position loggedLength, which
  // tests set directly to reach a certain slot.
  static void record(int n1, int n2 = 0, int n3 = 0) {
    replyFields.eValue1 = n1;
    replyFields.eValue2 = n2;
    replyFields.eValue3 = n3;
    updatePoint();
  }
  std::string text(int control) const {
    std::string value;
    EXPECT_EQ(GetCtrlVal(idMonitor, control, value), 0) << control;
    return value;
  }
  int ringCount() const {
    int count = -1;
    EXPECT_EQ(GetNumListItems(idMonitor, mainctl::kChartGain, count), 0);
    return count;
  }
  int offsetMaximum() const {
    int value = -1;
    EXPECT_EQ(GetCtrlAttribute(idMonitor, mainctl::kChartOffset, ATTR_MAX_VALUE, value), 0);
    return value;
  }
  // Labels and values of the ring items from position 6 on.
  std::vector<std::string> addedItems() const {
    std::vector<std::string> items;
    // The first six items come with the panel and stay for every model; only what follows them
    // depends on the logger's memory.
    for (int i = 6; i < ringCount(); ++i) {
      std::string label;
      int value = 0;
      GetLabelFromIndex(idMonitor, mainctl::kChartGain, i, label);
      GetValueFromIndex(idMonitor, mainctl::kChartGain, i, value);
      items.push_back(label + "=" + std::to_string(value));
    }
    return items;
  }
};

TEST_F(LoggerStatusTest, IdentifierReplyShowsTheId) {
  std::strcpy(replyFields.eId, "ABC123");
  updateId();
  EXPECT_EQ(text(mainctl::kIdText), "ID=ABC123");
  EXPECT_EQ(text(mainctl::kStatusLine), "Logger identified");
}

// The status line is written from the reply as it came, and only then is the reply normalised:
// 20000 is shown but stored as 16000, and 'f' is shown but stored as 'F'. The rate is in seconds,
// so 3725 reads 01:02:05 (3600 + 120 + 5).
TEST_F(LoggerStatusTest, MemoryStatusShowsCountRateAndUnitThenCapsTheCount) {
  const struct {
    int length, rate;
    char unit;
    const char* shown;
    int storedLength;
    char storedUnit;
  } cases[] = {
      {3000, 60, 'C', "3000 Records, Rate=00:01:00, Unit=C", 3000, 'C'},
      {12, 3725, 'f', "12 Records, Rate=01:02:05, Unit=f", 12, 'F'},
      {20000, 1, 'C', "20000 Records, Rate=00:00:01, Unit=C", 16000, 'C'},
      {16000, 43200, 'F', "16000 Records, Rate=12:00:00, Unit=F", 16000, 'F'},
      {0, 32768, 'c', "0 Records, Rate=09:06:08, Unit=c", 0, 'C'},  // the logger's "--"
  };
  for (const auto& c : cases) {
    // updateSchedule changes the length and unit in place, so every row sets its inputs afresh.
    replyFields.eLength = c.length;
    replyFields.eSampleRate = c.rate;
    replyFields.eUnit = c.unit;
    updateSchedule();
    EXPECT_EQ(text(mainctl::kMemoryStatus), c.shown);
    EXPECT_EQ(replyFields.eLength, c.storedLength) << c.shown;
    EXPECT_EQ(replyFields.eUnit, c.storedUnit) << c.shown;
    EXPECT_EQ(text(mainctl::kStatusLine), "Memory read");
  }
}

// Raw values are tenths with 0.00001 added: 250 becomes 25.00001 and -53 becomes -5.29999. Models
// 3 and 4 also convert to Fahrenheit, 25.00001 * 1.8 + 32 = 77.000018, whereas models 5, 14 and 20
// keep the number as sent even with unit F. The second raw value is temperature 2 on some models
// and humidity on others, such as 4 and 18.
TEST_F(LoggerStatusTest, RecordsAreScaledByModel) {
  constexpr double absent = -1.0;  // the model lacks the channel: its pointer is null
  const struct {
    int model;
    char unit;
    int n1, n2, n3;
    double t1, t2, rh;
  } cases[] = {
      {3, 'F', 250, 0, 0, 77.000018, absent, absent},
      {3, 'f', 250, 0, 0, 77.000018, absent, absent},
      {3, 'C', 250, 0, 0, 25.00001, absent, absent},
      {4, 'F', 250, 456, 0, 77.000018, absent, 45.60001},
      {24, 'C', -53, 1000, 0, -5.29999, absent, 100.00001},
      {5, 'F', 250, 0, 0, 25.00001, absent, absent},
      {15, 'C', 0, 0, 0, 0.00001, absent, absent},
      {9, 'C', 215, -53, 0, 21.50001, -5.29999, absent},
      {14, 'F', 215, -53, 0, 21.50001, -5.29999, absent},
      {10, 'C', 215, -53, 456, 21.50001, -5.29999, 45.60001},
      {23, 'C', 215, -53, 456, 21.50001, -5.29999, 45.60001},
      {18, 'C', 215, 456, 0, 21.50001, absent, 45.60001},
      {20, 'F', 215, 456, 0, 21.50001, absent, 45.60001},
      // Error codes arrive as 100000 + 10n and are kept as 10000 + n, also in Fahrenheit.
      {9, 'C', 100030, 215, 0, 10003.00001, 21.50001, absent},
      {4, 'F', 100070, 100020, 0, 10007.00001, absent, 10002.00001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + " unit " + c.unit);
    clearLoggedData();
    // Each row stores its record at position 0, where the checks below look for it.
    loggedData.loggedLength = 0;
    useModel(c.model);
    replyFields.eUnit = c.unit;
    record(c.n1, c.n2, c.n3);
    ASSERT_EQ(loggedData.loggedLength, 1);
    const double* channels[3] = {loggedData.vTemPtr, loggedData.vTem2Ptr, loggedData.vRhPtr};
    const double expected[3] = {c.t1, c.t2, c.rh};
    for (int ch = 0; ch < 3; ++ch) {
      if (expected[ch] == absent) {
        EXPECT_EQ(channels[ch], nullptr) << "channel " << ch;
      } else {
        ASSERT_NE(channels[ch], nullptr) << "channel " << ch;
        EXPECT_NEAR(channels[ch][0], expected[ch], 1e-9) << "channel " << ch;
        // The next slot must still be empty: one reply fills exactly one position per channel.
        EXPECT_EQ(channels[ch][1], kEmptyValue) << "channel " << ch;
      }
    }
  }
}

// Model 1 sends a thermistor count instead of tenths of a degree. The count is turned into a
// resistance, then a temperature, and rounded to one decimal.
TEST_F(LoggerStatusTest, ThermistorCountsBecomeOneDecimalTemperatures) {
  useModel(1);
  replyFields.eUnit = 'C';
  const int count25 = resistanceToCount(81514);  // the count of 25 °C
  record(count25);
  const double t = loggedData.vTemPtr[0];
  EXPECT_NEAR(t, 25.0, 0.1);
  EXPECT_NEAR(t * 10.0, std::round(t * 10.0), 1e-9) << "one decimal";
  EXPECT_EQ(lastValidCount, count25);

  replyFields.eUnit = 'F';
  record(count25);
  // The unit applies when a record is stored, so this one is in Fahrenheit while slot 0 stays in
  // Celsius. The tolerance is wider because a step of 0.1 °C is 0.18 °F.
  EXPECT_NEAR(loggedData.vTemPtr[1], 77.0, 0.2);
  EXPECT_NEAR(loggedData.vTemPtr[1] * 10.0, std::round(loggedData.vTemPtr[1] * 10.0), 1e-9);
}

// Counts from 75 to 5109 are accepted. Anything outside, including error codes and negative
// numbers, is replaced by the last accepted count, so the order of the rows matters: the final 0
// stands for 2000, not 703.
TEST_F(LoggerStatusTest, ThermistorCountOutOfRangeTakesTheLastValidOne) {
  useModel(1);
  replyFields.eUnit = 'C';
  const int c1 = 703, c2 = 2000;
  // count, the count it stands for
  const int counts[][2] = {{c1, c1}, {74, c1},     {5110, c1}, {100030, c1}, {-5, c1},
                           {75, 75}, {5109, 5109}, {c2, c2},   {0, c2}};
  for (int i = 0; i < static_cast<int>(std::size(counts)); ++i) {
    record(counts[i][0]);
    // Adding 0.5 before cutting off rounds a positive value to the nearest tenth: 25.04 gives
    // 250.9, then 250, then 25.0.
    const double expected = std::trunc(res2Temp(countToResistance(counts[i][1]), 'C') * 10.0 + 0.5) / 10.0;
    EXPECT_DOUBLE_EQ(loggedData.vTemPtr[i], expected) << "count " << counts[i][0];
    EXPECT_EQ(lastValidCount, counts[i][1]);
  }
  // Distinct counts give distinct temperatures, so the stand-in really is the last valid count.
  EXPECT_NE(loggedData.vTemPtr[0], loggedData.vTemPtr[5]);
  EXPECT_NE(loggedData.vTemPtr[6], loggedData.vTemPtr[7]);
}

// With no earlier count to fall back on, the zero from SetUp is used. The record is still stored
// and counted, so the positions of later records keep matching their clock times.
TEST_F(LoggerStatusTest, ThermistorCountOutOfRangeBeforeAnyValidOneUsesZero) {
  useModel(1);
  replyFields.eUnit = 'C';
  record(20);
  EXPECT_EQ(lastValidCount, 0);
  EXPECT_EQ(loggedData.loggedLength, 1);
  EXPECT_LT(loggedData.vTemPtr[0], -270.0);  // no resistance at all reads as absolute zero
}

TEST_F(LoggerStatusTest, EachRecordGetsItsClockValueAndIsCounted) {
  useModel(9);
  replyFields.eSampleTime = 123456;
  replyFields.eSampleRate = 60;
  for (int i = 0; i < 5; ++i) record(200 + i, 100);
  EXPECT_EQ(loggedData.loggedLength, 5);
  EXPECT_EQ(loggedData.rtcPtr[0], 123456u);
  // A record's time is the start time plus its position times the rate: 4 * 60 = 240 seconds for
  // the fifth.
  EXPECT_EQ(loggedData.rtcPtr[4], 123456u + 240);
  EXPECT_EQ(loggedData.rtcPtr[5], 0u);
  // The count is padded on the left to four places.
  EXPECT_EQ(text(mainctl::kStatusLine), "   5 points.");
  EXPECT_NEAR(loggedData.vTemPtr[4], 20.40001, 1e-9);
}

TEST_F(LoggerStatusTest, ExtremesFollowTheMeasurementsOnly) {
  useModel(9);
  record(200, 100);
  // Indexes 0, 1 and 2 are temperature 1, temperature 2 and humidity. The first measurement
  // becomes both maximum and minimum.
  EXPECT_FLOAT_EQ(loggedData.lpMaxVal[0], 20.00001f);
  EXPECT_FLOAT_EQ(loggedData.lpMinVal[0], 20.00001f);
  // 100030 is stored as 10003, which would swamp the maximum if it counted. Temperature 1 of the
  // same record is valid and still lowers its own minimum to 19.00001.
  record(190, 100030);  // an error code on temperature 2
  record(195, 120);
  EXPECT_FLOAT_EQ(loggedData.lpMaxVal[0], 20.00001f);
  EXPECT_FLOAT_EQ(loggedData.lpMinVal[0], 19.00001f);
  EXPECT_FLOAT_EQ(loggedData.lpMaxVal[1], 12.00001f);
  EXPECT_FLOAT_EQ(loggedData.lpMinVal[1], 10.00001f);
  // The channel the model lacks keeps its initial extremes.
  EXPECT_EQ(loggedData.lpMaxVal[2], -10000.0f);
  // The initial extremes are the wrong way round, maximum below minimum, so that the first real
  // value replaces both.
  EXPECT_EQ(loggedData.lpMinVal[2], 10000.0f);

  // Called directly to test the limit: 10000 itself already counts as an error code. The third
  // value is taken although model 9 has no humidity, so the function goes by the value and not by
  // the model.
  GetLogMaxMinVal(10000.0f, 10001.0f, 55.5f);
  EXPECT_FLOAT_EQ(loggedData.lpMaxVal[0], 20.00001f);
  EXPECT_FLOAT_EQ(loggedData.lpMaxVal[1], 12.00001f);
  EXPECT_FLOAT_EQ(loggedData.lpMaxVal[2], 55.5f);
  EXPECT_FLOAT_EQ(loggedData.lpMinVal[2], 55.5f);
}

// The capacity is 16000 divided by the number of channels: one, two, two and three for these
// models.
TEST_F(LoggerStatusTest, RecordsBeyondTheChannelCapacityAreDropped) {
  const struct { int model, capacity; } cases[] = {{1, 16000}, {4, 8000}, {9, 8000}, {10, 5333}};
  for (const auto& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model));
    clearLoggedData();
    useModel(c.model);
    replyFields.eUnit = 'C';
    // Jumps to the last free position instead of storing thousands of records; the next record
    // fills the store.
    loggedData.loggedLength = c.capacity - 1;
    // 800 is usable for every model here: a count within range for model 1, and 80.0 degrees for
    // the others.
    record(800, 801, 802);
    EXPECT_EQ(loggedData.loggedLength, c.capacity);
    EXPECT_GT(loggedData.vTemPtr[c.capacity - 1], 1.0);
    record(900, 901, 902);
    record(900, 901, 902);
    EXPECT_EQ(loggedData.loggedLength, c.capacity);
    // Nothing was written after the last record of any channel.
    for (const double* ch : {loggedData.vTemPtr, loggedData.vTem2Ptr, loggedData.vRhPtr}) {
      // The slot after a channel's last record is read only if it still lies inside the store; for
      // the channel at the very end it may not.
      if (ch != nullptr && ch + c.capacity < reinterpret_cast<double*>(loggedData.ldPtr + kStoreBytes)) {
        EXPECT_EQ(ch[c.capacity], kEmptyValue);
      }
    }
    // A one-channel model uses the clock array to its full length, so there is no slot after the
    // last to look at.
    if (c.capacity < kMaxRecords) {
      EXPECT_EQ(loggedData.rtcPtr[c.capacity], 0u);
    }
  }
}

TEST_F(LoggerStatusTest, RecordsWithoutAStoreOrAtABadPositionAreDropped) {
  loggedData.loggedLength = 0;  // the layout was never set: no clock array yet
  record(250);
  EXPECT_EQ(loggedData.loggedLength, 0);

  useModel(5);
  // A negative position would write in front of the arrays; the record is dropped and the length
  // left as it was.
  loggedData.loggedLength = -1;
  record(250);
  EXPECT_EQ(loggedData.loggedLength, -1);
}

TEST_F(LoggerStatusTest, ModelIndexOutsideTheTablesBehavesAsIndexOne) {
  // Starts from a three-channel layout, so the null pointers below show that updatePanelMonitor
  // laid the store out again.
  useModel(10);
  currDeviceId = 99;  // as a data file may give it
  updatePanelMonitor();
  EXPECT_EQ(loggedData.vTem2Ptr, nullptr);
  EXPECT_EQ(loggedData.vRhPtr, nullptr);
  EXPECT_EQ(loggedData.capacity, 16000);
  EXPECT_EQ(ringCount(), 7);
  EXPECT_EQ(offsetMaximum(), 7500);

  replyFields.eUnit = 'C';
  record(703);  // decoded as a thermistor count
  EXPECT_EQ(lastValidCount, 703);
  EXPECT_NEAR(loggedData.vTemPtr[0], 25.0, 0.1);

  currDeviceId = -3;
  // 74 is just below the valid range of counts, so index 1 decoding repeats 703 and gives the
  // temperature of the first record. Decoded as tenths it would have been 7.4.
  record(74);
  EXPECT_EQ(loggedData.vTemPtr[1], loggedData.vTemPtr[0]);
}

TEST_F(LoggerStatusTest, RightAxisCarriesHumidityOnly) {
  // The axis is named by the language file; without one, in English.
  const std::string lng = (std::filesystem::temp_directory_path() / "velmo-axis-test.lng").string();
  // Binary mode writes the bytes of the name unchanged, so they can be compared with the axis name
  // as they are.
  std::ofstream(lng, std::ios::binary) << "[MoreTexts]\nRhAxis = \xE6\xB9\xBF\xE5\xBA\xA6 (%RH)\n";
  const struct {
    const char* file;
    const char* name;
  } languages[] = {{"", "%Rh"}, {lng.c_str(), "\xE6\xB9\xBF\xE5\xBA\xA6 (%RH)"}};
  const struct {
    int model;
    // Rows with and without humidity alternate, so the axis is both switched on and switched off
    // again. Model 9 has a second channel but no humidity, which keeps the axis hidden.
    int visible;
  } cases[] = {{4, 1}, {9, 0}, {10, 1}, {1, 0}, {18, 1}, {2, 1}, {0, 0}};
  for (const auto& language : languages) {
    saveString(language.file, langFilePath);
    for (const auto& c : cases) {
      currDeviceId = c.model;
      updatePanelMonitor();
      int active = -1;
      GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, active);
      // The update works on the right axis but has to leave the left one active.
      EXPECT_EQ(active, VAL_LEFT_YAXIS) << c.model;
      // Visibility and name are read for the active axis, so the right one is selected for the
      // checks and the left one restored afterwards.
      SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
      int visible = -1;
      std::string name = "?";
      GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YAXIS_VISIBLE, visible);
      GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, name);
      EXPECT_EQ(visible, c.visible) << c.model;
      // A hidden axis must have lost its name too, not keep the one from the model before.
      EXPECT_EQ(name, c.visible != 0 ? language.name : "") << c.model << " " << language.file;
      SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_LEFT_YAXIS);
    }
  }
  // The path is cleared before the texts are reset, so that later tests no longer get the axis
  // name from this file.
  langFilePath[0] = '\0';
  resetMoreTexts();
  std::filesystem::remove(lng);
}

// The ring has six fixed items and gains one (8k) or three (8k, 12k, 16k) with the model's memory;
// the offset limit follows as 3000, 7500 or 15000. Switching models must add or remove only the
// difference, without doubling items.
TEST_F(LoggerStatusTest, RangeRingOffersUpToTheLoggersMemory) {
  using Items = std::vector<std::string>;
  const Items to16k = {"8k=8000", "12k=12000", "16k=16000"};
  const Items to8k = {"8k=8000"};
  ASSERT_EQ(ringCount(), 6);
  // Each step starts from the ring the step before left: every count the table names is met.
  const struct {
    int model;
    Items items;
    int offsetMax;
  } steps[] = {
      {3, to16k, 15000},  // 6 -> 9
      {3, to16k, 15000},  // 9 stays
      {1, to8k, 7500},    // 9 -> 7
      {3, to16k, 15000},  // 7 -> 9
      {5, {}, 3000},      // 9 -> 6
      {4, to8k, 7500},    // 6 -> 7
      {14, to8k, 7500},   // 7 stays
      {7, {}, 3000},      // 7 -> 6
      {15, {}, 3000},     // 6 stays
      {0, {}, 3000},      // index 0 leaves ring and maximum
      {24, to8k, 7500},   // 6 -> 7
      {2, to8k, 7500},    // index 2 too
      {9, {}, 3000},     {12, {}, 3000},
  };
  for (const auto& s : steps) {
    currDeviceId = s.model;
    updatePanelMonitor();
    EXPECT_EQ(addedItems(), s.items) << "model " << s.model;
    EXPECT_EQ(offsetMaximum(), s.offsetMax) << "model " << s.model;
  }
}

// Together with index 3 as the starting point and index 2 in the test above, the two lists cover
// every index from 1 to 24.
TEST_F(LoggerStatusTest, EveryModelOfAMemoryClassGetsTheSameRing) {
  const int to8k[] = {1, 4, 6, 8, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  const int to4k[] = {5, 7, 9, 12, 15};
  for (int model : to8k) {
    // Going through model 3 first fills the ring to nine items, so each model has to shrink it
    // itself and cannot pass on what the one before it left behind.
    currDeviceId = 3;
    updatePanelMonitor();
    currDeviceId = model;
    updatePanelMonitor();
    EXPECT_EQ(ringCount(), 7) << model;
    EXPECT_EQ(offsetMaximum(), 7500) << model;
  }
  for (int model : to4k) {
    currDeviceId = 3;
    updatePanelMonitor();
    currDeviceId = model;
    updatePanelMonitor();
    EXPECT_EQ(ringCount(), 6) << model;
    EXPECT_EQ(offsetMaximum(), 3000) << model;
  }
}

}  // namespace
