// SPDX-License-Identifier: GPL-3.0-or-later
// Loading data files into comparison slots: the model, unit and layout a file gives its slot,
// and that nothing outside a slot's buffer is written whatever the file holds.

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

#include "group/group_chart.h"
#include "group/group_files.h"
#include "group/group_load.h"
#include "group/group_slots.h"
#include "i18n/local_settings.h"
#include "model/device_table.h"
#include "model/program_state.h"
#include "model/records.h"

namespace {

// The slots, logNo and fRhLogger are global and outlive a test, so the state is reset before each
// one.
class GroupLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    // The loader reads dates by a program setting, and the lines written here are in
    // year-month-day order, so the setting is fixed rather than left to the machine.
    sLocal.dateFormat = 2;
  }
  // Loads `text` into a slot through an in-memory reader. A `failAfter` of 0 or more makes reading
  // fail after that many lines; -1 means no failure. The result is looked up in groupSlots
  // afterwards.
  static GroupLoadResult load(int slot, std::string text, int failAfter = -1) {
    auto reader = groupTextReader(std::move(text), failAfter);
    return fillGroupSlot(slot, *reader);
  }
  // Distance in bytes from the start of the slot's buffer, or -1 for a channel the layout does not
  // have. The slot must have been loaded before.
  static std::ptrdiff_t offsetOf(const GroupSlot& s, const double* channel) {
    if (channel == nullptr) return -1;
    return reinterpret_cast<const unsigned char*>(channel) - s.buffer->bytes;
  }
};

TEST_F(GroupLoad, ModelTypeAndUnitRules) {
  struct Case {
    const char* first;
    int values;
    int expectedModel;
    char unit;
  };
  // A first line without "#" gives model 1. More values per line than the model has promote it: 7
  // with two values becomes 9, 8 with three becomes 10. 0 and 24 are the ends of the accepted
  // range, and text after the number is ignored.
  const Case cases[] = {
      {"#2", 2, 2, 'C'}, {"ROOM", 1, 1, 'F'}, {"", 1, 1, 'C'},        {"#7", 1, 7, 'C'}, {"#7", 2, 9, 'f'},
      {"#8", 1, 8, 'C'}, {"#8", 3, 10, 'C'},  {"#10  x", 3, 10, 'F'}, {"#0", 1, 0, 'C'}, {"#24", 2, 24, 'C'},
  };
  for (const Case& c : cases) {
    // Needed for each case, because the humidity flag, once set, stays set through later loads and
    // would spoil the check of fRhLogger.
    resetProgramState();
    const GroupLoadResult r = load(2, groupFileText(c.first, 100, c.values, rampValue, c.unit));
    const GroupSlot& s = groupSlots[2];
    SCOPED_TRACE(c.first);
    EXPECT_EQ(r.status, GroupLoadResult::loaded);
    EXPECT_EQ(s.deviceId, c.expectedModel);
    // The unit letter is kept as written: the 'f' of one case is not turned into a capital.
    EXPECT_EQ(s.unit, c.unit);
    EXPECT_EQ(s.length, 100);
    EXPECT_EQ(r.lastRecord, 100);
    // The slot's letter counts from A, so slot 2 is C.
    EXPECT_EQ(logNo, 'C');
    const int type = loggerType(c.expectedModel);
    EXPECT_EQ(fRhLogger, type == 1 || type == 3);
    EXPECT_DOUBLE_EQ(s.temPtr[99], rampValue(0, 99));
    // Humidity is the last value on the line: the second for type 1, the third for type 3. For
    // record 100 of a type 1 model that is 20 + 10 + 49 * 0.1 = 34.9.
    if (type == 1) {
      EXPECT_DOUBLE_EQ(s.rhPtr[99], rampValue(1, 99));
    }
    if (type == 3) {
      EXPECT_DOUBLE_EQ(s.rhPtr[99], rampValue(2, 99));
    }
  }
}

TEST_F(GroupLoad, LayoutOffsetsFollowTheChannelLayout) {
  struct Case {
    int model;
    int values;
    std::ptrdiff_t tem, tem2, rh;
    int capacity;
  };
  // The channels share the 128000 bytes from offset 64000 on, as 8-byte doubles. One channel gets
  // 16000 positions, two get 8000 each, and three get 5333, which take 42664 bytes: 64000, 106664,
  // 149328.
  const Case cases[] = {
      {1, 1, 64000, -1, -1, 16000},
      {2, 2, 64000, -1, 128000, 8000},
      {9, 2, 64000, 128000, -1, 8000},
      {10, 3, 64000, 106664, 149328, 5333},
  };
  for (const Case& c : cases) {
    // Three records are enough, since the layout follows from the model and not from the record
    // count.
    load(0, groupFileText(format("#%d", c.model), 3, c.values, rampValue));
    const GroupSlot& s = groupSlots[0];
    SCOPED_TRACE(c.model);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(s.rtcPtr), s.buffer->bytes);
    EXPECT_EQ(offsetOf(s, s.temPtr), c.tem);
    EXPECT_EQ(offsetOf(s, s.tem2Ptr), c.tem2);
    EXPECT_EQ(offsetOf(s, s.rhPtr), c.rh);
    EXPECT_EQ(s.capacity, c.capacity);
  }
}

TEST_F(GroupLoad, ModelsOutsideTheTableLeaveTheSlotUntouched) {
  // A good load first, so that there is a model, a length and a buffer that a refused file could
  // damage.
  load(4, groupFileText("#9", 10, 2, rampValue));
  const GroupBuffer* buffer = groupSlots[4].buffer.get();
  // One above the highest model, one below the lowest, a number too large for an integer, and one
  // far outside the table.
  for (const char* first : {"#25", "#-1", "#99999999999999999999", "#1000"}) {
    const GroupLoadResult r = load(4, groupFileText(first, 20, 1, rampValue));
    EXPECT_EQ(r.status, GroupLoadResult::unknownModel) << first;
    EXPECT_EQ(groupSlots[4].deviceId, 9) << first;
    EXPECT_EQ(groupSlots[4].length, 10) << first;
    EXPECT_EQ(groupSlots[4].buffer.get(), buffer) << first;
  }
  // "#" without a number keeps the slot's model.
  load(4, groupFileText("#", 5, 2, rampValue));
  EXPECT_EQ(groupSlots[4].deviceId, 9);
  EXPECT_EQ(groupSlots[4].length, 5);
}

TEST_F(GroupLoad, EmptyAndHeaderOnlyFilesSetTheSlotUpEmpty) {
  // No line at all, only the first header line, and a whole header announcing 0 records.
  for (const std::string& text :
       {std::string(), std::string("#2\r\n"), groupFileText("#2", 0, 2, rampValue)}) {
    resetProgramState();
    const GroupLoadResult r = load(1, text);
    EXPECT_EQ(r.status, GroupLoadResult::loaded);
    // Running out of lines is the normal end of a file and not a read error.
    EXPECT_FALSE(r.readError);
    EXPECT_EQ(groupSlots[1].length, 0);
    EXPECT_NE(groupSlots[1].buffer, nullptr);
    EXPECT_EQ(logNo, 'B');
  }
}

TEST_F(GroupLoad, AFullThreeChannelSlotStopsAtItsCapacity) {
  // One record more than the layout holds: the slot takes 5333 and nothing spills over.
  load(7, groupFileText("#10", 5334, 3, rampValue));
  const GroupSlot& s = groupSlots[7];
  EXPECT_EQ(s.length, 5333);
  EXPECT_DOUBLE_EQ(s.rhPtr[5332], rampValue(2, 5332));
  // The second channel starts right behind temPtr[5332], so a record 5334 written to the first
  // channel would land on this value.
  EXPECT_DOUBLE_EQ(s.tem2Ptr[0], rampValue(1, 0));
  EXPECT_DOUBLE_EQ(s.temPtr[5332], rampValue(0, 5332));
}

TEST_F(GroupLoad, RecordNumbersNamingNoPositionArePassedOver) {
  std::string text = groupFileText("#10", 2, 3, rampValue);
  // Below 1, one past the three-channel capacity, one past the largest capacity, not plain
  // decimal, without digits, and too large for an integer. Unlike a line short of fields, such a
  // line does not end the load, so record 3 after them is still stored.
  for (const char* number : {"0", "-3", "5334", "16001", "1e3", "0x10", "+", "99999999999999999999"})
    text += format("%s 2024-01-31 13:00:00  99.0  99.0  99.0\r\n", number);
  text += "3 2024-01-31 13:01:00  1.5  2.5  3.5\r\n";
  const GroupLoadResult r = load(0, text);
  const GroupSlot& s = groupSlots[0];
  EXPECT_EQ(s.length, 3);
  EXPECT_EQ(r.lastRecord, 3);
  EXPECT_DOUBLE_EQ(s.rhPtr[2], 3.5);
}

TEST_F(GroupLoad, ShortLinesAndJunkEndTheLoadKeepingWhatWasRead) {
  struct Case {
    std::string tail;
    int length;
  };
  const Case cases[] = {
      {"4 2024-01-31 13:00:00\r\n5 2024-01-31 13:01:00 1.0\r\n", 3},
      {"4 2024-01-31 13:00:00 1.0\r\n", 4},  // one value of two: the second channel is absent
      {std::string("\x01\xff\0junk\0\0", 9) + "\r\n", 3},
      {std::string(500, 'x') + " 1 2 3\r\n", 3},
      {std::string("4 2024-01-31 13:00:00 1.0 \0 2.0", 31) + "\r\n", 4},
  };
  for (const Case& c : cases) {
    resetProgramState();
    load(0, groupFileText("#9", 3, 2, rampValue) + c.tail);
    // The tail may be unprintable, so its size names the case.
    EXPECT_EQ(groupSlots[0].length, c.length) << c.tail.size();
  }
}

TEST_F(GroupLoad, RecordsGoToThePositionTheirNumberNames) {
  // Out of order, with a gap and a line passed over: no record moves up to fill a hole.
  std::string text = groupFileText("#9", 0, 2, rampValue);
  text += "3 2024-01-31 12:02:00  23.0  33.0\r\n";
  text += "1 2024-01-31 12:00:00  21.0  31.0\r\n";
  text += "0 2024-01-31 12:09:00  99.0  99.0\r\n";
  text += "5 2024-01-31 12:04:00  25.0  35.0\r\n";
  text += "2 2024-01-31 12:01:00  22.0  32.0\r\n";
  const GroupLoadResult r = load(5, text);
  const GroupSlot& s = groupSlots[5];
  EXPECT_EQ(s.length, 5) << "up to the highest number";
  EXPECT_EQ(r.lastRecord, 2);
  EXPECT_TRUE(r.repeated.empty());
  for (int number : {1, 2, 3, 5}) {
    SCOPED_TRACE(number);
    const int p = number - 1;
    EXPECT_DOUBLE_EQ(s.temPtr[p], 20.0 + number);
    EXPECT_DOUBLE_EQ(s.tem2Ptr[p], 30.0 + number);
    EXPECT_EQ(s.rtcPtr[p] - s.rtcPtr[0], 60u * static_cast<unsigned>(p));
  }
  // No line named record 4: no record there, and no line is drawn through it.
  EXPECT_EQ(s.temPtr[3], kEmptyValue);
  EXPECT_EQ(s.rtcPtr[3], 0u);
  double drawn[5];
  ASSERT_TRUE(bridgeErrorRecords(s.temPtr, 5, drawn));
  EXPECT_TRUE(std::isnan(drawn[3]));
  EXPECT_EQ(drawn[4], 25.0);

  // A number named twice: the later line stands, and the number is named. A position the
  // earlier file of the slot filled is empty again.
  std::string again = groupFileText("#9", 0, 2, rampValue);
  again += "2 2024-01-31 12:01:00  22.0  32.0\r\n";
  again += "2 2024-01-31 12:01:00  22.5  32.5\r\n";
  const GroupLoadResult twice = load(5, again);
  EXPECT_EQ(twice.repeated, std::vector<int>{2});
  EXPECT_EQ(s.length, 2);
  EXPECT_EQ(s.temPtr[1], 22.5);
  EXPECT_EQ(s.temPtr[0], kEmptyValue);
}

TEST_F(GroupLoad, AFileOfAPromotedModelLoadsWithTheChannelsItsLinesCarry) {
  // A model 8 file whose records carry a second value is read as model 10, three channels:
  // the humidity it never has, and a second value a line lacks, are absent.
  auto reader =
      openGroupFile(std::string(VELMO_SOURCE_DIR) + "/tests/group/fixtures/promoted_two_values.txt");
  ASSERT_NE(reader, nullptr);
  const GroupLoadResult r = fillGroupSlot(6, *reader);
  const GroupSlot& s = groupSlots[6];
  EXPECT_EQ(r.status, GroupLoadResult::loaded);
  EXPECT_FALSE(r.readError);
  EXPECT_EQ(s.deviceId, 10);
  // Record 5 has no value: it ends the load, and record 6 after it is not read.
  EXPECT_EQ(s.length, 4);
  EXPECT_EQ(r.lastRecord, 4);
  const double tem[] = {21.5, 21.6, 21.7, 21.8};
  // Records 1 and 2 carry a second value. The third has the plain mark of an absent channel, the
  // fourth a different value above it, and the two must not be mixed up.
  const double tem2[] = {18.0, 18.1, kAbsentChannel, kAbsentChannel + 3};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(s.temPtr[i], tem[i]);
    EXPECT_DOUBLE_EQ(s.tem2Ptr[i], tem2[i]);
    EXPECT_DOUBLE_EQ(s.rhPtr[i], kAbsentChannel);
  }
}

TEST_F(GroupLoad, AReadErrorEndsTheLoadAndKeepsTheRecordsBeforeIt) {
  // The six header lines and 20 of the 50 records can be read; the next read fails.
  const GroupLoadResult r = load(3, groupFileText("#1", 50, 1, rampValue), 6 + 20);
  EXPECT_TRUE(r.readError);
  EXPECT_EQ(groupSlots[3].length, 20);
  EXPECT_EQ(r.lastRecord, 20);
  EXPECT_DOUBLE_EQ(groupSlots[3].temPtr[19], rampValue(0, 19));
}

TEST_F(GroupLoad, TheHumidityFlagStaysAndBuffersAreReused) {
  load(0, groupFileText("#2", 200, 2, rampValue));
  EXPECT_TRUE(fRhLogger);
  const GroupBuffer* buffer = groupSlots[0].buffer.get();
  // Neither of these two loads has humidity, and the second replaces the only slot that had it,
  // yet the flag stays set.
  load(1, groupFileText("#1", 10, 1, rampValue));
  load(0, groupFileText("#1", 10, 1, rampValue));
  EXPECT_TRUE(fRhLogger);
  EXPECT_EQ(groupSlots[0].buffer.get(), buffer);
  EXPECT_EQ(groupSlots[0].length, 10);
  // The buffer is the same but laid out anew for one channel, so the humidity pointer of the
  // earlier load must be gone.
  EXPECT_EQ(groupSlots[0].rhPtr, nullptr);
}

TEST_F(GroupLoad, RealFilesAreReadLineByLineCutAt78Characters) {
  const std::string path = testing::TempDir() + "group-load-cut.txt";
  std::string text = groupFileText("#1", 2, 1, rampValue);
  // The date and time take 21 characters and the blanks 70, so the value starts at column 92,
  // behind the cut at 78. The line after it ends in a bare newline.
  text += "3 2024-01-31 13:00:00" + std::string(70, ' ') + "7.5\r\n4 2024-01-31 13:01:00 8.5\n";
  // Binary mode, so that the line ends reach the file just as they are written here.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  auto reader = openGroupFile(path);
  ASSERT_NE(reader, nullptr);
  // Line 9 loses its value to the cut: it has three fields and ends the load.
  EXPECT_EQ(fillGroupSlot(0, *reader).lastRecord, 2);
  EXPECT_EQ(openGroupFile(path + ".missing"), nullptr);
  std::remove(path.c_str());
}

}  // namespace
