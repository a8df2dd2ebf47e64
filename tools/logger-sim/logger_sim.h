// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger's side of the serial protocol, without any port: command bytes go in with the
// time they arrived, reply bytes come out at the time the logger's transmitter has sent
// them. Time is virtual (milliseconds from any origin, never going back), so tests drive
// it exactly and the program drives it from a monotonic clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logger_config.h"
#include "record_source.h"
#include "transmitter.h"

namespace loggersim {

// What the logger holds now; configuration commands change it.
struct LoggerMemory {
  std::string id;
  int sleep = 0;
  int records = 0;  // per channel; new logging settings restart logging with none
  std::optional<int> rate;
  char unit = 'C';
  uint32_t firstTime = 0;  // absolute clock value
  int pointsCode = -1;     // number-of-points code of the last settings command
  uint32_t schedule = 0;   // start schedule of the last settings command, as received
  std::vector<long> alarmLimits;
  std::vector<std::string> calibration;  // five numbers or zero and span, as texts
};

class LoggerSim {
 public:
  using LogSink = std::function<void(const std::string&)>;

  // `clockAtStart` is the logger's clock value at virtual time 0.
  LoggerSim(LoggerConfig config, RecordSource records, uint32_t clockAtStart);

  void setLog(LogSink sink) { log_ = std::move(sink); }

  // Bytes from the PC that arrived at `nowMs`.
  void feed(std::string_view bytes, int64_t nowMs);
  // Bytes that have gone out on the line by `nowMs`.
  std::string poll(int64_t nowMs);
  // When poll next has bytes to give, or -1 when it waits for a command.
  int64_t nextWakeMs() const;
  // The unplug fault has come: the program closes the line now.
  bool unplugged() const { return unplugged_; }

  const LoggerMemory& memory() const { return memory_; }
  std::string modelCodeText() const;
  // The logger's clock at `nowMs`.
  uint32_t clockAt(int64_t nowMs) const;

 private:
  void handleLine(const std::string& line, int64_t nowMs);
  void sendLine(const std::string& text, int64_t nowMs);
  void reply(const std::string& text, int64_t nowMs);
  void reject(const std::string& why);
  void startStream(int64_t nowMs);
  void stopStream(int64_t nowMs);
  void endStream(int64_t nowMs);
  std::string memoryLine() const;
  std::string noiseLine();
  void note(const std::string& text) const;

  void setSampling(const std::vector<std::string>& args, int64_t nowMs);
  void setAlarm(const std::vector<std::string>& args, int64_t nowMs);
  void setClock(const std::vector<std::string>& args, int64_t nowMs);
  void setIdentifier(const std::vector<std::string>& args, int64_t nowMs);
  void writeCalibration(const std::vector<std::string>& args, int64_t nowMs);
  void readCalibration(int64_t nowMs);

  LoggerConfig config_;
  RecordSource records_;
  int modelIndex_;
  bool blockClock_;
  LoggerMemory memory_;
  Transmitter tx_;
  LogSink log_;

  uint32_t clockBase_;
  int64_t clockBaseMs_ = 0;

  std::string input_;
  bool inputOverflow_ = false;

  bool streaming_ = false;
  int64_t streamStartMs_ = 0;
  int nextRecord_ = 0;
  int streamEnd_ = 0;
  bool recordInFlight_ = false;
  bool promptAtStreamEnd_ = false;
  bool unsolicitedDone_ = false;
  bool unplugged_ = false;
  unsigned noiseCount_ = 0;
};

}  // namespace loggersim
