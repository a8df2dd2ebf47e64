// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the main window's commands and the three ways to quit, on real panels.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

#include "app/main_window.h"
#include "app/startup.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "model/chart_window.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/main_panel.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/port_settings_panel.h"
#include "panels/statistics_panel.h"
#include "platform/ini/ini.h"
#include "platform/serial/rs232.h"
#include "platform/ui/help_window.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"
#include "support/wait_until.h"
#include "views/table_state.h"

namespace {

// The status of the read is not checked, so an unreadable file gives an empty string, just like a
// missing key. The text is copied into the result before the ini is disposed of.
std::string lngValue(const std::string& path, const char* section, const char* key) {
  IniText ini = Ini_New(1);
  Ini_ReadFromFile(ini, path);
  const char* text = nullptr;
  std::string value = Ini_GetPointerToRawString(ini, section, key, &text) == 1 ? text : "";
  Ini_Dispose(ini);
  return value;
}

// False means either that the file could not be read or that the section is missing; the section
// is looked up only after a successful read.
bool iniHasSection(const std::string& path, const char* section) {
  IniText ini = Ini_New(1);
  const bool has = Ini_ReadFromFile(ini, path) == 0 && Ini_SectionExists(ini, section);
  Ini_Dispose(ini);
  return has;
}

std::string ctrlText(int panel, int control) {
  std::string text;
  GetCtrlVal(panel, control, text);
  return text;
}

std::string label(int panel, int control) {
  std::string text;
  GetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, text);
  return text;
}

// Starts at -1, so a read that leaves the value untouched matches neither 0 nor 1 in the checks.
int dimmed(int panel, int control) {
  int value = -1;
  GetCtrlAttribute(panel, control, ATTR_DIMMED, value);
  return value;
}

// Saves a port settings state as the port settings window would.
void savePortState(const std::string& path, int port, int baud) {
  // A failed ASSERT in here leaves only this helper. The calling test is marked as failed but
  // carries on with its next line.
  const int panel = LoadPanel(0, kPanelFile, kResSetting);
  ASSERT_GT(panel, 0);
  SetCtrlVal(panel, settingctl::kPortNo, port);
  SetCtrlVal(panel, settingctl::kBaudRate, baud);
  ASSERT_EQ(SavePanelState(panel, path, 1), 0);
  DiscardPanel(panel);
}

// The folder is built before SetUp and destroyed after TearDown, so the files are still there
// while the monitor shuts down. Tests put their files and port mappings in place first and then
// call start().
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    ResetQuitRequest();
  }
  // Also runs after a failed ASSERT in the test body, and after tests that have already shut the
  // monitor down, so shutDownMonitor must bear a second call.
  void TearDown() override {
    shutDownMonitor();
    ProcessSystemEvents();
  }
  int start() { return startMonitor(); }
  ProgramFolder folder;
};

TEST_F(StartupTest, MainWindowIsTitledCaptionedAndShowsTheClockWithLoggerCommandsDimmed) {
  ASSERT_EQ(start(), 0);
  for (int panel : {idMonitor, idMonitors, idMsg, idRhCali, idSetLogger, idStatistic, idTable, idTempCali})
    EXPECT_TRUE(PanelExists(panel));
  EXPECT_GT(scalMenuHandle, 0);
  EXPECT_FALSE(PanelExists(idSetting)) << "the port settings window is discarded after start-up";

  std::string title;
  GetPanelAttribute(idMonitor, ATTR_TITLE, title);
  EXPECT_EQ(title, "Temperature/Humidity Logger Monitor (Version 5.0)");

  // The expected captions are read from the language file itself, so rewording it needs no change
  // here.
  const std::string lng = folder.file("English.lng");
  EXPECT_EQ(label(idMonitor, mainctl::kRetrieveFile), lngValue(lng, "MainWindow", "Menu1"));
  EXPECT_EQ(label(idMonitor, mainctl::kExit), lngValue(lng, "MainWindow", "Menu9"));
  EXPECT_EQ(label(idMonitor, mainctl::kStart), lngValue(lng, "MainWindow", "CMDStart"));
  EXPECT_FALSE(std::string(warn31).empty());

  // The shipped local.ini orders dates year first; the port search at start-up waited 3 s.
  EXPECT_EQ(ctrlText(idMonitor, mainctl::kPcDate), "2026-12-14");
  EXPECT_EQ(ctrlText(idMonitor, mainctl::kPcTime), "09:05:06");
  EXPECT_EQ(dimmed(idMonitor, mainctl::kSetLogger), 1);
  for (int control : {setloggerctl::kLogOk, setloggerctl::kClockOk, setloggerctl::kIdOk})
    EXPECT_EQ(dimmed(idSetLogger, control), 1) << control;

  int rows = 0;
  GetCtrlAttribute(idTable, tablectl::kTable, ATTR_NUM_ROWS, rows);
  EXPECT_EQ(rows, 1000);
  EXPECT_EQ(CtrlCallbackName(idMonitor, mainctl::kTimer), "timeTickCallBack");
  double interval = 0;
  GetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_TIMER_INTERVAL, interval);
  EXPECT_DOUBLE_EQ(interval, 0.1);

  // Each tick shows the PC date and time.
  folder.clock->set({2027, 1, 2, 23, 59, 58});
  // The tick is fired by hand instead of waiting for the timer. January 2 also checks that
  // one-digit months and days are padded to 01 and 02.
  FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
  EXPECT_EQ(ctrlText(idMonitor, mainctl::kPcDate), "2027-01-02");
  EXPECT_EQ(ctrlText(idMonitor, mainctl::kPcTime), "23:59:58");
}

TEST_F(StartupTest, SharedRecordsGetTheirStartUpValues) {
  // Replaces the shipped settings. The unit is written in lower case on purpose: "english" must
  // still give 'F'.
  folder.write("local.ini",
               "[General]\r\nLanguage File = English.lng\r\nDefault Unit = english\r\n"
               "[TableProcess]\r\ndefaultHigh = 28.5\r\ndefaultLow = -3\r\n");
  // Leftovers of an earlier session: another model, 77 records and a download under way. The
  // checks after start-up then prove a real reset and not just untouched defaults.
  currDeviceId = 9;
  loggedData.loggedLength = 77;
  monitorLink.startDownload();
  ASSERT_EQ(start(), 0);

  EXPECT_EQ(loggerParams.lpStartMode, 0);
  EXPECT_EQ(loggerParams.lpSamplePoints, 3);
  EXPECT_EQ(loggerParams.lpSampleRate, 2);
  EXPECT_EQ(loggerParams.lpUnit, 'F');
  EXPECT_EQ(replyFields.eUnit, 'F');
  // The single pair of limits in local.ini fills all three entries.
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(loggerParams.lpTmpHigh[i], 28.5);
    EXPECT_DOUBLE_EQ(loggerParams.lpTmpLow[i], -3.0);
  }
  EXPECT_EQ(currDeviceId, 1);
  EXPECT_EQ(loggedData.loggedLength, 0);
  EXPECT_NE(monitorLink.downloadPhase(), DownloadPhase::starting);
  ASSERT_NE(loggedData.ldPtr, nullptr);
  // Index 15999 is the last of 16000 records, so the clearing has to reach the far end of the
  // buffers and not only the first rows.
  EXPECT_EQ(loggedData.rtcPtr[15999], 0u);
  EXPECT_DOUBLE_EQ(loggedData.vTemPtr[15999], kEmptyValue);

  // The left axis is named by the unit, the table window gets the default limits.
  std::string axis;
  GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, axis);
  EXPECT_EQ(axis, wTempF);
  double value = 0;
  GetCtrlVal(idTable, tablectl::kHigh, value);
  EXPECT_DOUBLE_EQ(value, 28.5);
  GetCtrlVal(idTable, tablectl::kLow, value);
  EXPECT_DOUBLE_EQ(value, -3.0);
  int color = 0;
  GetCtrlVal(idTable, tablectl::kColor, color);
  EXPECT_EQ(color, 0x990000);
  EXPECT_EQ(flagOfDataTableOn, 0);
}

TEST_F(StartupTest, WithoutSavedSettingsComOneIsUsedAndAnUnopenablePortIsReportedOnce) {
  // Without this file start-up runs the port search, which is what produces the first of the two
  // messages below.
  ASSERT_FALSE(folder.has("Velmo.ini"));
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(linkState.portNo, 1);
  EXPECT_EQ(linkState.baudRate, 9600);
  EXPECT_EQ(linkState.parity, 0);
  EXPECT_EQ(linkState.dataBits, 8);
  EXPECT_EQ(linkState.stopBits, 1);
  EXPECT_FALSE(ComIsOpen(1));
  // First the port search says what it does, then the port that cannot be opened is reported once.
  ASSERT_EQ(folder.dialogs->messageTitles().size(), 2u);
  EXPECT_EQ(folder.dialogs->messageTitles()[0], std::string(warn28));
  EXPECT_EQ(folder.dialogs->messageTitles()[1], std::string(warn9));
  EXPECT_EQ(folder.dialogs->messageTexts()[1], std::string(warn1));
}

TEST_F(StartupTest, SavedPortIsOpenedDirectlyAndReceivesLines) {
  PseudoTerminal logger;
  ASSERT_TRUE(logger.ok());
  // Port 3 is tied to the slave end of the pseudo terminal, while the test keeps the other end and
  // plays the logger. This must precede start(), which opens the port.
  folder.mapPorts({{3, logger.slavePath()}});
  savePortState(folder.file("Velmo.ini"), 3, 19200);

  ASSERT_EQ(start(), 0);
  EXPECT_EQ(linkState.portNo, 3);
  EXPECT_EQ(linkState.baudRate, 19200);
  EXPECT_TRUE(ComIsOpen(3));
  EXPECT_TRUE(folder.dialogs->records.empty());

  // The receive callback reads and decodes each line that the logger ends with CR.
  logger.send("i ROOM1 5356\r");
  // The line arrives some time after it is sent, so the test waits until the name is filled in.
  // Start-up sets currDeviceId to 1, so the 9 below comes from this line.
  EXPECT_TRUE(waitUntil([] { return replyFields.eId[0] != '\0'; }));
  EXPECT_STREQ(replyFields.eId, "ROOM1");
  EXPECT_EQ(currDeviceId, 9);
}

TEST_F(StartupTest, NoLocalIniShowsTheNumberedErrorsAndTheProgramRunsOn) {
  folder.remove("local.ini");
  ASSERT_EQ(start(), 0);
  const auto titles = folder.dialogs->messageTitles();
  const auto texts = folder.dialogs->messageTexts();
  // Guards the two indexed reads below. More messages may follow, for example from the port
  // search, so the count is only a minimum.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "ERROR 601: Error reading ini file !");
  EXPECT_EQ(texts[1], "ERROR 610: Error reading ini file !");
  EXPECT_EQ(titles[0], folder.file("local.ini"));
  EXPECT_TRUE(PanelExists(idMonitor));
}

TEST_F(StartupTest, ChartWindowIsKeptInsideTheChannelCapacity) {
  ASSERT_EQ(start(), 0);
  // The value is added to the gain list so that it can be selected. Together with the offset of
  // 100 it asks for 16100 records, more than any model below can show.
  InsertListItem(idMonitor, mainctl::kChartGain, -1, "16k", 16000);
  SetCtrlVal(idMonitor, mainctl::kChartGain, 16000);
  SetCtrlVal(idMonitor, mainctl::kChartOffset, 100);
  // Each expected gain is the model's capacity less the offset of 100: 16000 - 100 = 15900, 8000 -
  // 100 = 7900 and 5333 - 100 = 5233. The last two capacities are a half and a third of 16000,
  // rounded down.
  const struct {
    int model;
    int gain;
  } cases[] = {{1, 15900}, {9, 7900}, {10, 5233}};
  for (const auto& c : cases) {
    currDeviceId = c.model;
    getDisplayControlSetting();
    EXPECT_EQ(chartOffset, 100);
    EXPECT_EQ(chartGain, c.gain) << "model " << c.model;
  }
  // The model is still 10. An offset of 100 and a gain of 1000 end at 1100, well within 5333, so
  // the gain is left as chosen.
  SetCtrlVal(idMonitor, mainctl::kChartGain, 1000);
  getDisplayControlSetting();
  EXPECT_EQ(chartGain, 1000);
}

TEST_F(StartupTest, LoggerCommandsFollowEnableAndModel24KeepsTheSettingsCommandDimmed) {
  ASSERT_EQ(start(), 0);
  // The state of this caption decides whether SetLoggerEnable also releases the calibration start
  // button, so it is undimmed before the first round.
  SetCtrlAttribute(idSetLogger, setloggerctl::kCaliCaption, ATTR_DIMMED, 0);
  SetLoggerEnable();
  EXPECT_EQ(dimmed(idMonitor, mainctl::kSetLogger), 0);
  for (int control :
       {setloggerctl::kLogOk, setloggerctl::kClockOk, setloggerctl::kIdOk, setloggerctl::kCaliStart})
    EXPECT_EQ(dimmed(idSetLogger, control), 0) << control;
  SetLoggerDisable();
  for (int control :
       {setloggerctl::kLogOk, setloggerctl::kClockOk, setloggerctl::kIdOk, setloggerctl::kCaliStart})
    EXPECT_EQ(dimmed(idSetLogger, control), 1) << control;

  // Calibration start stays as it is while calibration is not offered (its caption dimmed).
  SetCtrlAttribute(idSetLogger, setloggerctl::kCaliCaption, ATTR_DIMMED, 1);
  // The button was dimmed by the SetLoggerDisable call above, and enabling must now leave it so.
  SetLoggerEnable();
  EXPECT_EQ(dimmed(idSetLogger, setloggerctl::kCaliStart), 1);

  // The settings command is enabled at this point, so for model 24 SetLoggerEnable must dim it
  // actively and not just skip it. The buttons in the settings window are still released.
  currDeviceId = 24;
  SetLoggerEnable();
  EXPECT_EQ(dimmed(idMonitor, mainctl::kSetLogger), 1);
  EXPECT_EQ(dimmed(idSetLogger, setloggerctl::kLogOk), 0);
}

TEST_F(StartupTest, UnitCaptionsFollowTheUnitLetter) {
  ASSERT_EQ(start(), 0);
  // Both cases of each letter are accepted. A letter that is neither F nor C falls back to a
  // neutral axis name and a label of two blanks.
  const struct {
    char unit;
    std::string axis;
    std::string degree;
  } cases[] = {{'F', wTempF, wDegree[1]},
               {'f', wTempF, wDegree[1]},
               {'C', wTempC, wDegree[0]},
               {'c', wTempC, wDegree[0]},
               {'K', "Temp.", "  "}};
  for (const auto& c : cases) {
    // The right axis is made active first, so that finding the left one active afterwards shows
    // that updateUnit switched to it.
    SetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, VAL_RIGHT_YAXIS);
    updateUnit(c.unit);
    int active = -1;
    GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_ACTIVE_YAXIS, active);
    EXPECT_EQ(active, VAL_LEFT_YAXIS);
    std::string axis;
    GetCtrlAttribute(idMonitor, mainctl::kChart, ATTR_YNAME, axis);
    EXPECT_EQ(axis, c.axis) << c.unit;
    EXPECT_EQ(label(idStatistic, statctl::kPositionWhole), c.degree) << c.unit;
    EXPECT_EQ(label(idStatistic, statctl::kPositionCursor), c.degree) << c.unit;
  }
}

// The three ways to quit, and what each does with the saved port settings.
TEST_F(StartupTest, ExitButtonQuitsAndSavesOnlyALoadedPortSettingsWindow) {
  ASSERT_EQ(start(), 0);
  folder.remove("Velmo.ini");  // saved by the port search at start-up
  FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_LEFT_CLICK);
  EXPECT_FALSE(QuitRequested()) << "only a commit quits";
  FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT);
  EXPECT_TRUE(QuitRequested());
  // The file now keeps only the windows' places.
  EXPECT_FALSE(iniHasSection(folder.file("Velmo.ini"), "State 1"));

  // The request from the first Exit is still set and would make the next check pass by itself.
  ResetQuitRequest();
  idSetting = LoadPanel(0, kPanelFile, kResSetting);
  SetCtrlVal(idSetting, settingctl::kPortNo, 5);
  FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT);
  EXPECT_TRUE(QuitRequested());
  EXPECT_TRUE(iniHasSection(folder.file("Velmo.ini"), "State 1"));
  // Exit only requests the end of the program and leaves this window loaded, so the test discards
  // it and clears the shared handle.
  DiscardPanel(idSetting);
  idSetting = 0;
}

TEST_F(StartupTest, ClosingTheMainWindowAsksWhetherToForgetThePortSettings) {
  folder.write("Velmo.ini", "[State 1]\r\nC3 = 4\r\n");
  ASSERT_EQ(start(), 0);

  // Answers are queued before the event that asks: 0 stands for no, 1 for yes.
  folder.dialogs->answerConfirm(0);
  FirePanelEvent(idMonitor, EVENT_CLOSE);
  EXPECT_TRUE(QuitRequested());
  EXPECT_TRUE(folder.has("Velmo.ini")) << "answer no keeps the settings";
  ASSERT_FALSE(folder.dialogs->records.empty());
  EXPECT_EQ(folder.dialogs->records.back().title, std::string(warn30));
  EXPECT_EQ(folder.dialogs->records.back().text, std::string(warn31));

  // The main window can be closed a second time because closing it only requests the quit; the
  // panel stays loaded until shutDownMonitor.
  ResetQuitRequest();
  folder.dialogs->answerConfirm(1);
  FirePanelEvent(idMonitor, EVENT_CLOSE);
  EXPECT_TRUE(QuitRequested());
  EXPECT_FALSE(folder.has("Velmo.ini")) << "answer yes forgets them: the next start searches again";
}

TEST_F(StartupTest, ResetOnTheStatusLineAsksAndQuits) {
  folder.write("Velmo.ini", "[State 1]\r\nC3 = 4\r\n");
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(CtrlCallbackName(idMonitor, mainctl::kStatusLine), "Resetini");
  // A single right click must do nothing. Only the double click further down brings up the
  // question.
  FireCtrlEvent(idMonitor, mainctl::kStatusLine, EVENT_RIGHT_CLICK);
  EXPECT_FALSE(QuitRequested());

  folder.dialogs->answerConfirm(1);
  FireCtrlEvent(idMonitor, mainctl::kStatusLine, EVENT_RIGHT_DOUBLE_CLICK);
  EXPECT_TRUE(QuitRequested());
  EXPECT_FALSE(folder.has("Velmo.ini"));
  EXPECT_EQ(folder.dialogs->records.back().title, "Reset");
  EXPECT_EQ(folder.dialogs->records.back().text, "Software reset ? ");
}

// Ignores every event but the tick, then fires Exit from inside the timer callback, so the quit
// request comes while the event loop is running.
int tickPressesExit(int, int, int event, void*, int, int) {
  if (event == EVENT_TIMER_TICK) FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT);
  return 0;
}

TEST_F(StartupTest, EventLoopRunsUntilTheExitCommandAndShutdownClosesThePort) {
  PseudoTerminal logger;
  ASSERT_TRUE(logger.ok());
  folder.mapPorts({{2, logger.slavePath()}});
  savePortState(folder.file("Velmo.ini"), 2, 9600);
  ASSERT_EQ(start(), 0);
  // Makes sure the port was really open, so that finding it closed at the end is due to the
  // shutdown.
  ASSERT_TRUE(ComIsOpen(2));
  // The first timer tick presses Exit: the loop must return by itself.
  RegisterCallback("timeTickCallBack", tickPressesExit);
  // Blocks until a quit is requested. A loop that missed the request would hang the test here
  // instead of failing a check.
  runMonitor();
  EXPECT_TRUE(QuitRequested());
  shutDownMonitor();
  EXPECT_FALSE(ComIsOpen(2));
  EXPECT_FALSE(PanelExists(idMonitor));
}

// The port search at start-up waits between its tries; a user acts during one of the waits.
class ClockWithUserAction : public FixedClock {
 public:
  using FixedClock::FixedClock;
  // Set by a test before start() and run inside the first wait that follows, that is, in the
  // middle of start-up.
  std::function<void()> action;
  void delay(double seconds) override {
    FixedClock::delay(seconds);
    // The member is emptied before the action is called. The action therefore runs once, even if
    // it leads to another delay itself, and later waits pass without it.
    if (action) std::exchange(action, nullptr)();
  }
};

int loopTicks = 0;
// A safety exit: a loop that did not return by itself is stopped at its first tick.
int tickCountsAndExits(int, int, int event, void*, int, int) {
  // The quit is requested at the first tick only; later ticks are just counted. A count of zero
  // afterwards means that the loop returned before any tick.
  if (event == EVENT_TIMER_TICK && ++loopTicks == 1) QuitUserInterface(0);
  return 0;
}

// A test sets clock->action and then calls start(). The port search waits through this clock,
// which performs the action, and the test checks what is left of it once start-up has finished.
class StartUpSearchTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // search to act in.
    ASSERT_FALSE(folder.has("Velmo.ini")) << "no saved port: the search runs";
    SetClockProvider(clock);
    // The counter is a global that outlives each test, so it has to start from zero every time.
    loopTicks = 0;
  }
  // Runs the event loop as the program does after start-up; true when it returned at once.
  bool loopReturnsAtOnce() {
    // Call it after start(), with the quit already requested. It also shuts the monitor down, so
    // panels can no longer be inspected afterwards.
    RegisterCallback("timeTickCallBack", tickCountsAndExits);
    runMonitor();
    shutDownMonitor();
    return loopTicks == 0;
  }
  std::shared_ptr<ClockWithUserAction> clock =
      std::make_shared<ClockWithUserAction>(LocalTime{2026, 12, 14, 9, 5, 3});
};

// The search shows the port settings at once: in front of the main window, whole on the screen.
TEST_F(StartUpSearchTest, PortSettingsOpenOverTheMainWindowAndWholeOnTheScreen) {
  // The frames have to be measured from inside the search, because the port settings window is
  // already discarded when start() returns.
  bool shown = false;
  ScreenRect settings, main;
  clock->action = [&] {
    shown = PanelVisible(idSetting);
    GetPanelFrame(idSetting, settings);
    GetPanelFrame(idMonitor, main);
  };
  ASSERT_EQ(start(), 0);
  // Fails when the action never ran or the window was hidden. The frames would then say nothing
  // about the placing.
  ASSERT_TRUE(shown);
  const ScreenRect screen = ScreenAreas().at(0);
  EXPECT_GE(settings.left, screen.left);
  EXPECT_GE(settings.top, screen.top);
  EXPECT_LE(settings.left + settings.width, screen.left + screen.width);
  EXPECT_LE(settings.top + settings.height, screen.top + screen.height);
  // Centred over the main window, and moved no further than it takes to stay on the screen
  // (the main window is wider than the test's screen).
  auto placed = [](int mainStart, int mainSize, int size, int screenStart, int screenSize) {
    // With a main window of 1000 from 0, a size of 400 and a screen of 800, the centred start is
    // 500 - 200 = 300 and stays. A main window of 1400 gives 500, which is pulled back to 800 -
    // 400 = 400. std::clamp requires that the window is no larger than the screen.
    return std::clamp(mainStart + mainSize / 2 - size / 2, screenStart, screenStart + screenSize - size);
  };
  // One pixel of tolerance allows for a different rounding of the halves.
  EXPECT_NEAR(settings.left, placed(main.left, main.width, settings.width, screen.left, screen.width), 1);
  EXPECT_NEAR(settings.top, placed(main.top, main.height, settings.height, screen.top, screen.height), 1);
}

TEST_F(StartUpSearchTest, FileRetrievedDuringTheSearchIsLoadedAndKept) {
  folder.write("early.txt",
               "   #7\r\nDate: 2026-01-01\r\nID= X\r\nSample_Rate= 60sec.\r\nTotal_Records= 2\r\nUnit: C\r\n"
               "1 2024-01-01 00:00:00 20.0\r\n2 2024-01-01 00:01:00 21.5\r\n");
  clock->action = [&] {
    // The file choice is queued right before the command that asks for it, still within the wait.
    folder.dialogs->answerFile(folder.file("early.txt"));
    FireCtrlEvent(idMonitor, mainctl::kRetrieveFile, EVENT_COMMIT);
  };
  ASSERT_EQ(start(), 0);
  // Start-up resets the model to 1 and the record count to 0. These values survive only if that
  // reset comes before the search and is not repeated after it.
  EXPECT_EQ(currDeviceId, 7);
  EXPECT_EQ(loggedData.loggedLength, 2);
  ASSERT_NE(loggedData.vTemPtr, nullptr);
  EXPECT_DOUBLE_EQ(loggedData.vTemPtr[1], 21.5);
  for (const std::string& title : folder.dialogs->messageTitles()) EXPECT_NE(title, "File Open Error!");
}

TEST_F(StartUpSearchTest, ExitDuringTheSearchQuitsWithoutTheEventLoopRunning) {
  clock->action = [] { FireCtrlEvent(idMonitor, mainctl::kExit, EVENT_COMMIT); };
  // Start-up still reports success when the user quits during the search; only the quit request
  // tells the difference.
  ASSERT_EQ(start(), 0);
  EXPECT_TRUE(QuitRequested());
  // Quitting, the program does not report the port it no longer means to open.
  for (const std::string& title : folder.dialogs->messageTitles()) EXPECT_NE(title, std::string(warn9));
  // The request was made before the loop began, so runMonitor has to notice it on entry and not
  // wait for a new one.
  EXPECT_TRUE(loopReturnsAtOnce());
  EXPECT_TRUE(folder.has("Velmo.ini")) << "the search's result is kept";
}

TEST_F(StartUpSearchTest, CloseBoxDuringTheSearchAsksAndEachAnswerHolds) {
  // Each round is a complete start and shutdown, so start() must work again after shutDownMonitor.
  // The file, the quit request and the tick count are reset so that the first answer cannot affect
  // the second round.
  for (int forget : {1, 0}) {
    SCOPED_TRACE(forget ? "answer yes" : "answer no");
    folder.remove("Velmo.ini");
    ResetQuitRequest();
    loopTicks = 0;
    folder.dialogs->answerConfirm(forget);
    clock->action = [] { FirePanelEvent(idMonitor, EVENT_CLOSE); };
    ASSERT_EQ(start(), 0);
    ASSERT_FALSE(folder.dialogs->records.empty());
    EXPECT_TRUE(loopReturnsAtOnce());
    bool asked = false;
    // The search shows messages of its own, so the question is looked for among all records and
    // not just at the end.
    for (const auto& r : folder.dialogs->records) asked |= r.title == std::string(warn30) && r.text == warn31;
    EXPECT_TRUE(asked);
    // Yes forgets the port settings for good, even though the search ended after the answer.
    EXPECT_EQ(folder.has("Velmo.ini"), forget == 0);
    // Otherwise the question recorded in the first round would satisfy the check in the second.
    folder.dialogs->records.clear();
  }
}

std::vector<std::string> handedToDesktop;
// Takes the place of the desktop's opener: it notes what was handed over, opens nothing and
// reports success.
int recordDesktop(const std::string& what) {
  handedToDesktop.push_back(what);
  return 0;
}

TEST_F(StartupTest, HelpShowsTheGuideInAWindowOfItsOwnAndTheLogoShowsTheVersion) {
  ASSERT_EQ(start(), 0);
  folder.dialogs->records.clear();  // what start-up said about the port
  SetDocumentOpener(recordDesktop);
  handedToDesktop.clear();
  // Without the guide, the user learns where it should have been.
  const std::string guide = folder.file("DataLogger.html");
  // The guide is moved aside and later moved back, so the same Help command is tried without it
  // and with it. A failed rename throws and ends the test.
  std::filesystem::rename(guide, guide + ".away");
  FireCtrlEvent(idMonitor, mainctl::kHelp, EVENT_COMMIT);
  EXPECT_FALSE(HelpWindowVisible());
  EXPECT_EQ(folder.dialogs->messageTexts(),
            std::vector<std::string>{"The user guide " + guide + " cannot be found."});
  std::filesystem::rename(guide + ".away", guide);
  folder.dialogs->records.clear();

  FireCtrlEvent(idMonitor, mainctl::kHelp, EVENT_COMMIT);
  // The opener is removed once both Help commands have run. The list keeps what they handed over,
  // and it is checked further down.
  SetDocumentOpener(nullptr);
  EXPECT_TRUE(HelpWindowVisible());
  EXPECT_EQ(HelpWindowTitle(), "Velmo Logger Monitor - User Guide");
  // A backward search from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(HelpWindowText().rfind("Velmo Logger Monitor\n", 0), 0u)
      << "the guide's first heading comes first";
  EXPECT_NE(HelpWindowText().find("1. Connecting the logger"), std::string::npos);
  // Every entry of the contents leads to a heading of the guide.
  std::ifstream in(guide);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int links = 0;
  // The searched text is 7 characters long, so at + 7 is the first character of the target, which
  // runs to the closing quote: href="#setup" gives setup. The search resumes at at + 1 and so
  // finds the next link.
  for (std::size_t at = html.find("href=\"#"); at != std::string::npos; at = html.find("href=\"#", at + 1)) {
    const std::size_t from = at + 7;
    const std::string target = html.substr(from, html.find('"', from) - from);
    EXPECT_NE(html.find("<h2 id=\"" + target + "\">"), std::string::npos) << target;
    ++links;
  }
  EXPECT_GE(links, 16) << "the contents lists every chapter";
  EXPECT_TRUE(handedToDesktop.empty()) << "nothing goes to a desktop that may have no browser";
  EXPECT_TRUE(folder.dialogs->records.empty());

  FireCtrlEvent(idMonitor, mainctl::kLogo, EVENT_RIGHT_DOUBLE_CLICK);
  ASSERT_FALSE(folder.dialogs->records.empty());
  EXPECT_EQ(folder.dialogs->records.back().title, "MiniVersion");
  EXPECT_EQ(folder.dialogs->records.back().text, "Version 3.5.28");
}

}  // namespace

namespace {

TEST_F(StartupTest, UnpluggedPortIsClosedAndReportedOnTheStatusLine) {
  PseudoTerminal logger;
  ASSERT_TRUE(logger.ok());
  folder.mapPorts({{4, logger.slavePath()}});
  savePortState(folder.file("Velmo.ini"), 4, 9600);
  ASSERT_EQ(start(), 0);
  ASSERT_TRUE(ComIsOpen(4));
  // Closing the test's end of the pseudo terminal acts as pulling out the cable.
  logger.close();
  std::string status;
  // The loss is noticed only some time later, so the test polls the status line until it has text.
  // By then the port must already be closed.
  EXPECT_TRUE(waitUntil([&status] {
    GetCtrlVal(idMonitor, mainctl::kStatusLine, status);
    return !status.empty();
  }));
  EXPECT_FALSE(ComIsOpen(4));
  // Only the prefix with the port number is fixed, here 4; the wording after it is left open.
  EXPECT_EQ(status.rfind("COM4: ", 0), 0u) << status;
  int color = 0;
  GetCtrlAttribute(idMonitor, mainctl::kStatusLine, ATTR_TEXT_COLOR, color);
  EXPECT_EQ(color, 0xFF0000);
}

}  // namespace
