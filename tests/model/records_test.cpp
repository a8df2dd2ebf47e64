// SPDX-License-Identifier: GPL-3.0-or-later
// The record store: its layout per channel layout and its cleared state.

#include <gtest/gtest.h>

#include <cstring>

#include "model/device_table.h"
#include "model/records.h"

namespace {

// Checks how ValPtrInit divides one byte block between clock values and up to three channels of
// doubles, and what clearLoggedData leaves there. SetUp resets the global loggedData and points it
// at the store; ValPtrInit then sets channel pointers and capacity for a model index, which the
// tests measure as byte distances from the block's start.
class RecordStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loggedData = {};
    loggedData.ldPtr = obtainRecordStore();
  }
  const unsigned char* base() const { return loggedData.ldPtr; }
  std::ptrdiff_t offset(const void* p) const { return static_cast<const unsigned char*>(p) - base(); }
};

TEST_F(RecordStoreTest, ChannelsSitWhereTheLayoutPutsThem) {
  // Model 10 shares the value area among three channels: 5333 doubles take 42664 bytes, so the
  // channels start that far apart behind the 64000 bytes of clock values.
  const struct {
    int model;                // one model of each channel layout
    std::ptrdiff_t tem2, rh;  // byte offsets, -1 for no channel
    int capacity;
  } cases[] = {
      {1, -1, -1, 16000},
      {4, -1, 64000 + 64000, 8000},
      {9, 64000 + 64000, -1, 8000},
      {10, 64000 + 42664, 64000 + 85328, 5333},
  };
  for (const auto& c : cases) {
    ValPtrInit(c.model);
    EXPECT_EQ(offset(loggedData.rtcPtr), 0) << c.model;
    EXPECT_EQ(offset(loggedData.vTemPtr), 64000) << c.model;
    EXPECT_EQ(c.tem2 < 0 ? loggedData.vTem2Ptr == nullptr : offset(loggedData.vTem2Ptr) == c.tem2, true)
        << c.model;
    EXPECT_EQ(c.rh < 0 ? loggedData.vRhPtr == nullptr : offset(loggedData.vRhPtr) == c.rh, true) << c.model;
    EXPECT_EQ(loggedData.capacity, c.capacity) << c.model;
    EXPECT_EQ(channelCapacity(c.model), c.capacity);
    // The last channel's last record ends inside the block.
    const double* last = loggedData.vRhPtr     ? loggedData.vRhPtr
                         : loggedData.vTem2Ptr ? loggedData.vTem2Ptr
                                               : loggedData.vTemPtr;
    // The pointer is one past the last record, so equality is allowed; for model 10 it lies at
    // 149328 + 42664 = 191992.
    EXPECT_LE(offset(last + c.capacity), kStoreBytes) << c.model;
  }
}

TEST_F(RecordStoreTest, ModelIndexOutsideTheTableLeavesTheChannelsAsTheyWere) {
  ValPtrInit(10);
  double* rh = loggedData.vRhPtr;
  ValPtrInit(25);
  ValPtrInit(-1);
  EXPECT_EQ(loggedData.vRhPtr, rh);
  EXPECT_EQ(loggerType(99), loggerType(1));
  EXPECT_EQ(loggerDataNum(-5), 1);
}

TEST_F(RecordStoreTest, ClearingEmptiesEveryPositionWhateverTheLayout) {
  // Fill with a non-zero pattern first, so that a position the clear skips can't pass as empty.
  std::memset(loggedData.ldPtr, 0xAB, kStoreBytes);
  ValPtrInit(1);  // a one-channel layout: the clear still covers the whole value area
  clearLoggedData();
  const auto* clock = reinterpret_cast<const std::uint32_t*>(base());
  const auto* values = reinterpret_cast<const double*>(base() + kValueAreaOffset);
  for (int i = 0; i < kMaxRecords; ++i) {
    ASSERT_EQ(clock[i], 0u) << i;
    ASSERT_EQ(values[i], kEmptyValue) << i;
  }
}

}  // namespace
