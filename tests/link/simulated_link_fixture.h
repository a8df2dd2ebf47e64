// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link as far as it reaches, started against the logger simulator on a pseudo-terminal
// mapped as COM1, with the timer ticks driven by the test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "link/link_layer.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/serial/rs232.h"
#include "platform/ui/ui.h"
#include "support/logger_sim_process.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"
#include "support/wait_until.h"
#include "views/views_state.h"

class SimulatedLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { resetProgramState(); }
  void TearDown() override { stopScenario(); }

  // Ends what a scenario started (the link, the simulator) and returns the program to its
  // start-up state: the next case of a table starts afresh.
  void startAfresh() {
    stopScenario();
    resetProgramState();
  }
  virtual void stopScenario() {
    stopLinkLayer();
    ProcessSystemEvents();
    sim.stop();
  }

  // Starts the simulator as COM1 and the monitor's link against it.
  void startSimulator(std::vector<std::string> args) {
    if (!LoggerSimProcess::available()) GTEST_SKIP() << "velmo-logger-sim is not built";
    const std::string link = folder.file("logger");
    ASSERT_TRUE(sim.start(link, std::move(args), folder.file("sim.log")));
    folder.mapPorts({{1, link}});
    ASSERT_EQ(startLinkLayer(), 0);
    ASSERT_TRUE(ComIsOpen(1));
    folder.dialogs->records.clear();  // the port search at start-up
  }

  // Lets bytes arrive for `ms` milliseconds of real time.
  static void pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      ProcessSystemEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
  }

  // One timer tick of the main window, with time for the answer to arrive.
  static void tick(int ms = 15) {
    FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
    pump(ms);
  }

  // Ticks until `done` holds, at most `limit` ticks; true when it held.
  template <class Done>
  static bool tickUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      tick();
    }
    return done();
  }

  // One timer tick, with the test playing the logger on `logger`: the command the monitor sent
  // on it (empty when it sent none), waited for until the whole line has come through.
  static std::string tickAndReceive(const PseudoTerminal& logger) {
    const bool idle = monitorLink.inFlight() == 0;
    FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
    // A command goes out only on a tick that starts with none outstanding; it ends with a CR.
    const bool sent = idle && monitorLink.inFlight() != 0;
    std::string in = logger.received();
    EXPECT_TRUE(waitUntil([&] {
      in += logger.received();
      return !sent || in.find('\r') != std::string::npos;
    })) << "the monitor's command did not come through: "
        << monitorLink.inFlight();
    return in;
  }

  // Answers a command of the handshake as a two-channel logger holding `records` records
  // would, and waits until the monitor has read the answer; false for any other command.
  static bool answerHandshake(const PseudoTerminal& logger, const std::string& command, int records) {
    if (command == "I\r")
      logger.send("i ROOM1 5356\r");
    else if (command == "M\r")
      logger.send("m " + std::to_string(2 * records) + " 60 C 0 0\r");
    else if (command == "t\r")
      logger.send("t 0\r>\r");
    else
      return false;
    // Each answer ends with a line that acknowledges the command.
    EXPECT_TRUE(waitUntil([] { return monitorLink.inFlight() == 0; })) << "no answer to " << command;
    return true;
  }

  // The command lines the simulator received, in order.
  std::vector<std::string> commandsSeen() const { return sim.commandsReceived(); }

  ProgramFolder folder;
  LoggerSimProcess sim;
};
