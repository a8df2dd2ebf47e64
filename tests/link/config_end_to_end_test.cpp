// SPDX-License-Identifier: GPL-3.0-or-later
// Logger settings and calibration end to end: the settings and calibration windows driven
// as a user drives them, the link sending to the logger simulator on a pseudo-terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "archive/archive.h"
#include "archive/archive_thread.h"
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
#include "support/locale_scope.h"
#include "support/logger_sim_process.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"
#include "support/ring_choice.h"
#include "support/time_zone_scope.h"
#include "support/wait_until.h"
#include "views/views_state.h"

namespace {

using namespace setloggerctl;

// Drives the program's windows by setting controls and firing their events, ticks the monitor so
// that its link talks to a simulated or played logger, and then compares the command lines sent,
// the dialogs, the controls and the archive's events with what is expected. A test starts a logger
// first, queues the answer to any question before the OK that raises it, and lets the link become
// idle before it looks at results. Tests that loop over cases call startAfresh after each one,
// since the link, the panels and the dialog records are shared state. PlayedLoggerConfig replaces
// the simulator where a test must choose which commands are acknowledged.
class ConfigEndToEnd : public SimulatedLinkTest {
 protected:
  // The simulator as COM1, the monitor against it, the logger identified.
  void startWith(std::vector<std::string> args, bool handshake = true) {
    args.insert(args.end(), {"--baud", "115200"});
    startSimulator(std::move(args));
    if (handshake) {
      // A fatal assertion here leaves only this helper, so the calling test still runs on. With
      // `handshake` false the test does the ticking itself and can open a window before the logger
      // is identified.
      ASSERT_TRUE(tickUntil([] { return monitorLink.handshake().complete(); }, 60));
    }
  }

  // Ticks until every request is sent and answered.
  static void settle() {
    // Both conditions are needed: a request still queued is not in flight yet, and one in flight
    // is no longer queued. The result is dropped, so a link that stays busy for 200 ticks shows up
    // only in the test's later expectations.
    tickUntil([] { return monitorLink.inFlight() == 0 && !monitorLink.anyRequest(); }, 200);
    for (int i = 0; i < 3; ++i) tick();
  }

  // The whole line must match, without its CR. The list is held in a local so that both iterators
  // passed to find belong to the same vector.
  bool saw(const std::string& command) const {
    const std::vector<std::string> seen = commandsSeen();
    return std::find(seen.begin(), seen.end(), command) != seen.end();
  }

  static std::string text(int panel, int control) {
    std::string t;
    GetCtrlVal(panel, control, t);
    return t;
  }

  // Takes the value behind a ring's entry, such as 'C' for the unit or 20 for the start mode.
  static void choose(int control, int value) { chooseRingValue(idSetLogger, control, value); }

  static void openSettings() { FireCtrlEvent(idMonitor, mainctl::kSetLogger, EVENT_COMMIT); }

  // Interval 1 minute, start mode 20, Celsius, channel 0 limits 30.5 / -5; OK.
  static void confirmLogging() { confirmLoggingStartingIn(20); }
  // The same starting in `startMode`; mode 0 starts at 2027-01-02 03:04:05.
  static void confirmLoggingStartingIn(int startMode) {
    // All three fields are written because the window opens with the logger's own interval in
    // them. 0 h, 1 min and 0 s make the 60 in "S 60 C 20 3".
    SetCtrlVal(idSetLogger, kHours, 0);
    SetCtrlVal(idSetLogger, kMinutes, 1);
    SetCtrlVal(idSetLogger, kSeconds, 0);
    choose(kStartMode, startMode);
    // Only mode 0 needs a date and time. Mode 20 is the one the archive writes as
    // "start=immediately".
    if (startMode == 0) {
      SetCtrlVal(idSetLogger, kStartDate, "2027-01-02");
      SetCtrlVal(idSetLogger, kStartTime, "03:04:05");
    }
    choose(kUnit, 'C');
    // Limits travel in tenths of a degree: 30.5 becomes 305 and -5 becomes -50. Other channels are
    // left as the window offers them, which gives the 300 and 100 (30 and 10) in the expected
    // commands.
    SetCtrlVal(idSetLogger, kHighAlarm, 30.5);
    SetCtrlVal(idSetLogger, kLowAlarm, -5.0);
    // On a logger that holds records this raises the question about erasing them, so its answer
    // must already be queued.
    FireCtrlEvent(idSetLogger, kLogOk, EVENT_COMMIT);
  }

  // The identifier ROOM9 with sleep on, then the clock 2027-01-02 03:04:05, each on its OK.
  static void confirmIdentifierAndClock() {
    SetCtrlVal(idSetLogger, kIdentifier, "ROOM9");
    SetCtrlVal(idSetLogger, kSleep, 1);
    FireCtrlEvent(idSetLogger, kIdOk, EVENT_COMMIT);
    // The click stops the date field from following the PC's clock. Without it a tick could
    // replace the date entered on the next line.
    FireCtrlEvent(idSetLogger, kLoggerDate, EVENT_LEFT_CLICK);
    SetCtrlVal(idSetLogger, kLoggerDate, "2027-01-02");
    SetCtrlVal(idSetLogger, kLoggerTime, "03:04:05");
    FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
  }

  // The temperature calibration window's three entries 500, 400 and 300, set.
  static void confirmTemperatureCalibration() {
    // These become the three middle numbers of "R 586 500 400 300 134"; the program adds the first
    // and the last itself.
    SetCtrlVal(idTempCali, tempcalictl::kD1, 500);
    SetCtrlVal(idTempCali, tempcalictl::kD2, 400);
    SetCtrlVal(idTempCali, tempcalictl::kD3, 300);
    FireCtrlEvent(idTempCali, tempcalictl::kSet, EVENT_COMMIT);
  }

  // The events of the program folder's archive from the `from`-th on, once the archive's work is
  // done; the archive's chain must hold.
  static std::vector<ArchiveEvent> archivedEvents(std::size_t from = 0) {
    finishArchiveWork();
    std::string error;
    const std::unique_ptr<ArchiveDb> archive = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
    // An EXPECT with a return of its own, because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(archive) << error;
    if (!archive) return {};
    // The check takes no starting point, so it covers the rows of earlier cases too, whatever
    // `from` is.
    const ArchiveCheck check = archive->verify(error);
    EXPECT_TRUE(check.ok) << "row " << check.brokenRow << ": " << check.what << error;
    std::vector<ArchiveEvent> events = archive->events(error);
    EXPECT_EQ(error, "");
    // The clamp keeps the erase inside the vector: with `from` 3 and only 2 events it removes both
    // and returns an empty list, which the caller's comparison then reports.
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(std::min(from, events.size())));
    return events;
  }
};

// An event as a test expects it: its kind, logger and payload.
struct NotedEvent {
  ArchiveEventKind kind;
  std::string loggerId;
  std::string payload;
  // Lets EXPECT_EQ compare whole vectors of events, so a missing, extra or reordered event fails
  // as well as a wrong payload.
  bool operator==(const NotedEvent&) const = default;
};

// gtest prints a failed comparison through this operator. It finds it by argument-dependent
// lookup, so it must stay in the same namespace as NotedEvent.
std::ostream& operator<<(std::ostream& out, const NotedEvent& e) {
  return out << archiveEventKindName(e.kind) << " of " << e.loggerId << ": " << e.payload;
}

// Copies just the three compared members, so anything else an archive event carries has no
// influence on the tests.
std::vector<NotedEvent> noted(const std::vector<ArchiveEvent>& events) {
  std::vector<NotedEvent> out;
  for (const ArchiveEvent& e : events) out.push_back({e.kind, e.loggerId, e.payload});
  return out;
}

TEST_F(ConfigEndToEnd, OkSendsAlarmThenSettingsAndTheAcknowledgementHidesTheWindow) {
  struct Case {
    const char* model;
    // A high and a low limit for each channel, in tenths: one pair for 5343, two for 5356, three
    // for 5359.
    const char* alarm;
    // Interval in seconds, unit, start mode and number of points. The last one is not set by
    // confirmLogging, so it shows the window's choice for the model, 3 or 5.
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
    // Needed before the order is compared: with the settings line missing, `s` would be the end
    // iterator and `a < s` would hold all the same.
    ASSERT_NE(s, seen.end());
    EXPECT_LT(a, s) << "the alarm limits go first";
    EXPECT_FALSE(PanelVisible(idSetLogger)) << "the acknowledged settings close the window";
    EXPECT_EQ(folder.dialogs->records.size(), 1u) << "only the question about the logger's records";
    EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), msg9);
    // The next round again expects exactly one dialog, so nothing of this one may remain.
    startAfresh();
  }
}

// The logger acknowledges the alarm limits but stays silent on the settings. Both commands must
// have gone out, and the window stays open so that the user's entries are not lost.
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
    // 0 stands for no question expected, so no answer is queued for that case.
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
      // Fatal, because the lines below index the first dialog.
      ASSERT_EQ(folder.dialogs->records.size(), 1u);
      EXPECT_EQ(folder.dialogs->records[0].title, std::string(warn9));
      EXPECT_EQ(folder.dialogs->records[0].text, c.question);
      // Answers count the buttons from 1, so 1 is Send and 2 is Cancel.
      EXPECT_EQ(folder.dialogs->choiceButtons[0], (std::vector<std::string>{"Send", cmdCancel}));
      EXPECT_EQ(folder.dialogs->choiceDefaults[0], 2) << "Enter keeps the logger's records";
    } else {
      EXPECT_TRUE(folder.dialogs->records.empty());
    }
    // True for answer 1 and also for 0, where the settings go without a question.
    const bool sent = c.answer != 2;
    const std::vector<std::string> seen = commandsSeen();
    // rfind from position 0 is a starts-with test; the blank after the letter makes it match the
    // command with its arguments.
    EXPECT_EQ(
        std::any_of(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("S ", 0) == 0; }),
        sent);
    // The alarm limits go before the settings, so a cancel has to hold them back too, not just the
    // command that erases the records.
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
  // 16000 points x 60 s = 960000 s, which is 11 days, 2 hours and 40 minutes. The text keeps the
  // two largest units and drops the 40 minutes.
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "16000 points at 0:01:00 fill in 11 d 2 h");

  // The user's changes show at once.
  choose(kPoints, 0);
  // 1000 x 60 s = 60000 s, exactly 16 h 40 min.
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "1000 points at 0:01:00 fill in 16 h 40 min");
  // No event is fired for the minutes. The one fired for the seconds makes the window work out the
  // span from all its fields, here 1000 x 1 s = 16 min 40 s.
  SetCtrlVal(idSetLogger, kMinutes, 0);
  SetCtrlVal(idSetLogger, kSeconds, 1);
  FireCtrlEvent(idSetLogger, kSeconds, EVENT_VAL_CHANGED);
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "1000 points at 0:00:01 fill in 16 min 40 s");
  SetCtrlVal(idSetLogger, kSeconds, 0);
  FireCtrlEvent(idSetLogger, kSeconds, EVENT_VAL_CHANGED);
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "") << "no interval, no span";
}

TEST_F(ConfigEndToEnd, TheWindowOpenedDuringIdentificationTakesTheLoggersStatusWhenItArrives) {
  startWith({"--model", "5304", "--rate", "300", "--unit", "F", "--id", "FRIDGE2"}, false);
  openSettings();
  // Guards the premise: had the status already been read, the test would pass without showing that
  // an open window is filled in later.
  ASSERT_FALSE(monitorLink.handshake().memoryRead) << "opened before the logger's status is known";
  ASSERT_TRUE(tickUntil([] { return monitorLink.handshake().complete(); }, 60));
  int hours = -1, minutes = -1, seconds = -1, unit = 0;
  GetCtrlVal(idSetLogger, kHours, hours);
  GetCtrlVal(idSetLogger, kMinutes, minutes);
  GetCtrlVal(idSetLogger, kSeconds, seconds);
  GetCtrlVal(idSetLogger, kUnit, unit);
  EXPECT_EQ(hours * 3600 + minutes * 60 + seconds, 300);
  EXPECT_EQ(unit, 'F');
  EXPECT_EQ(text(idSetLogger, kIdentifier), "FRIDGE2");
  // 16000 x 300 s = 4800000 s, which is 55 days and 48000 s; that rest is 13 h 20 min, shown as 13
  // h.
  EXPECT_EQ(text(idSetLogger, kMemoryLasts), "16000 points at 0:05:00 fill in 55 d 13 h");

  // A status read again later (a download's identification) leaves the user's entries alone.
  SetCtrlVal(idSetLogger, kMinutes, 7);
  FireCtrlEvent(idMonitor, mainctl::kStart, EVENT_COMMIT);
  ASSERT_TRUE(tickUntil([] { return monitorLink.handshake().memoryRead; }, 60));
  GetCtrlVal(idSetLogger, kMinutes, minutes);
  // A refresh from the logger would have put back 5, the minutes of its 300 s interval.
  EXPECT_EQ(minutes, 7);
}

TEST_F(ConfigEndToEnd, AnotherModelReportedByIdentificationRefreshesTheOpenWindow) {
  startWith({"--model", "5359"}, false);
  // Stored settings for device id 10, the id the simulated 5359 is identified as. POINTS is the
  // position in the list, which is why the check below reads the index.
  folder.write("VelmoSetting.ini", "[#10]\r\nPOINTS = 2\r\nRate_Sec = 9\r\n\r\n");
  // Pretends another model is current, so the window is built with that model's lists before
  // identification corrects it.
  currDeviceId = 6;
  cSetLoggerCallBack(idMonitor, mainctl::kSetLogger, EVENT_COMMIT, nullptr, 0, 0);
  int count = 0;
  GetNumListItems(idSetLogger, kPoints, count);
  ASSERT_EQ(count, 4);
  // The simulator's identification replaces the id set above. The lists must then grow from 4 to 6
  // point choices and offer three alarm channels.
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
  // Gives the window a chance to overwrite the date before it is checked.
  tick();
  EXPECT_EQ(text(idSetLogger, kLoggerDate), "2027-01-02") << "the clicked field no longer follows the PC";
  FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
  settle();
  std::uint32_t clock = 0;
  // The expected number comes from the program's own conversion, so the test covers the way from
  // the window to the logger, not the arithmetic of the conversion.
  ASSERT_EQ(rtc2CRtc("2027-01-02", "03:04:05", &clock), 0);
  EXPECT_TRUE(saw("J ROOM9 1"));
  EXPECT_TRUE(saw("C " + std::to_string(clock)));
  EXPECT_TRUE(folder.dialogs->records.empty());
  EXPECT_TRUE(PanelVisible(idSetLogger)) << "only the logging settings close the window";
}

struct CaliCase {
  const char* model;
  // With the fault the logger acknowledges the new values but reads back others. The command sent
  // is the same; only the final status line differs.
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
    // The window appears only after the logger's present calibration has been read, so it takes
    // ticks. The 1000, 2000 and 3000 below are the simulator's starting values.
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
    // Looked at before any further tick, because a queued request would leave the queue once it
    // was sent.
    EXPECT_FALSE(monitorLink.requested(LinkRequest::writeCalibration) ||
                 monitorLink.requested(LinkRequest::readCalibration));
    SetCtrlVal(idRhCali, rhcalictl::kZero, "-1.5");
    SetCtrlVal(idRhCali, rhcalictl::kSpan, "5");
    FireCtrlEvent(idRhCali, rhcalictl::kSet, EVENT_COMMIT);
    settle();
    // The entries go out as typed: "5" stays "5" and does not become "5.0".
    EXPECT_TRUE(saw("R -1.5 5"));
    EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), c.mismatch ? warn17 : msg16);
    startAfresh();
  }
}

// What the logger acknowledged is an event of the archive's chain, with what it was before
// where the monitor knows it; numbers are written with "." whatever the locale.
TEST_F(ConfigEndToEnd, WhatTheLoggerAcknowledgedIsAnEventOfTheArchive) {
  // Summer time began in the night before the first record (+02:00); in January it is +01:00.
  TimeZoneScope zone("Europe/Berlin");
  LocaleScope comma(kCommaLocales[0]);
  // Follows from the simulator's arguments in the loop below: 30 s, 2016 records and the first at
  // 08:10 local time. It is the same for every settings case.
  const std::string old = "old: rate=30 s; unit=C; records=2016; first_record=2026-03-29T08:10:00+02:00";
  // The points are chosen explicitly because the window's own choice differs by model; entry 2 is
  // the 4000 points in the payloads.
  const auto settings = [this](int startMode) {
    folder.dialogs->answerChoice(1);  // send, although the logger's records go
    choose(kPoints, 2);
    confirmLoggingStartingIn(startMode);
  };
  const auto temperatureCalibration = [] {
    FireCtrlEvent(idSetLogger, kCaliStart, EVENT_COMMIT);
    // A failure here leaves only the lambda; the case goes on and its event comparison then fails
    // too.
    ASSERT_TRUE(tickUntil([] { return PanelVisible(idTempCali); }, 40));
    confirmTemperatureCalibration();
  };
  const auto humidityCalibration = [] {
    FireCtrlEvent(idSetLogger, kCaliStart, EVENT_COMMIT);
    ASSERT_TRUE(tickUntil([] { return PanelVisible(idRhCali); }, 40));
    SetCtrlVal(idRhCali, rhcalictl::kZero, "-1.5");
    SetCtrlVal(idRhCali, rhcalictl::kSpan, "5");
    FireCtrlEvent(idRhCali, rhcalictl::kSet, EVENT_COMMIT);
  };
  using enum ArchiveEventKind;
  const struct {
    const char* what;
    const char* model;
    // A null pointer starts the simulator without a fault.
    const char* fault;
    std::function<void()> act;
    std::vector<NotedEvent> expected;
  } cases[] = {
      {"settings of one channel",
       "5343",
       nullptr,
       [&] { settings(20); },
       {{settingsSent, "ROOM7",
         old + " | new: points=4000; rate=60 s; start=immediately; unit=C; t1_high=30.5; t1_low=-5"}}},
      {"settings of three channels starting at a time",
       "5359",
       nullptr,
       [&] { settings(0); },
       {{settingsSent, "ROOM7",
         old + " | new: points=4000; rate=60 s; start=2027-01-02T03:04:05+01:00; unit=C; t1_high=30.5; "
               "t1_low=-5; t2_high=30; t2_low=10; rh_high=30; rh_low=10"}}},
      // The logger took the limits, not the settings after them.
      {"settings unanswered",
       "5356",
       "settings-unanswered",
       [&] { settings(20); },
       {{settingsSent, "ROOM7", old + " | new: t1_high=30.5; t1_low=-5; t2_high=30; t2_low=10"}}},
      // The identifier goes first; the clock then goes to the logger under its new one.
      {"identifier and clock",
       "5356",
       nullptr,
       [] { confirmIdentifierAndClock(); },
       {{identifierWritten, "ROOM7", "old: id=ROOM7 | new: id=ROOM9; sleep=on"},
        {clockSet, "ROOM9", "clock=2027-01-02T03:04:05+01:00"}}},
      {"temperature calibration",
       "53240",
       nullptr,
       temperatureCalibration,
       {{calibrationWritten, "ROOM7", "temperature=586,500,400,300,134"}}},
      // Acknowledged, read back otherwise: what was written is noted all the same.
      {"temperature calibration read back otherwise",
       "53240",
       "cali-mismatch",
       temperatureCalibration,
       {{calibrationWritten, "ROOM7", "temperature=586,500,400,300,134"}}},
      {"humidity calibration",
       "53265",
       nullptr,
       humidityCalibration,
       {{calibrationWritten, "ROOM7", "zero=-1.5; span=5"}}},
  };
  // The archive outlives startAfresh, so each case skips the events that earlier cases left and
  // compares only its own.
  std::size_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--model", c.model,  "--id", "ROOM7",        "--records",
                                     "2016",    "--rate", "30",   "--first-time", "2026-03-29 08:10:00"};
    if (c.fault != nullptr) args.insert(args.end(), {"--fault", c.fault});
    startWith(args);
    openSettings();
    c.act();
    settle();
    const std::vector<ArchiveEvent> events = archivedEvents(before);
    EXPECT_EQ(noted(events), c.expected);
    before += events.size();
    startAfresh();
  }
}

// A logger played by the test, which acknowledges only the configuration commands it is told
// to: what it did not acknowledge, and what the window refused to send, is no event.
class PlayedLoggerConfig : public ConfigEndToEnd {
 protected:
  // The monitor on COM1 against the played logger, identified as ROOM7 of `model`, holding
  // 2016 records at 30 s.
  void startPlayed(const std::string& model) {
    model_ = model;
    ASSERT_TRUE(logger.ok());
    folder.mapPorts({{1, logger.slavePath()}});
    ASSERT_EQ(startLinkLayer(), 0);
    logger.received();                // what start-up flushed
    folder.dialogs->records.clear();  // the port search at start-up
    // No configuration command is acknowledged here; the handshake's questions are answered
    // regardless of the argument.
    for (int i = 0; i < 40 && !monitorLink.handshake().complete(); ++i) play("");
    ASSERT_TRUE(monitorLink.handshake().complete());
  }

  // One tick with the logger's answer, once the monitor has read it: the handshake's and the
  // calibration's replies, and a prompt for a configuration command whose letter is in
  // `acknowledges`.
  void play(const std::string& acknowledges) {
    const std::string in = tickAndReceive(logger);
    if (in.empty()) return;
    std::string answer;
    // Each question is matched with its CR. The status reply counts values, not records: 4032 from
    // a logger with two temperatures are 2016 records. Case matters further down: "r" reads the
    // calibration, while "R" writes it and needs its letter in `acknowledges`.
    if (in == "I\r")
      answer = "i ROOM7 " + model_ + "\r";
    else if (in == "M\r")
      answer = "m 4032 30 C 0 0\r";
    else if (in == "t\r")
      answer = "t 0\r>\r";
    else if (in == "r\r")
      answer = "r 0 1000 2000 3000 0\r>\r";
    else if (acknowledges.find(in[0]) != std::string::npos)
      answer = ">\r";
    // Staying silent is how the played logger refuses a command; the link then gives up by itself
    // during later ticks.
    if (answer.empty()) return;
    logger.send(answer);
    // A question is one letter and its CR, two characters; a configuration command has arguments
    // and is longer.
    const bool configuration = in.size() > 2;
    EXPECT_TRUE(waitUntil([configuration] {
      // A configuration command may stay in flight for the rest of its reply window after the
      // prompt has been read, so the wait is for the confirmation instead.
      return configuration ? !monitorLink.unconfirmed() : monitorLink.inFlight() == 0;
    })) << "no answer to "
        << in;
  }

  // Plays until every request is served and its reply window is over.
  void serve(const std::string& acknowledges) {
    for (int i = 0; i < 200 && (monitorLink.inFlight() != 0 || monitorLink.anyRequest()); ++i)
      play(acknowledges);
    // Unlike settle, running out of rounds is reported, since a request still open could add an
    // event after the archive has been read.
    EXPECT_EQ(monitorLink.inFlight(), 0);
    EXPECT_FALSE(monitorLink.anyRequest());
  }

  // One terminal serves all cases of a test, so bytes left by one case would be read as commands
  // of the next.
  PseudoTerminal logger;
  // Set before the first tick, because the reply to "I" names the model.
  std::string model_;
};

TEST_F(PlayedLoggerConfig, OnlyWhatTheLoggerAcknowledgedIsNoted) {
  TimeZoneScope zone("Europe/Berlin");
  // The played logger answers "t 0", which the monitor takes as 2000-01-01 00:00:00; Berlin is at
  // +01:00 in January.
  const std::string old = "old: rate=30 s; unit=C; records=2016; first_record=2000-01-01T00:00:00+01:00";
  const auto settings = [this] {
    folder.dialogs->answerChoice(1);
    choose(kPoints, 2);
    confirmLogging();
  };
  // An identifier with a blank in it and a month 13: the window must refuse both. The case
  // acknowledges J and C, so a command that slipped through would leave an event.
  const auto refusedIdentifierAndClock = [] {
    SetCtrlVal(idSetLogger, kIdentifier, "ROOM 9");
    FireCtrlEvent(idSetLogger, kIdOk, EVENT_COMMIT);
    FireCtrlEvent(idSetLogger, kLoggerDate, EVENT_LEFT_CLICK);
    SetCtrlVal(idSetLogger, kLoggerDate, "2027-13-02");
    FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
  };
  const auto calibration = [this] {
    FireCtrlEvent(idSetLogger, kCaliStart, EVENT_COMMIT);
    // The played logger answers only inside play, so waiting with plain ticks would never bring
    // the calibration window up.
    for (int i = 0; i < 40 && !PanelVisible(idTempCali); ++i) play("");
    ASSERT_TRUE(PanelVisible(idTempCali));
    confirmTemperatureCalibration();
  };
  const std::string limits = "t1_high=30.5; t1_low=-5; t2_high=30; t2_low=10";
  using enum ArchiveEventKind;
  const struct {
    const char* what;
    const char* model;
    std::function<void()> act;
    // Letters of the commands that get a prompt: J identifier, C clock, A alarm limits, S
    // settings, R calibration.
    const char* acknowledges;
    // The logger's name in an event is the one valid at that moment: if J goes unanswered, the
    // clock event still belongs to ROOM7.
    std::vector<NotedEvent> expected;
  } cases[] = {
      {"identifier taken, clock not",
       "5356",
       confirmIdentifierAndClock,
       "J",
       {{identifierWritten, "ROOM7", "old: id=ROOM7 | new: id=ROOM9; sleep=on"}}},
      {"clock taken, identifier not",
       "5356",
       confirmIdentifierAndClock,
       "C",
       {{clockSet, "ROOM7", "clock=2027-01-02T03:04:05+01:00"}}},
      {"refused by the window", "5356", refusedIdentifierAndClock, "JC", {}},
      {"alarm and settings taken",
       "5356",
       settings,
       "AS",
       {{settingsSent, "ROOM7",
         old + " | new: points=4000; rate=60 s; start=immediately; unit=C; " + limits}}},
      {"alarm taken, settings not",
       "5356",
       settings,
       "A",
       {{settingsSent, "ROOM7", old + " | new: " + limits}}},
      // An unanswered alarm command ends the sequence: the settings never go.
      {"alarm not taken", "5356", settings, "S", {}},
      {"nothing taken", "5356", settings, "", {}},
      {"calibration taken",
       "53240",
       calibration,
       "R",
       {{calibrationWritten, "ROOM7", "temperature=586,500,400,300,134"}}},
      {"calibration not taken", "53240", calibration, "", {}},
  };
  std::size_t before = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startPlayed(c.model);
    openSettings();
    c.act();
    serve(c.acknowledges);
    const std::vector<ArchiveEvent> events = archivedEvents(before);
    EXPECT_EQ(noted(events), c.expected);
    before += events.size();
    startAfresh();
    // Empties the terminal of whatever this case or its shutdown still wrote.
    logger.received();
  }
}

}  // namespace
