// Logger settings and calibration end to end: the settings and calibration windows driven
// as a user drives them, the link sending to the logger simulator on a pseudo-terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "config/logger_settings.h"
#include "core/datetime.h"
#include "i18n/local_strings.h"
#include "link/simulated_link_fixture.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "panels/calibration_panels.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/ui.h"
#include "support/logger_sim_process.h"
#include "support/program_folder.h"
#include "support/ring_choice.h"
#include "views/views_state.h"

namespace {

using namespace setloggerctl;

class ConfigEndToEnd : public SimulatedLinkTest {
 protected:
  // The simulator as COM1, the monitor against it, the logger identified.
  void startWith(std::vector<std::string> args, bool handshake = true) {
    args.insert(args.end(), {"--baud", "115200"});
    startSimulator(std::move(args));
    if (handshake) {
      ASSERT_TRUE(tickUntil([] { return monitorLink.handshake().complete(); }, 60));
    }
  }

  // Ticks until every request is sent and answered.
  static void settle() {
    tickUntil([] { return monitorLink.inFlight() == 0 && !monitorLink.anyRequest(); }, 200);
    for (int i = 0; i < 3; ++i) tick();
  }

  bool saw(const std::string& command) const {
    const std::vector<std::string> seen = commandsSeen();
    return std::find(seen.begin(), seen.end(), command) != seen.end();
  }

  static std::string text(int panel, int control) {
    std::string t;
    GetCtrlVal(panel, control, t);
    return t;
  }

  static void choose(int control, int value) { chooseRingValue(idSetLogger, control, value); }

  static void openSettings() { FireCtrlEvent(idMonitor, mainctl::kSetLogger, EVENT_COMMIT); }

  // Interval 1 minute, start mode 20, Celsius, channel 0 limits 30.5 / -5; OK.
  static void confirmLogging() {
    SetCtrlVal(idSetLogger, kHours, 0);
    SetCtrlVal(idSetLogger, kMinutes, 1);
    SetCtrlVal(idSetLogger, kSeconds, 0);
    choose(kStartMode, 20);
    choose(kUnit, 'C');
    SetCtrlVal(idSetLogger, kHighAlarm, 30.5);
    SetCtrlVal(idSetLogger, kLowAlarm, -5.0);
    FireCtrlEvent(idSetLogger, kLogOk, EVENT_COMMIT);
  }
};

TEST_F(ConfigEndToEnd, OkSendsAlarmThenSettingsAndTheAcknowledgementHidesTheWindow) {
  struct Case {
    const char* model;
    const char* alarm;
    const char* settings;
  } cases[] = {
      {"5343", "A 305 -50", "S 60 C 20 3"},                  // one channel
      {"5356", "A 305 -50 300 100", "S 60 C 20 3"},          // two temperatures
      {"5359", "A 305 -50 300 100 300 100", "S 60 C 20 5"},  // both temperatures and humidity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    startWith({"--model", c.model});
    openSettings();
    ASSERT_TRUE(PanelVisible(idSetLogger));
    folder.dialogs->answerChoice(1);  // send, although the logger's records go
    confirmLogging();
    settle();
    const std::vector<std::string> seen = commandsSeen();
    const auto a = std::find(seen.begin(), seen.end(), c.alarm);
    const auto s = std::find(seen.begin(), seen.end(), c.settings);
    ASSERT_NE(a, seen.end());
    ASSERT_NE(s, seen.end());
    EXPECT_LT(a, s) << "the alarm limits go first";
    EXPECT_FALSE(PanelVisible(idSetLogger)) << "the acknowledged settings close the window";
    EXPECT_EQ(folder.dialogs->records.size(), 1u) << "only the question about the logger's records";
    EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), msg9);
    startAfresh();
  }
}

TEST_F(ConfigEndToEnd, UnansweredSettingsKeepTheWindowOpenWithAWarning) {
  startWith({"--model", "5356", "--fault", "settings-unanswered"});
  openSettings();
  folder.dialogs->answerChoice(1);
  confirmLogging();
  settle();
  EXPECT_TRUE(saw("A 305 -50 300 100"));
  EXPECT_TRUE(saw("S 60 C 20 3"));
  EXPECT_TRUE(PanelVisible(idSetLogger));
  EXPECT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{warn9});
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{warn16});
}

TEST_F(ConfigEndToEnd, SettingsThatEraseTheLoggersRecordsAskFirstNamingThem) {
  struct Case {
    const char* model;
    const char* records;
    int answer;  // 1 send, 2 cancel
    const char* question;
  } cases[] = {
      {"5343", "2016", 1, "The logger holds 2016 records. New logging settings erase them. Send?"},
      {"5343", "2016", 2, "The logger holds 2016 records. New logging settings erase them. Send?"},
      // Three values a record: the logger's 6048 values are 2016 records.
      {"5359", "2016", 2, "The logger holds 2016 records. New logging settings erase them. Send?"},
      // An empty logger loses nothing: no question.
      {"5343", "0", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " holding " + c.records + ", answer " + std::to_string(c.answer));
    startWith({"--model", c.model, "--records", c.records});
    openSettings();
    if (c.answer != 0) folder.dialogs->answerChoice(c.answer);
    confirmLogging();
    settle();
    if (c.question != nullptr) {
      ASSERT_EQ(folder.dialogs->records.size(), 1u);
      EXPECT_EQ(folder.dialogs->records[0].title, std::string(warn9));
      EXPECT_EQ(folder.dialogs->records[0].text, c.question);
      EXPECT_EQ(folder.dialogs->choiceButtons[0], (std::vector<std::string>{"Send", cmdCancel}));
      EXPECT_EQ(folder.dialogs->choiceDefaults[0], 2) << "Enter keeps the logger's records";
    } else {
      EXPECT_TRUE(folder.dialogs->records.empty());
    }
    const bool sent = c.answer != 2;
    const std::vector<std::string> seen = commandsSeen();
    EXPECT_EQ(
        std::any_of(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("S ", 0) == 0; }),
        sent);
    EXPECT_EQ(
        std::any_of(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("A ", 0) == 0; }),
        sent);
    EXPECT_EQ(PanelVisible(idSetLogger), !sent) << "a cancel leaves the window open";
    startAfresh();
  }
}

TEST_F(ConfigEndToEnd, TheWindowStartsAtTheLoggersIntervalAndShowsHowLongTheMemoryLasts) {
  startWith({"--model", "5304", "--rate", "60"});
  openSettings();
  int hours = -1, minutes = -1, seconds = -1;
  GetCtrlVal(idSetLogger, kHours, hours);
  GetCtrlVal(idSetLogger, kMinutes, minutes);
  GetCtrlVal(idSetLogger, kSeconds, seconds);
  EXPECT_EQ(hours * 3600 + minutes * 60 + seconds, 60) << "nothing is saved for the model: the logger's own";
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "16000 points at 0:01:00 fill in 11 d 2 h");

  // The user's changes show at once.
  choose(kPoints, 0);
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "1000 points at 0:01:00 fill in 16 h 40 min");
  SetCtrlVal(idSetLogger, kMinutes, 0);
  SetCtrlVal(idSetLogger, kSeconds, 1);
  FireCtrlEvent(idSetLogger, kSeconds, EVENT_VAL_CHANGED);
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "1000 points at 0:00:01 fill in 16 min 40 s");
  SetCtrlVal(idSetLogger, kSeconds, 0);
  FireCtrlEvent(idSetLogger, kSeconds, EVENT_VAL_CHANGED);
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "") << "no interval, no span";
}

TEST_F(ConfigEndToEnd, AnotherModelReportedByIdentificationRefreshesTheOpenWindow) {
  startWith({"--model", "5359"}, false);
  folder.write("VelmoSetting.ini", "[#10]\r\nPOINTS = 2\r\nRate_Sec = 9\r\n\r\n");
  currDeviceId = 6;
  cSetLoggerCallBack(idMonitor, mainctl::kSetLogger, EVENT_COMMIT, nullptr, 0, 0);
  int count = 0;
  GetNumListItems(idSetLogger, kPoints, count);
  ASSERT_EQ(count, 4);
  ASSERT_TRUE(tickUntil([] { return currDeviceId == 10; }, 40));
  GetNumListItems(idSetLogger, kPoints, count);
  EXPECT_EQ(count, 6);
  GetNumListItems(idSetLogger, kAlarmChannel, count);
  EXPECT_EQ(count, 3);
  int points = -1, seconds = -1;
  GetCtrlIndex(idSetLogger, kPoints, points);
  GetCtrlVal(idSetLogger, kSeconds, seconds);
  EXPECT_EQ(points, 2) << "the settings stored for the new model";
  EXPECT_EQ(seconds, 9);
}

TEST_F(ConfigEndToEnd, ClockAndIdentifierReachTheLogger) {
  startWith({"--model", "5356"});
  openSettings();
  SetCtrlVal(idSetLogger, kIdentifier, "ROOM9");
  SetCtrlVal(idSetLogger, kSleep, 1);
  FireCtrlEvent(idSetLogger, kIdOk, EVENT_COMMIT);
  FireCtrlEvent(idSetLogger, kLoggerDate, EVENT_LEFT_CLICK);
  SetCtrlVal(idSetLogger, kLoggerDate, "2027-01-02");
  SetCtrlVal(idSetLogger, kLoggerTime, "03:04:05");
  tick();
  EXPECT_EQ(text(idSetLogger, kLoggerDate), "2027-01-02") << "the clicked field no longer follows the PC";
  FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
  settle();
  std::uint32_t clock = 0;
  ASSERT_EQ(rtc2CRtc("2027-01-02", "03:04:05", &clock), 0);
  EXPECT_TRUE(saw("J ROOM9 1"));
  EXPECT_TRUE(saw("C " + std::to_string(clock)));
  EXPECT_TRUE(folder.dialogs->records.empty());
  EXPECT_TRUE(PanelVisible(idSetLogger)) << "only the logging settings close the window";
}

struct CaliCase {
  const char* model;
  bool mismatch;
};

TEST_F(ConfigEndToEnd, TemperatureCalibrationRoundTrip) {
  for (const CaliCase c : {CaliCase{"53240", false}, CaliCase{"53240", true}}) {
    SCOPED_TRACE(c.mismatch);
    std::vector<std::string> args{"--model", c.model};
    if (c.mismatch) args.insert(args.end(), {"--fault", "cali-mismatch"});
    startWith(args);
    openSettings();
    FireCtrlEvent(idSetLogger, kCaliStart, EVENT_COMMIT);
    ASSERT_TRUE(tickUntil([] { return PanelVisible(idTempCali); }, 40));
    int d1 = 0, d2 = 0, d3 = 0;
    GetCtrlVal(idTempCali, tempcalictl::kD1, d1);
    GetCtrlVal(idTempCali, tempcalictl::kD2, d2);
    GetCtrlVal(idTempCali, tempcalictl::kD3, d3);
    EXPECT_EQ(d1, 1000);
    EXPECT_EQ(d2, 2000);
    EXPECT_EQ(d3, 3000);
    SetCtrlVal(idTempCali, tempcalictl::kD1, 500);
    SetCtrlVal(idTempCali, tempcalictl::kD2, 400);
    SetCtrlVal(idTempCali, tempcalictl::kD3, 300);
    FireCtrlEvent(idTempCali, tempcalictl::kSet, EVENT_COMMIT);
    settle();
    EXPECT_TRUE(saw("R 586 500 400 300 134"));
    EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), c.mismatch ? warn17 : msg16);
    startAfresh();
  }
}

TEST_F(ConfigEndToEnd, HumidityCalibrationRoundTrip) {
  for (const CaliCase c : {CaliCase{"53265", false}, CaliCase{"53265", true}}) {
    SCOPED_TRACE(c.mismatch);
    std::vector<std::string> args{"--model", c.model};
    if (c.mismatch) args.insert(args.end(), {"--fault", "cali-mismatch"});
    startWith(args);
    openSettings();
    FireCtrlEvent(idSetLogger, kCaliStart, EVENT_COMMIT);
    ASSERT_TRUE(tickUntil([] { return PanelVisible(idRhCali); }, 40));
    EXPECT_EQ(text(idRhCali, rhcalictl::kZero), "0.0");
    EXPECT_EQ(text(idRhCali, rhcalictl::kSpan), "10.0");
    // Refused entries send nothing.
    SetCtrlVal(idRhCali, rhcalictl::kZero, "0.5");
    FireCtrlEvent(idRhCali, rhcalictl::kSet, EVENT_COMMIT);
    EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{warn19});
    EXPECT_FALSE(monitorLink.requested(LinkRequest::writeCalibration) ||
                 monitorLink.requested(LinkRequest::readCalibration));
    SetCtrlVal(idRhCali, rhcalictl::kZero, "-1.5");
    SetCtrlVal(idRhCali, rhcalictl::kSpan, "5");
    FireCtrlEvent(idRhCali, rhcalictl::kSet, EVENT_COMMIT);
    settle();
    EXPECT_TRUE(saw("R -1.5 5"));
    EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), c.mismatch ? warn17 : msg16);
    startAfresh();
  }
}

}  // namespace
