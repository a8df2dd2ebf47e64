// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole monitor against a logger played in process by the simulator's protocol core, on a
// pseudo-terminal, in virtual time: every tick moves the logger's time on by the main window's
// timer interval, carries the bytes both ways, fires the timer tick and writes down what a user
// or the logger could see change. Nothing of the link's own state is read: only the bytes on
// the line, the windows, the pop-ups and the record store.

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "logger_clock.h"
#include "logger_sim.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/logger_settings_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/serial/rs232.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "sim_options.h"
#include "support/program_folder.h"
#include "support/pseudo_terminal.h"
#include "support/wait_until.h"

// Bytes as a C string literal would show them: "I\r", "\x7F".
inline std::string escaped(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

class TracedMonitor {
 public:
  // The PC's clock stands at the program folder's fixed time; the logger's clock starts a few
  // seconds before it.
  static constexpr loggersim::DateTime kLoggerClockAtStart{2026, 12, 14, 9, 5, 0};

  // `loggerArgs` are the simulator program's options; the logger is on COM`port`.
  TracedMonitor(const std::vector<std::string>& loggerArgs, int port) : port_(port) {
    std::vector<std::string> args = loggerArgs;
    args.insert(args.end(), {"--link", folder_.file("logger")});
    const loggersim::ParsedOptions parsed = loggersim::parseOptions(args);
    if (!parsed.error.empty()) throw std::runtime_error(parsed.error);
    const std::uint32_t clock = *loggersim::clockValue(kLoggerClockAtStart);
    std::vector<std::string> notes;
    std::string error;
    auto prepared = loggersim::prepareLogger(parsed.options, clock, notes, error);
    if (!prepared) throw std::runtime_error(error);
    logger_ = std::make_unique<loggersim::LoggerSim>(prepared->config, std::move(prepared->records), clock);
    // The port number reaches the pseudo-terminal through a link that an unplugged line takes away.
    std::filesystem::create_symlink(line_.slavePath(), folder_.file("logger"));
    folder_.mapPorts({{port, folder_.file("logger")}});
    sentBase_ = GetComTraffic(port).sent;
  }

  ~TracedMonitor() {
    shutDownMonitor();
    ProcessSystemEvents();
  }

  ProgramFolder& folder() { return folder_; }
  ScriptedDialogs& dialogs() { return *folder_.dialogs; }
  const std::vector<std::string>& trace() const { return trace_; }

  // Starts the monitor (the port search included) and notes what it shows: tick 0.
  bool start() {
    resetProgramState();
    ResetQuitRequest();
    if (startMonitor() != 0) return false;
    // The ticks come from here alone.
    SetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_ENABLED, 0);
    double interval = 0;
    GetCtrlAttribute(idMonitor, mainctl::kTimer, ATTR_TIMER_INTERVAL, interval);
    tickMs_ = static_cast<std::int64_t>(interval * 1000.0 + 0.5);
    if (tickMs_ <= 0) return false;
    std::vector<std::string> changes;
    collectSent(changes);
    observe(changes);
    note(0, changes);
    return true;
  }

  // One tick; `action` (with its description) is what the user does before the timer fires.
  void tick(int number, const std::string& what = {}, const std::function<void()>& action = {}) {
    std::vector<std::string> changes;
    now_ += tickMs_;
    if (!toLogger_.empty()) logger_->feed(toLogger_, now_);
    toLogger_.clear();
    deliver(logger_->poll(now_), changes);
    if (logger_->unplugged() && !unplugged_) unplug(changes);
    if (action) {
      changes.push_back("user: " + what);
      action();
    }
    FireCtrlEvent(idMonitor, mainctl::kTimer, EVENT_TIMER_TICK);
    collectSent(changes);
    observe(changes);
    note(number, changes);
  }

  // The last line: how many records are stored, the span of their clock values and a digest
  // of every stored value.
  void finish() {
    const LoggedData& d = loggedData;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto mix = [&hash](const std::string& text) {
      for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    };
    // Written without the C library's locale, which the desktop's may have set.
    auto number = [&mix](double value) {
      char digits[64];
      const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3).ptr;
      mix(std::string(digits, end) + " ");
    };
    for (int i = 0; i < d.loggedLength; ++i) {
      mix(std::to_string(d.rtcPtr[i]) + " ");
      number(d.vTemPtr[i]);
      number(d.vTem2Ptr != nullptr ? d.vTem2Ptr[i] : 0.0);
      number(d.vRhPtr != nullptr ? d.vRhPtr[i] : 0.0);
      mix("\n");
    }
    char text[200];
    if (d.loggedLength > 0)
      std::snprintf(text, sizeof text, "end: records %d, clock %u..%u, channels %s, digest %016llx",
                    d.loggedLength, d.rtcPtr[0], d.rtcPtr[d.loggedLength - 1], channels().c_str(),
                    static_cast<unsigned long long>(hash));
    else
      std::snprintf(text, sizeof text, "end: records 0");
    trace_.push_back(text);
  }

 private:
  // The logger's bytes go to the monitor's port, and the monitor takes them all in and
  // handles every whole line before the tick fires.
  void deliver(const std::string& bytes, std::vector<std::string>& changes) {
    if (bytes.empty()) return;
    if (unplugged_ || !ComIsOpen(port_)) {
      // Nobody listens on the line: the bytes go nowhere.
      changes.push_back("lost " + std::to_string(bytes.size()) + " bytes: the port is closed");
      return;
    }
    const long long target = GetComTraffic(port_).received + static_cast<long long>(bytes.size());
    line_.send(bytes);
    const bool in = waitUntil([&] {
      const ComTraffic t = GetComTraffic(port_);
      return (t.received >= target || !ComIsOpen(port_)) && !t.noticesOwed;
    });
    EXPECT_TRUE(in) << "the monitor did not take in " << escaped(bytes);
  }

  // As the simulator program does: the line goes, and the monitor hears of it.
  void unplug(std::vector<std::string>& changes) {
    unplugged_ = true;
    line_.close();
    std::filesystem::remove(folder_.file("logger"));
    changes.push_back("line unplugged");
    const bool noticed = waitUntil([&] { return !ComIsOpen(port_) && !GetComTraffic(port_).noticesOwed; });
    EXPECT_TRUE(noticed) << "the monitor did not notice the unplugged line";
  }

  // What the monitor wrote since the last tick, read whole from the line; the logger gets it
  // at the next tick.
  void collectSent(std::vector<std::string>& changes) {
    std::string bytes;
    if (!unplugged_) {
      const bool all = waitUntil([&] {
        const std::string more = line_.received();
        bytes += more;
        sentRead_ += static_cast<long long>(more.size());
        return sentBase_ + sentRead_ >= GetComTraffic(port_).sent;
      });
      EXPECT_TRUE(all) << "the monitor's bytes did not come through";
    }
    if (bytes.empty()) return;
    toLogger_ += bytes;
    changes.push_back("sent " + escaped(bytes));
  }

  struct Seen {
    std::string status;
    int statusColor = -1;
    std::size_t popups = 0;
    int records = 0;
    std::string enabled;
    std::string windows;
  };

  static std::string popupKind(ScriptedDialogs::Kind kind) {
    switch (kind) {
      case ScriptedDialogs::Kind::Message: return "message";
      case ScriptedDialogs::Kind::Confirm: return "confirm";
      case ScriptedDialogs::Kind::Prompt: return "prompt";
      case ScriptedDialogs::Kind::Password: return "password";
      case ScriptedDialogs::Kind::FileSelect: return "file";
      case ScriptedDialogs::Kind::Color: return "color";
      case ScriptedDialogs::Kind::Choice: return "choice";
    }
    return "?";
  }

  // The logger commands a user may press now.
  static std::string enabledCommands() {
    const struct {
      int panel;
      int control;
      const char* name;
    } commands[] = {
        {idMonitor, mainctl::kSetLogger, "settings-window"},    {idSetLogger, setloggerctl::kLogOk, "log"},
        {idSetLogger, setloggerctl::kClockOk, "clock"},         {idSetLogger, setloggerctl::kIdOk, "id"},
        {idSetLogger, setloggerctl::kCaliStart, "calibration"},
    };
    std::string out;
    for (const auto& c : commands) {
      int dimmed = 1;
      GetCtrlAttribute(c.panel, c.control, ATTR_DIMMED, dimmed);
      if (!dimmed) out += std::string(out.empty() ? "" : " ") + c.name;
    }
    return out.empty() ? "none" : out;
  }

  // The logger's windows open over the main window.
  static std::string shownWindows() {
    const struct {
      int panel;
      const char* name;
    } windows[] = {{idSetLogger, "settings"},
                   {idTempCali, "temperature-calibration"},
                   {idRhCali, "humidity-calibration"}};
    std::string out;
    for (const auto& w : windows)
      if (w.panel > 0 && PanelVisible(w.panel)) out += std::string(out.empty() ? "" : " ") + w.name;
    return out.empty() ? "none" : out;
  }

  static std::string channels() {
    std::string out = "t1";
    if (loggedData.vTem2Ptr != nullptr) out += "+t2";
    if (loggedData.vRhPtr != nullptr) out += "+rh";
    return out;
  }

  void observe(std::vector<std::string>& changes) {
    Seen now;
    GetCtrlVal(idMonitor, mainctl::kStatusLine, now.status);
    GetCtrlAttribute(idMonitor, mainctl::kStatusLine, ATTR_TEXT_COLOR, now.statusColor);
    if (now.status != seen_.status || now.statusColor != seen_.statusColor)
      changes.push_back(std::string(now.statusColor == 0xFF0000 ? "warning " : "status ") +
                        escaped(now.status));
    const std::vector<ScriptedDialogs::Record>& popups = dialogs().records;
    for (std::size_t i = seen_.popups; i < popups.size(); ++i)
      changes.push_back("popup " + popupKind(popups[i].kind) + " " + escaped(popups[i].title) + ": " +
                        escaped(popups[i].text));
    now.popups = popups.size();
    now.records = loggedData.loggedLength;
    if (now.records != seen_.records) changes.push_back("records " + std::to_string(now.records));
    now.enabled = enabledCommands();
    if (now.enabled != seen_.enabled) changes.push_back("enabled " + now.enabled);
    now.windows = shownWindows();
    if (now.windows != seen_.windows) changes.push_back("windows " + now.windows);
    seen_ = now;
  }

  void note(int number, const std::vector<std::string>& changes) {
    if (changes.empty()) return;
    char head[16];
    std::snprintf(head, sizeof head, "%4d", number);
    std::string line = head;
    for (std::size_t i = 0; i < changes.size(); ++i) line += (i == 0 ? " " : " | ") + changes[i];
    trace_.push_back(line);
  }

  ProgramFolder folder_;
  PseudoTerminal line_;
  int port_;
  std::unique_ptr<loggersim::LoggerSim> logger_;
  std::int64_t now_ = 0;
  std::int64_t tickMs_ = 0;
  std::string toLogger_;
  long long sentBase_ = 0;
  long long sentRead_ = 0;
  bool unplugged_ = false;
  Seen seen_;
  std::vector<std::string> trace_;
};
