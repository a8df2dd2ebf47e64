// SPDX-License-Identifier: GPL-3.0-or-later
// What the monitor does with a logger, tick by tick, kept as text under tests/golden/traces:
// every download layout, a stop, every fault the simulator knows, the configuration commands
// and the port search at start-up. A run compares with the kept trace and names the first
// line that differs; VELMO_GOLDEN_UPDATE=1 writes the traces afresh.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "golden/traced_monitor.h"
#include "panels/calibration_panels.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "support/ring_choice.h"

namespace {

// What a user does at one tick, before the timer fires.
struct UserAction {
  // Matched exactly against the tick count in record(), which runs from 1 to the scenario's last
  // tick. A list of actions has to be in ascending order: an action with a smaller tick than the
  // one before it is never reached, and it holds back those after it.
  int tick;
  // Goes into the trace as "user: ...", so another wording changes the kept trace too.
  const char* what;
  std::function<void(ScriptedDialogs&)> act;
};

struct Scenario {
  // Names the trace file and the test as well, so it has to be unique and made of letters, digits
  // and underscores only.
  const char* name;
  std::vector<std::string> logger;  // the simulator's options
  // The last tick to run; tick 0 is the start itself and is not counted here.
  int ticks;
  std::vector<UserAction> actions;
  // COM number the logger is on; a scenario that leaves it out gets COM1.
  int port = 1;
};

// A failing scenario is named, not dumped.
void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

// ---- what a user does -------------------------------------------------------------------

void press(int panel, int control) { FireCtrlEvent(panel, control, EVENT_COMMIT); }

UserAction pressStart(int tick) {
  return {tick, "press Start", [](ScriptedDialogs&) { press(idMonitor, mainctl::kStart); }};
}
UserAction pressStop(int tick) {
  return {tick, "press Stop", [](ScriptedDialogs&) { press(idMonitor, mainctl::kEnd); }};
}
UserAction openLoggerSettings(int tick) {
  return {tick, "open the logger settings window",
          [](ScriptedDialogs&) { press(idMonitor, mainctl::kSetLogger); }};
}

// Works on the fields of the settings window, so the scenarios put openLoggerSettings() on an
// earlier tick: 15, then 16 for this.
UserAction sendLoggingSettings(int tick) {
  return {tick, "interval 0:01:00, start mode 20, unit C, limits 30.5/-5; answer Send; press OK",
          [](ScriptedDialogs& dialogs) {
            using namespace setloggerctl;
            SetCtrlVal(idSetLogger, kHours, 0);
            SetCtrlVal(idSetLogger, kMinutes, 1);
            SetCtrlVal(idSetLogger, kSeconds, 0);
            chooseRingValue(idSetLogger, kStartMode, 20);
            chooseRingValue(idSetLogger, kUnit, 'C');
            SetCtrlVal(idSetLogger, kHighAlarm, 30.5);
            SetCtrlVal(idSetLogger, kLowAlarm, -5.0);
            // Queued before OK is pressed, because the question comes up while the press is being
            // handled.
            dialogs.answerChoice(1);  // the logger's records may go
            press(idSetLogger, kLogOk);
          }};
}

UserAction writeIdentifier(int tick) {
  return {tick, "identifier ROOM9, sleep on; press the identifier's OK", [](ScriptedDialogs&) {
            SetCtrlVal(idSetLogger, setloggerctl::kIdentifier, "ROOM9");
            SetCtrlVal(idSetLogger, setloggerctl::kSleep, 1);
            press(idSetLogger, setloggerctl::kIdOk);
          }};
}

UserAction setLoggerClock(int tick) {
  return {tick, "press the clock's OK (the fields follow the PC clock)",
          [](ScriptedDialogs&) { press(idSetLogger, setloggerctl::kClockOk); }};
}

UserAction startCalibration(int tick) {
  return {tick, "press Calibration", [](ScriptedDialogs&) { press(idSetLogger, setloggerctl::kCaliStart); }};
}

// The scenarios run this at tick 25, nine ticks after startCalibration() at 16, which leaves the
// link time to exchange bytes with the logger in between.
UserAction writeTemperatureCalibration(int tick) {
  return {tick, "calibration points 500/400/300; press Set", [](ScriptedDialogs&) {
            SetCtrlVal(idTempCali, tempcalictl::kD1, 500);
            SetCtrlVal(idTempCali, tempcalictl::kD2, 400);
            SetCtrlVal(idTempCali, tempcalictl::kD3, 300);
            press(idTempCali, tempcalictl::kSet);
          }};
}

// Both fields are set as text, unlike the whole numbers of the temperature points.
UserAction writeHumidityCalibration(int tick) {
  return {tick, "zero -1.5, span 5; press Set", [](ScriptedDialogs&) {
            SetCtrlVal(idRhCali, rhcalictl::kZero, "-1.5");
            SetCtrlVal(idRhCali, rhcalictl::kSpan, "5");
            press(idRhCali, rhcalictl::kSet);
          }};
}

// ---- the scenarios ----------------------------------------------------------------------

// One model of each channel layout, and the logger options every download shares.
constexpr const char* kTemperature = "5343";
constexpr const char* kTemperatureHumidity = "5376";
constexpr const char* kTwoTemperatures = "5356";
constexpr const char* kTwoTemperaturesHumidity = "5359";

// The model and record count come first, then whatever is added: logger("5343", 40) gives --model
// 5343 --records 40.
std::vector<std::string> logger(const char* model, int records, std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--model", model, "--records", std::to_string(records)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}
// A fault is its name followed by its own values, so {"stop-early", "25"} with model 5356 and 40
// records becomes --model 5356 --records 40 --fault stop-early 25.
std::vector<std::string> faulty(const char* model, int records, std::vector<std::string> fault) {
  fault.insert(fault.begin(), "--fault");
  return logger(model, records, fault);
}

// Built on the first call and kept, so every caller gets the same list.
const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> all = {
      // Complete downloads: the handshake, then Start at tick 15.
      {"download_temperature", logger(kTemperature, 40), 70, {pressStart(15)}},
      {"download_temperature_humidity", logger(kTemperatureHumidity, 40), 70, {pressStart(15)}},
      {"download_two_temperatures", logger(kTwoTemperatures, 40), 70, {pressStart(15)}},
      {"download_two_temperatures_humidity", logger(kTwoTemperaturesHumidity, 40), 70, {pressStart(15)}},
      {"download_stopped", logger(kTwoTemperatures, 400), 90, {pressStart(15), pressStop(30)}},
      // Faults.
      {"fault_no_answer", faulty(kTwoTemperatures, 40, {"no-answer"}), 60, {pressStart(15)}},
      {"fault_garbled", faulty(kTwoTemperatures, 40, {"garbled"}), 80, {pressStart(15)}},
      {"fault_crlf", faulty(kTwoTemperatures, 40, {"crlf"}), 70, {pressStart(15)}},
      {"fault_partial", faulty(kTwoTemperatures, 20, {"partial"}), 140, {pressStart(20)}},
      // Records come without a download; a download after them.
      {"fault_unsolicited", faulty(kTwoTemperatures, 40, {"unsolicited"}), 100, {pressStart(40)}},
      {"fault_prompt_only", faulty(kTwoTemperatures, 40, {"prompt-only"}), 70, {pressStart(15)}},
      {"fault_memory_junk", faulty(kTwoTemperatures, 40, {"memory-junk"}), 70, {pressStart(15)}},
      {"fault_extra_records", faulty(kTwoTemperatures, 40, {"extra-records", "5"}), 70, {pressStart(15)}},
      {"fault_stop_early", faulty(kTwoTemperatures, 40, {"stop-early", "25"}), 70, {pressStart(15)}},
      {"fault_late_stop",
       faulty(kTwoTemperatures, 400, {"late-stop", "5"}),
       90,
       {pressStart(15), pressStop(30)}},
      {"fault_unplug_after", faulty(kTwoTemperatures, 40, {"unplug-after", "20"}), 60, {pressStart(15)}},
      {"fault_cali_mismatch",
       faulty("53240", 40, {"cali-mismatch"}),
       60,
       {openLoggerSettings(15), startCalibration(16), writeTemperatureCalibration(25)}},
      {"fault_settings_unanswered",
       faulty(kTwoTemperatures, 40, {"settings-unanswered"}),
       60,
       {openLoggerSettings(15), sendLoggingSettings(16)}},
      // Configuration.
      {"settings",
       logger(kTwoTemperaturesHumidity, 40),
       50,
       {openLoggerSettings(15), sendLoggingSettings(16)}},
      {"identifier", logger(kTwoTemperatures, 40), 40, {openLoggerSettings(15), writeIdentifier(16)}},
      {"clock", logger(kTwoTemperatures, 40), 40, {openLoggerSettings(15), setLoggerClock(16)}},
      {"calibration_temperature",
       logger("53240", 40),
       60,
       {openLoggerSettings(15), startCalibration(16), writeTemperatureCalibration(25)}},
      {"calibration_humidity",
       logger("53265", 40),
       60,
       {openLoggerSettings(15), startCalibration(16), writeHumidityCalibration(25)}},
      // The port search at start-up finds the logger on COM3.
      {"startup_search", logger(kTemperature, 40), 30, {}, 3},
  };
  return all;
}

// ---- the kept traces ----------------------------------------------------------------------

std::string tracePath(const std::string& name) {
  return std::string(VELMO_SOURCE_DIR) + "/tests/golden/traces/" + name + ".trace";
}

// Read in binary, as the traces are written, so no line ending is translated on the way. A file
// that is missing or empty gives no lines, which the test reports as having no kept trace.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only the exact value 1 counts; "0", "true" or an empty value still compares.
bool updating() {
  const char* v = std::getenv("VELMO_GOLDEN_UPDATE");
  return v != nullptr && std::string(v) == "1";
}

// Runs a scenario from start-up to its last tick.
std::vector<std::string> record(const Scenario& s) {
  // Options the simulator refuses make the constructor throw, which fails the test before any
  // tick.
  TracedMonitor monitor(s.logger, s.port);
  if (!monitor.start()) {
    // ASSERT_TRUE would need a function returning void, so the failure is added by hand and an
    // empty trace returned.
    ADD_FAILURE() << "the monitor did not start";
    return {};
  }
  // The first action not yet run; it only moves forward. With actions at 15 and 30 it stays 0 up
  // to tick 14, is 1 from tick 15 and 2 from tick 30.
  std::size_t next = 0;
  for (int t = 1; t <= s.ticks; ++t) {
    // Several actions may fall on one tick: they run in the order given.
    std::vector<const UserAction*> now;
    for (; next < s.actions.size() && s.actions[next].tick == t; ++next) now.push_back(&s.actions[next]);
    if (now.empty()) {
      monitor.tick(t);
      continue;
    }
    std::string what;
    for (const UserAction* a : now) what += (what.empty() ? "" : "; ") + std::string(a->what);
    ScriptedDialogs& dialogs = monitor.dialogs();
    // The actions run inside the tick, after the logger's bytes have been delivered and before the
    // timer fires.
    monitor.tick(t, what, [&] {
      for (const UserAction* a : now) a->act(dialogs);
    });
  }
  // Also fails for actions out of order or at tick 0, since those are left over in the same way.
  EXPECT_EQ(next, s.actions.size()) << "an action falls after the last tick";
  // Adds the closing line with the record count and digest, so it has to follow the last tick and
  // precede the copy of the trace.
  monitor.finish();
  return monitor.trace();
}

class LinkTrace : public ::testing::TestWithParam<Scenario> {
 protected:
  // Pins the time zone before the first scenario, so that local times in a trace do not depend on
  // the machine's setting.
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_P(LinkTrace, MatchesTheKeptTrace) {
  const Scenario& s = GetParam();
  std::ostringstream head;
  head << "# " << s.name << ": logger";
  for (const std::string& a : s.logger) head << ' ' << a;
  head << ", COM" << s.port << ", " << s.ticks << " ticks";
  std::vector<std::string> got{head.str()};
  for (std::string& line : record(s)) got.push_back(std::move(line));

  const std::string path = tracePath(s.name);
  if (updating()) {
    // Replaces the old trace whole. The traces directory has to exist, as opening a file does not
    // create it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : got) out << line << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  const std::vector<std::string> kept = readLines(path);
  ASSERT_FALSE(kept.empty()) << "no kept trace " << path << " (VELMO_GOLDEN_UPDATE=1 writes it)";
  for (std::size_t i = 0; i < std::max(kept.size(), got.size()); ++i) {
    const std::string k = i < kept.size() ? kept[i] : "(no line)";
    const std::string g = i < got.size() ? got[i] : "(no line)";
    // ASSERT stops at the first difference, as the lines after it often differ only in
    // consequence.
    ASSERT_EQ(k, g) << path << ":" << i + 1 << " is the first line that differs\n  kept: " << k
                    << "\n  now:  " << g;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, LinkTrace, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
