// SPDX-License-Identifier: GPL-3.0-or-later
// The logger settings window on the real panel: the choices per model, the refusals of OK
// and what OK requests from the link.

#include <gtest/gtest.h>

#include "config/config_fixture.h"
#include "config/config_texts.h"
#include "model/link_core.h"
#include "model/unsaved_records.h"

namespace {

using namespace setloggerctl;

// The last second the logger holds, 2^31 - 1 seconds after 2000-01-01, in the date order shown.
constexpr const char* kClockTooLate =
    "The logger's clock cannot go past 2068-01-19 03:14:07. Choose an earlier date.";

// Walks one table row per model and compares whole rings, order included. The window stays open
// between rows, so a ring that kept items of the previous model would fail the next row. Model 2
// expects empty points and start mode rings and still two alarm channels.
TEST_F(ConfigPanel, OpeningOffersTheChoicesOfTheModel) {
  struct Case {
    int model;
    std::vector<int> points, modes, channels, units;
    // Dimming does not follow from the number of channels: model 4 offers two and expects the ring
    // dimmed, while model 15 offers one and expects it enabled. That is why both flags are columns
    // of their own.
    int channelDimmed, caliDimmed;
  } cases[] = {
      {1, {3, 2, 1, 0}, {20, 0, 1}, {0}, {'C', 'F'}, 1, 1},
      {4, {5, 4, 3, 2, 1, 0}, {20, 0, 1}, {0, 2}, {'C', 'F', 'c', 'f'}, 1, 1},
      {9, {3, 2, 1, 0}, {20, 0, 2, 3, 4}, {0, 1}, {'C', 'F'}, 0, 1},
      {13, {5, 4, 3, 2, 1, 0}, {20, 0, 2, 3, 4}, {0, 1, 2}, {'C', 'F'}, 0, 0},
      {15, {2, 1, 0}, {20}, {0}, {'C', 'F'}, 0, 1},
      {18, {5, 4, 3, 2, 1, 0}, {20, 0, 2, 3, 4}, {0, 2}, {'C', 'F'}, 0, 0},
      {2, {}, {}, {0, 2}, {'C', 'F'}, 1, 1},
  };
  for (const Case& c : cases) {
    open(c.model);
    SCOPED_TRACE(c.model);
    EXPECT_TRUE(PanelVisible(idSetLogger));
    EXPECT_EQ(ringValues(kPoints), c.points);
    EXPECT_EQ(ringValues(kStartMode), c.modes);
    EXPECT_EQ(ringValues(kAlarmChannel), c.channels);
    EXPECT_EQ(ringValues(kUnit), c.units);
    EXPECT_EQ(dimmed(kAlarmChannel), c.channelDimmed);
    EXPECT_EQ(dimmed(kCaliStart), c.caliDimmed);
    EXPECT_TRUE(linkState.gFlag & kFlagSettingsClock);
  }
}

// Drives the window from opening to OK for each row and checks both outcomes. The rows sit on the
// edges: 12:00:00 is 43200 seconds and passes, 12:00:01 is refused, and so is a zero interval.
// 2068-01-19 03:14:07 passes and one second later is refused.
TEST_F(ConfigPanel, OkRefusesWhatTheLoggerCannotTake) {
  struct Case {
    const char* what;
    int h, m, s;
    int startMode;
    const char* date;
    const char* time;
    double high, low;
    const char* warning;  // nullptr: accepted
  } cases[] = {
      {"twelve hours", 12, 0, 0, 20, "", "", 30, 10, nullptr},
      {"one second more", 12, 0, 1, 20, "", "", 30, 10, warn18},
      {"no interval", 0, 0, 0, 20, "", "", 30, 10, warn18},
      {"bad start date", 0, 1, 0, 0, "2026-02-30", "10:00:00", 30, 10, warn12},
      {"bad start time", 0, 1, 0, 0, "2026-12-24", "25:00:00", 30, 10, warn13},
      {"good start", 0, 1, 0, 0, "2026-12-24", "10:00:00", 30, 10, nullptr},
      {"last start the logger holds", 0, 1, 0, 0, "2068-01-19", "03:14:07", 30, 10, nullptr},
      {"start past the logger's clock", 0, 1, 0, 0, "2068-01-19", "03:14:08", 30, 10, kClockTooLate},
      {"start in 2090", 0, 1, 0, 0, "2090-01-01", "00:00:00", 30, 10, kClockTooLate},
      {"low above high", 0, 1, 0, 20, "", "", 10, 30, warn14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Requests and dialogs pile up across passes, so they are cleared before the window opens.
    // This has to come before open(), which raises kFlagSettingsClock in the link state again.
    linkState = LinkState{};
    monitorLink.reset();
    folder.dialogs->records.clear();
    open(9);
    interval(c.h, c.m, c.s);
    choose(kStartMode, c.startMode);
    // Start mode 0 is the one that uses a typed date and time. Rows with mode 20 leave both
    // strings empty, and they are never written to the panel.
    if (c.startMode == 0) {
      SetCtrlVal(idSetLogger, kStartDate, c.date);
      SetCtrlVal(idSetLogger, kStartTime, c.time);
    }
    limits(c.high, c.low);
    FireCtrlEvent(idSetLogger, kLogOk, EVENT_COMMIT);
    if (c.warning == nullptr) {
      EXPECT_TRUE(folder.dialogs->records.empty());
      EXPECT_TRUE(monitorLink.requested(LinkRequest::setSettings));
      EXPECT_TRUE(monitorLink.requested(LinkRequest::setAlarm));
      EXPECT_FALSE(linkState.gFlag & kFlagSettingsClock);
    } else {
      // ASSERT rather than EXPECT, because the next two lines index the first record and must not
      // run on an empty list.
      ASSERT_EQ(folder.dialogs->records.size(), 1u);
      EXPECT_EQ(folder.dialogs->records[0].title, warn11);
      EXPECT_EQ(folder.dialogs->records[0].text, c.warning);
      EXPECT_FALSE(monitorLink.requested(LinkRequest::setSettings));
      EXPECT_FALSE(monitorLink.requested(LinkRequest::setAlarm));
      EXPECT_FALSE(folder.has("VelmoSetting.ini")) << "nothing stored";
    }
    EXPECT_TRUE(PanelVisible(idSetLogger)) << "the window waits for the logger's answer";
    // An accepted OK stores this file. Left in place, it would make the next refused row fail its
    // check that nothing was stored.
    folder.remove("VelmoSetting.ini");
  }
}

// The interval becomes seconds, 0:02:30 giving 2 * 60 + 30 = 150, and limits become whole tenths,
// 23.4 giving 234 and -5.0 giving -50. Points, start mode and unit arrive as the values held by
// their rings.
TEST_F(ConfigPanel, OkConvertsTheSettingsForTheLogger) {
  open(9);
  interval(0, 2, 30);
  choose(kPoints, 2);
  choose(kStartMode, 3);
  choose(kUnit, 'F');
  limits(23.4, -5.0);
  // Changing the channel puts aside the limits typed for channel 0. The pair typed next belongs to
  // channel 1, and the single OK below delivers both pairs.
  choose(kAlarmChannel, 1);
  limits(80.5, 20.0);
  FireCtrlEvent(idSetLogger, kLogOk, EVENT_COMMIT);
  const LoggerParams& p = loggerParams;
  EXPECT_EQ(p.lpSampleRate, 150);
  EXPECT_EQ(p.lpSamplePoints, 2);
  EXPECT_EQ(p.lpSchedule, 3u);
  EXPECT_EQ(p.lpUnit, 'F');
  EXPECT_EQ(p.lpHighLimit[0], 234);
  EXPECT_EQ(p.lpLowLimit[0], -50);
  EXPECT_EQ(p.lpHighLimit[1], 805);
  EXPECT_EQ(p.lpLowLimit[1], 200);
}

// Two limit fields serve all channels, so a change of channel has to store the pair being left and
// load the pair of the new one. Here channel 0 gets 25.5 and 1.5, channel 2 gets 90.0 and 5.0, and
// going back must show the first pair again.
TEST_F(ConfigPanel, ChangingChannelKeepsTheEditedLimits) {
  open(13);
  limits(25.5, 1.5);
  choose(kAlarmChannel, 2);
  limits(90.0, 5.0);
  choose(kAlarmChannel, 0);
  double high = 0, low = 0;
  GetCtrlVal(idSetLogger, kHighAlarm, high);
  GetCtrlVal(idSetLogger, kLowAlarm, low);
  EXPECT_DOUBLE_EQ(high, 25.5);
  EXPECT_DOUBLE_EQ(low, 1.5);
  // Edits wait in lpTmpHigh, indexed by channel, before any OK is pressed.
  EXPECT_DOUBLE_EQ(loggerParams.lpTmpHigh[2], 90.0);
  // A low above the high on a change of channel: the ring stays, the low becomes the high.
  limits(10.0, 20.0);
  choose(kAlarmChannel, 1);
  // The records have not been cleared since the window opened, so the exact match also shows that
  // the two earlier, valid changes raised no message.
  ASSERT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{warn14});
  int channel = -1;
  GetCtrlVal(idSetLogger, kAlarmChannel, channel);
  EXPECT_EQ(channel, 0);
  GetCtrlVal(idSetLogger, kLowAlarm, low);
  EXPECT_DOUBLE_EQ(low, 10.0);
}

// The bounds are those of a signed 16-bit number of tenths: 32767 / 10 and -32768 / 10. Clamping
// happens in the fields themselves, since the values are read back without an OK.
TEST_F(ConfigPanel, LimitFieldsClampWhatIsTyped) {
  open(9);
  limits(5000.0, -5000.0);
  double high = 0, low = 0;
  GetCtrlVal(idSetLogger, kHighAlarm, high);
  GetCtrlVal(idSetLogger, kLowAlarm, low);
  EXPECT_NEAR(high, 3276.7, 1e-9);
  EXPECT_NEAR(low, -3276.8, 1e-9);
}

TEST_F(ConfigPanel, IdentifierIsOneWordOfElevenCharacters) {
  struct Case {
    const char* id;
    bool accepted;
  } cases[] = {{"ROOM1", true}, {"ABCDEFGHIJK", true}, {"ROOM 1", false}, {" ", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    linkState = LinkState{};
    monitorLink.reset();
    // Emptied beforehand so that a refused identifier can be shown to have left it untouched,
    // instead of finding the text accepted in an earlier row.
    loggerParams.lpSetId[0] = '\0';
    folder.dialogs->records.clear();
    open(9);
    SetCtrlVal(idSetLogger, kIdentifier, c.id);
    FireCtrlEvent(idSetLogger, kIdOk, EVENT_COMMIT);
    EXPECT_EQ(monitorLink.requested(LinkRequest::setIdentifier), c.accepted);
    if (c.accepted) {
      EXPECT_STREQ(loggerParams.lpSetId, c.id);
      EXPECT_TRUE(folder.dialogs->records.empty());
      EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), msg11);
    } else {
      EXPECT_STREQ(loggerParams.lpSetId, "");
      EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{identifierRefusedText()});
    }
  }
}

// While kFlagSettingsClock is set the fields follow the PC. A click into the date clears it, which
// keeps typed values from being overwritten, and Cancel of the clock part sets it again.
TEST_F(ConfigPanel, ClockRefusesABadDateAndFollowsThePcUntilClicked) {
  open(9);
  SetCtrlVal(idSetLogger, kLoggerDate, "2026-13-01");
  FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{warn12});
  EXPECT_FALSE(monitorLink.requested(LinkRequest::setClock));
  FireCtrlEvent(idSetLogger, kLoggerDate, EVENT_LEFT_CLICK);
  EXPECT_FALSE(linkState.gFlag & kFlagSettingsClock);
  SetCtrlVal(idSetLogger, kLoggerDate, "2027-01-02");
  SetCtrlVal(idSetLogger, kLoggerTime, "03:04:05");
  FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
  EXPECT_TRUE(monitorLink.requested(LinkRequest::setClock));
  // The expected value comes from the same conversion the program offers, and its zero return
  // confirms that the date itself is valid.
  std::uint32_t expected = 0;
  ASSERT_EQ(rtc2CRtc("2027-01-02", "03:04:05", &expected), 0);
  EXPECT_EQ(loggerParams.rtcValue, expected);
  FireCtrlEvent(idSetLogger, kClockCancel, EVENT_COMMIT);
  EXPECT_TRUE(linkState.gFlag & kFlagSettingsClock);
}

TEST_F(ConfigPanel, ClockRefusesADateThatWouldReachTheLoggerNegative) {
  open(9);
  // An arbitrary marker: a refused date must leave rtcValue as it was.
  loggerParams.rtcValue = 7;
  // Both dates, counted in seconds from 2000, still fit 32 unsigned bits but exceed 2^31 - 1, so
  // they would turn negative when read as signed.
  for (const char* date : {"2090-01-01", "2099-12-31"}) {
    folder.dialogs->records.clear();
    SetCtrlVal(idSetLogger, kLoggerDate, date);
    FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
    EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{kClockTooLate}) << date;
    EXPECT_FALSE(monitorLink.requested(LinkRequest::setClock)) << date;
    EXPECT_EQ(loggerParams.rtcValue, 7u) << date;
  }
  SetCtrlVal(idSetLogger, kLoggerDate, "2068-01-19");
  SetCtrlVal(idSetLogger, kLoggerTime, "03:14:07");
  FireCtrlEvent(idSetLogger, kClockOk, EVENT_COMMIT);
  EXPECT_TRUE(monitorLink.requested(LinkRequest::setClock));
  // The last moment that fits: 2^31 - 1 seconds, with the sign bit still clear.
  EXPECT_EQ(loggerParams.rtcValue, 0x7FFFFFFFu);
}

// The saver takes no arguments, so the test sets its result and reads its call count through these
// two variables.
int savesAsked = 0;
bool saveSucceeds = false;
bool testSaver() {
  ++savesAsked;
  return saveSucceeds;
}

// OK with unsaved records first asks a question with three buttons. Button 3 stops, button 2 sends
// without calling the saver, and button 1 calls it once and sends if it reports success. A failed
// save therefore counts one call and sends nothing.
TEST_F(ConfigPanel, UnsavedRecordsAreNotLostUnawares) {
  // Save / Send without saving / Cancel, and whether the save worked.
  const struct {
    int button;
    bool saved;
    bool sent;
    int saves;
  } cases[] = {{3, false, false, 0}, {2, false, true, 0}, {1, false, false, 1}, {1, true, true, 1}};
  setRecordSaver(testSaver);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + (c.saved ? " saved" : ""));
    linkState = LinkState{};
    monitorLink.reset();
    // Set after the link state is replaced, which would otherwise wipe the flag and suppress the
    // question.
    linkState.gFlag = kFlagUnsaved;
    folder.remove("VelmoSetting.ini");
    folder.dialogs->records.clear();
    folder.dialogs->choiceButtons.clear();
    // The answer is queued before OK is pressed, as the dialog takes it while the event is being
    // handled.
    folder.dialogs->answerChoice(c.button);
    savesAsked = 0;
    saveSucceeds = c.saved;
    open(9);
    FireCtrlEvent(idSetLogger, kLogOk, EVENT_COMMIT);
    ASSERT_EQ(folder.dialogs->records.size(), 1u);
    EXPECT_EQ(folder.dialogs->records[0].kind, ScriptedDialogs::Kind::Choice);
    ASSERT_EQ(folder.dialogs->choiceButtons.size(), 1u);
    EXPECT_EQ(folder.dialogs->choiceButtons[0].size(), 3u);
    EXPECT_EQ(savesAsked, c.saves);
    EXPECT_EQ(monitorLink.requested(LinkRequest::setSettings), c.sent);
    EXPECT_EQ(monitorLink.requested(LinkRequest::setAlarm), c.sent);
    // The settings file follows the sending: a cancelled question or a failed save must leave
    // nothing stored.
    EXPECT_EQ(folder.has("VelmoSetting.ini"), c.sent);
  }
  // Saved records ask nothing.
  linkState = LinkState{};
  monitorLink.reset();
  folder.dialogs->records.clear();
  FireCtrlEvent(idSetLogger, kLogOk, EVENT_COMMIT);
  EXPECT_TRUE(folder.dialogs->records.empty());
  EXPECT_TRUE(monitorLink.requested(LinkRequest::setSettings));
  // The saver was registered by this test, so it is taken out again before the next one runs.
  setRecordSaver(nullptr);
}

// Unlike OK, which leaves the window open for the logger's answer, Cancel hides it at once. The
// clock flag has to drop with it, and no settings may be requested.
TEST_F(ConfigPanel, CancelHidesTheWindowAndStopsTheClock) {
  open(9);
  FireCtrlEvent(idSetLogger, kLogCancel, EVENT_COMMIT);
  EXPECT_FALSE(PanelVisible(idSetLogger));
  EXPECT_FALSE(linkState.gFlag & kFlagSettingsClock);
  EXPECT_FALSE(monitorLink.requested(LinkRequest::setSettings));
}

}  // namespace
