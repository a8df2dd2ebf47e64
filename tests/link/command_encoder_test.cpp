// SPDX-License-Identifier: GPL-3.0-or-later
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

// The command formats by model are tested in the protocol's own tests; here the monitor's
// values go in and its clock conversions apply.
TEST_F(CommandEncoderTest, TheMonitorsValuesGoIntoTheCommands) {
  LoggerParams& p = loggerParams;
  std::strcpy(p.lpSetId, "ROOM1");
  p.lpSleep = 1;
  EXPECT_EQ(sent('J'), "J ROOM1 1\r");
  p.lpHighLimit[0] = -50;
  p.lpLowLimit[0] = -100;
  currDeviceId = 1;
  EXPECT_EQ(sent('A'), "A -50 -100\r");
  std::strcpy(p.rhCaliZstr, "-1.5");
  std::strcpy(p.rhCaliSstr, "5");
  currDeviceId = 18;
  EXPECT_EQ(sent('R'), "R -1.5 5\r");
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
