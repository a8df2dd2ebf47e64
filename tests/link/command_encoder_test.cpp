// Command lines as the logger expects them, by model where the form depends on it.

#include <gtest/gtest.h>

#include <cstring>

#include "link/command_encoder.h"
#include "link/link_state.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/records.h"
#include "platform/serial/rs232.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"
#include "support/wait_until.h"

namespace {

class CommandEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loggerParams = {};
    replyFields = {};
    linkState = {};
    monitorLink.reset();
    currDeviceId = 1;
    replyFields.eVersion = 2.4f;  // absolute clock values
  }
  std::string sent(char code) { return commandText(code); }
  ProgramFolder folder;
};

TEST_F(CommandEncoderTest, SimpleCommandsAndArguments) {
  for (char c : {'I', 'M', 't', 'D', 'Q', 'r'}) EXPECT_EQ(sent(c), std::string(1, c) + "\r");
  LoggerParams& p = loggerParams;
  p.lpSampleRate = 60;
  p.lpUnit = 'C';
  p.lpSchedule = 20;
  p.lpSamplePoints = 3;
  EXPECT_EQ(sent('S'), "S 60 C 20 3\r");
  std::strcpy(p.lpSetId, "ROOM1");
  p.lpSleep = 0;
  EXPECT_EQ(sent('J'), "J ROOM1 0\r");
  p.rtcValue = 788918400;
  EXPECT_EQ(sent('C'), "C 788918400\r");
}

TEST_F(CommandEncoderTest, AlarmCommandByModel) {
  LoggerParams& p = loggerParams;
  const int high[3] = {-50, 300, 800};
  const int low[3] = {-100, 100, 200};
  std::memcpy(p.lpHighLimit, high, sizeof high);
  std::memcpy(p.lpLowLimit, low, sizeof low);
  p.lpUnit = 'C';
  const struct {
    int model;
    const char* text;
  } cases[] = {
      {1, "A -50 -100\r"},
      {15, "A -50 -100\r"},
      {4, "A -50 -100\r"},
      {9, "A -50 -100 300 100\r"},
      {21, "A -50 -100 300 100\r"},
      {18, "A -50 -100 800 200\r"},
      {24, "A -50 -100 800 200\r"},
      {10, "A -50 -100 300 100 800 200\r"},
      {23, "A -50 -100 300 100 800 200\r"},
      {2, ""},
      {0, ""},
  };
  for (const auto& c : cases) {
    currDeviceId = c.model;
    EXPECT_EQ(sent('A'), c.text) << "model " << c.model;
  }
  // Model 4 puts its alarm on humidity when the unit letter is lower case.
  currDeviceId = 4;
  p.lpUnit = 'c';
  EXPECT_EQ(sent('A'), "A 800 200\r");
}

TEST_F(CommandEncoderTest, CalibrationCommandOnlyForCalibratedModels) {
  LoggerParams& p = loggerParams;
  const int d[5] = {144, 1000, 2000, 3000, 4667};
  std::memcpy(p.tempCaliData, d, sizeof d);
  std::strcpy(p.rhCaliZstr, "-1.5");
  std::strcpy(p.rhCaliSstr, "5");
  currDeviceId = 12;
  EXPECT_EQ(sent('R'), "R 144 1000 2000 3000 4667\r");
  currDeviceId = 18;
  EXPECT_EQ(sent('R'), "R -1.5 5\r");
  currDeviceId = 9;
  EXPECT_EQ(sent('R'), "");
}

TEST_F(CommandEncoderTest, OldFirmwareGetsClockValuesOfTheCurrentBlock) {
  folder.clock->set({2026, 6, 15, 12, 0, 0});
  replyFields.eVersion = 2.0f;
  // 2025-06-01 00:00:00 lies in the block that began 2024-01-01 (entry 8: 757382400).
  loggerParams.rtcValue = 802051200;
  EXPECT_EQ(sent('C'), "C 44668800\r");
  EXPECT_EQ(loggerParams.rtcValue, 44668800u);
  // Converting an already converted value leaves it as it is.
  EXPECT_EQ(sent('C'), "C 44668800\r");
}

TEST_F(CommandEncoderTest, WritesExactlyTheFormattedBytes) {
  PseudoTerminal logger;
  ASSERT_TRUE(logger.ok());
  folder.mapPorts({{6, logger.slavePath()}});
  linkState.portNo = 6;
  ASSERT_EQ(OpenComConfig(6, "", 9600, 0, 8, 1, 1024, 1024), 0);
  loggerParams.lpSampleRate = 60;
  loggerParams.lpUnit = 'F';
  loggerParams.lpSchedule = 20;
  loggerParams.lpSamplePoints = 5;
  // The monitor's link sends a request of the user on its next free tick.
  bindMonitorLink();
  monitorLink.assumeHandshake({true, true, true, true});
  monitorLink.request(LinkRequest::setSettings);
  monitorLink.tick();
  std::string bytes;
  EXPECT_TRUE(waitUntil([&] {
    bytes += logger.received();
    return bytes.size() >= 12;
  }));
  EXPECT_EQ(bytes, std::string("S 60 F 20 5\r"));
  monitorLink.reset();
  CloseCom(6);
}

}  // namespace
