// SPDX-License-Identifier: GPL-3.0-or-later
// "VelmoSetting.ini": what OK of the logging settings stores per model, and what the next
// opening of the window brings back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/config_fixture.h"
#include "platform/ini/ini.h"

namespace {

using namespace setloggerctl;

// Binary mode keeps the CR LF line ends, so two files compare byte for byte. A file that cannot be
// opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::uint32_t clockValue(const char* date, const char* time) {
  std::uint32_t v = 0;
  EXPECT_EQ(rtc2CRtc(date, time, &v), 0);
  return v;
}

class SettingsFile : public ConfigPanel {
 protected:
  // OK of the logging settings on an open window, with the limits of channel 0.
  void confirm(double high, double low) {
    limits(high, low);
    FireCtrlEvent(idSetLogger, kLogOk, EVENT_COMMIT);
    // The streamed text is evaluated only when the assertion fails, so records[0] exists whenever
    // it is read. A failure leaves confirm() but not the test that called it.
    ASSERT_TRUE(folder.dialogs->records.empty()) << folder.dialogs->records[0].text;
  }
};

TEST_F(SettingsFile, TwoModelsSectionsSortedAgainstTheGoldenFile) {
  open(9);
  interval(0, 1, 0);
  choose(kStartMode, 0);
  SetCtrlVal(idSetLogger, kStartDate, "2026-12-24");
  SetCtrlVal(idSetLogger, kStartTime, "10:00:00");
  // limits() fills the fields of the channel chosen at that moment. Channel 1 therefore gets its
  // pair first, and channel 0 is chosen again before confirm() enters 30.5 and -10.0.
  choose(kAlarmChannel, 1);
  limits(40.5, -20.0);
  choose(kAlarmChannel, 0);
  confirm(30.5, -10.0);

  open(21);
  interval(1, 2, 3);
  choose(kPoints, 0);
  choose(kStartMode, 20);
  confirm(25.0, 0.5);

  const auto golden = std::filesystem::path(__FILE__).parent_path() / "velmo_setting_golden.ini";
  EXPECT_EQ(readAll(folder.file("VelmoSetting.ini")), readAll(golden.string()));
}

TEST_F(SettingsFile, LimitsComeBackExactlyAsEntered) {
  // 3276.7 and -3276.8 are 32767 and -32768 tenths, the ends of a signed 16-bit number. 0.1 and
  // -0.3 have no exact binary form, so the stored text must lead back to the very same double.
  const double high[3] = {30.5, 3276.7, 0.1};
  const double low[3] = {-10.0, -3276.8, -0.3};
  open(13);
  // Channel 0 comes last so that it is still the chosen one when confirm() enters its limits
  // again.
  for (int ch : {2, 1, 0}) {
    choose(kAlarmChannel, ch);
    limits(high[ch], low[ch]);
  }
  confirm(high[0], low[0]);
  // Emptying the parameters in memory means that the values compared below can only come from the
  // second opening.
  loggerParams = LoggerParams{};
  open(13);
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(loggerParams.lpTmpHigh[ch], high[ch]) << ch;
    EXPECT_EQ(loggerParams.lpTmpLow[ch], low[ch]) << ch;
  }
  double shown = 0;
  GetCtrlVal(idSetLogger, kHighAlarm, shown);
  EXPECT_EQ(shown, 30.5);
  open(9);  // another model has nothing stored: the defaults
  EXPECT_EQ(loggerParams.lpTmpHigh[0], sLocal.defaultHigh);
}

TEST_F(SettingsFile, StoredStartIsShownUnlessItIsPast) {
  // The clock stands at 2026-12-14 09:05:03.
  const std::uint32_t now = clockValue("2026-12-14", "09:05:03");
  // A start one second past gives way to the clock's own time. The last row lies a day and an hour
  // ahead (86400 + 3600 seconds) and is shown as stored.
  struct Case {
    std::uint32_t stored;
    const char* date;
    const char* time;
  } cases[] = {
      {now - 1, "2026-12-14", "09:05:03"},
      {now, "2026-12-14", "09:05:03"},
      {now + 86400 + 3600, "2026-12-15", "10:05:03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Mode and POINTS hold ring positions, not codes: Mode = 1 is the second entry, which stands
    // for start mode 0.
    folder.write("VelmoSetting.ini",
                 "[#9]\r\nMode = 1\r\nPOINTS = 2\r\nRate_Hour = 0\r\nRate_Min = 5\r\nRate_Sec = 0\r\n"
                 "Schedule = " +
                     std::to_string(c.stored) + "\r\n\r\n");
    open(9);
    EXPECT_EQ(text(idSetLogger, kStartDate), c.date);
    EXPECT_EQ(text(idSetLogger, kStartTime), c.time);
    int points = -1, mode = -1, minutes = -1;
    GetCtrlIndex(idSetLogger, kPoints, points);
    GetCtrlIndex(idSetLogger, kStartMode, mode);
    GetCtrlVal(idSetLogger, kMinutes, minutes);
    EXPECT_EQ(points, 2);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(minutes, 5);
    EXPECT_EQ(dimmed(kStartDate), 0) << "start mode 0 takes the date";
  }
}

TEST_F(SettingsFile, ABadStartDateWithAnotherStartModeStoresNoSchedule) {
  open(9);
  choose(kStartMode, 20);
  // The date does not exist, yet confirm() expects no message, because start mode 20 does not use
  // it.
  SetCtrlVal(idSetLogger, kStartDate, "2026-02-30");
  confirm(30.0, 10.0);
  IniText ini = Ini_New(1);
  ASSERT_EQ(Ini_ReadFromFile(ini, folder.file("VelmoSetting.ini")), 0);
  EXPECT_EQ(Ini_NumberOfItems(ini, "#9"), 12);
  EXPECT_EQ(Ini_ItemExists(ini, "#9", "Schedule"), 0);
  // Only EXPECT checks follow the read, so a wrong count still reaches this disposal.
  Ini_Dispose(ini);
}

TEST_F(SettingsFile, StoredPositionsBeyondTheRingAreIgnored) {
  // Model 15 offers three points choices and one start mode, so positions 5 and 4 lie outside and
  // both rings stay at position 0. The rate in the same section must still be taken.
  folder.write("VelmoSetting.ini", "[#15]\r\nMode = 4\r\nPOINTS = 5\r\nRate_Sec = 7\r\n\r\n");
  open(15);
  int points = -1, mode = -1, seconds = -1;
  GetCtrlIndex(idSetLogger, kPoints, points);
  GetCtrlIndex(idSetLogger, kStartMode, mode);
  GetCtrlVal(idSetLogger, kSeconds, seconds);
  EXPECT_EQ(points, 0);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(seconds, 7);
}

}  // namespace
