// SPDX-License-Identifier: GPL-3.0-or-later
#include "logger_sim.h"

#include <algorithm>
#include <cstdio>

#include "logger_clock.h"
#include "model_table.h"
#include "words.h"

namespace loggersim {
namespace {

// Longest command line kept; a longer one is dropped whole at its CR.
constexpr size_t kMaxLineLength = 1024;

// Control bytes in the log would garble the terminal the log is read on.
std::string printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// The model index, block clock and baud rate are taken from config_, not from the moved-from
// parameter, so config_ must stay declared before those members.
LoggerSim::LoggerSim(LoggerConfig config, RecordSource records, uint32_t clockAtStart)
    : config_(std::move(config)),
      records_(std::move(records)),
      modelIndex_(modelOf(config_.modelCode).index),
      blockClock_(usesBlockClock(config_.version)),
      tx_(config_.baud),
      clockBase_(clockAtStart) {
  // memory_ starts as a copy of the configured values. Commands change only this copy; config_
  // keeps the starting state and the faults.
  memory_.id = config_.id;
  memory_.records = config_.records;
  memory_.rate = config_.rate;
  memory_.unit = config_.unit;
  memory_.firstTime = config_.firstTime;
  if (calibrationKind(modelIndex_) == CalibrationKind::temperatureFive)
    memory_.calibration = {"144", "1000", "2000", "3000", "4667"};
  else if (calibrationKind(modelIndex_) == CalibrationKind::humidityZeroSpan)
    memory_.calibration = {"0.0", "10.0"};
}

std::string LoggerSim::modelCodeText() const {
  return config_.version.empty() ? config_.modelCode : config_.modelCode + "V" + config_.version;
}

uint32_t LoggerSim::clockAt(int64_t nowMs) const {
  // Whole seconds since the clock was last set, rounded down: a clock set to 1000 at 500 ms reads
  // 1001 at 2400 ms, because 1900 / 1000 gives 1.
  return clockBase_ + static_cast<uint32_t>((nowMs - clockBaseMs_) / 1000);
}

void LoggerSim::note(const std::string& text) const {
  if (log_) log_(text);
}

void LoggerSim::feed(std::string_view bytes, int64_t nowMs) {
  if (unplugged_) return;
  for (char c : bytes) {
    if (c == '\n') continue;  // the PC ends its lines with CR alone; a stray LF means nothing
    if (c != '\r') {
      // An unfinished line stays in input_ across calls until its CR arrives. Byte 1025 sets the
      // flag instead of being cut off, so a shortened command is never carried out.
      if (input_.size() < kMaxLineLength)
        input_ += c;
      else
        inputOverflow_ = true;
      continue;
    }
    if (inputOverflow_)
      note("dropped a command line longer than " + std::to_string(kMaxLineLength) + " bytes");
    else
      handleLine(input_, nowMs);
    input_.clear();
    inputOverflow_ = false;
  }
}

// Each pass collects the bytes that are due and, once the transmitter is idle, decides what
// follows: unplug, end of stream or the next record. A late call can pass through several records,
// and a prompt queued by endStream is picked up by the next pass.
std::string LoggerSim::poll(int64_t nowMs) {
  std::string out;
  while (!unplugged_) {
    out += tx_.take(nowMs);
    if (!tx_.idle()) break;
    // A record counts only when its last byte has gone out, so nextRecord_ is the number of
    // records fully sent, which the unplug and end checks below rely on.
    if (recordInFlight_) {
      recordInFlight_ = false;
      ++nextRecord_;
    }
    if (!streaming_) break;
    // Tested before the end of the stream, so an unplug count equal to the stream length still
    // unplugs. A count of 0 unplugs before the first record.
    if (config_.faults.unplugAfter >= 0 && nextRecord_ >= config_.faults.unplugAfter) {
      note("unplugging after " + std::to_string(nextRecord_) + " records");
      unplugged_ = true;
      break;
    }
    if (nextRecord_ >= streamEnd_) {
      endStream(nowMs);
      continue;
    }
    // A record is made only once the line is free, so that a stop takes effect at the next
    // record; records follow each other back to back.
    if (std::max(tx_.freeAtMs(), streamStartMs_) > nowMs) break;
    // The stream's start is passed rather than nowMs, so the moment of a late poll does not enter
    // the timing of the record.
    sendLine(recordLine(records_.record(nextRecord_, memory_.unit)), streamStartMs_);
    recordInFlight_ = true;
  }
  return out;
}

// Follows the same order as poll: bytes still queued come first, then the earliest moment the next
// record may be made. An unplugged logger also gives -1.
int64_t LoggerSim::nextWakeMs() const {
  if (unplugged_) return -1;
  if (!tx_.idle()) return tx_.nextByteAtMs();
  if (streaming_) return std::max(tx_.freeAtMs(), streamStartMs_);
  return -1;
}

void LoggerSim::sendLine(const std::string& text, int64_t nowMs) {
  if (config_.faults.garbled) tx_.send(noiseLine() + "\r", nowMs);
  const std::string line = text + (config_.faults.crlf ? "\r\n" : "\r");
  if (config_.faults.partial && line.size() > 1) {
    // The line end counts towards the length: "c ok" with its CR is 5 bytes and splits into "c "
    // and "ok" with the CR. A bare CR has nothing to split and goes out whole.
    const size_t half = line.size() / 2;
    tx_.send(line.substr(0, half), nowMs);
    tx_.send(line.substr(half), 0, kPartialPauseMs);
  } else {
    tx_.send(line, nowMs);
  }
}

// Logs the text as meant, before sendLine applies the line faults. Records go to sendLine directly
// and so do not fill the log.
void LoggerSim::reply(const std::string& text, int64_t nowMs) {
  note("-> " + text);
  sendLine(text, nowMs);
}

// A refused command gets no bytes back at all; the reason appears only in the log.
void LoggerSim::reject(const std::string& why) { note("   no answer: " + why); }

std::string LoggerSim::noiseLine() {
  // Bytes that make no reply keyword and no lower-case first letter, so a noise line
  // acknowledges nothing and carries no fields.
  static constexpr std::string_view kNoise =
      "#%&*+/=?@[]^_{|}~0123456789ABCDEFGHJKLNPQSUVWXYZ \t\x7f\xa4\xb5\xc3\xd7\xe9\xf1\xfe";
  const unsigned n = noiseCount_++;
  // The length runs from 6 to 18 and changes with the line number: 6, 13, 7 for the first three
  // lines. The seed below also depends only on that number, so a new simulator repeats the same
  // noise and tests see the same bytes.
  const size_t length = 6 + (n * 7) % 13;
  std::string line;
  unsigned state = 2463534242u ^ (n * 2654435761u);
  for (size_t i = 0; i < length; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    line += kNoise[state % kNoise.size()];
  }
  return line;
}

std::string LoggerSim::memoryLine() const {
  // The line announces single values, not records: 300 records of a model with two values each
  // give 600.
  const int values = memory_.records * valuesPerRecord(modelIndex_);
  const uint32_t first = blockClock_ ? toBlockRelative(memory_.firstTime) : memory_.firstTime;
  char text[96];
  // The first time goes out as two 16-bit halves in hex, high half first: 0x12345678 becomes "1234
  // 5678". The temporary rate string lives until the call ends, so its c_str stays valid.
  std::snprintf(text, sizeof text, "m %d %s %c %04X %04X", values,
                memory_.rate ? std::to_string(*memory_.rate).c_str() : "--", memory_.unit,
                static_cast<unsigned>(first >> 16), static_cast<unsigned>(first & 0xFFFF));
  return text;
}

void LoggerSim::handleLine(const std::string& line, int64_t nowMs) {
  note("<- " + printable(line));
  if (config_.faults.noAnswer) return;
  std::vector<std::string> words = splitWords(line);
  if (words.empty()) return;
  // Copied before the erase, which leaves only the arguments in words for the handlers.
  const std::string command = words[0];
  words.erase(words.begin());
  if (command.size() != 1) return reject("unknown command");
  // Placed before the switch, so under this fault no command changes the memory or starts a
  // stream.
  if (config_.faults.promptOnly) return reply(">", nowMs);
  switch (command[0]) {
    case 'I': return reply("i " + memory_.id + " " + modelCodeText(), nowMs);
    case 'M': return reply(config_.faults.memoryJunk ? "x 0" : memoryLine(), nowMs);
    case 't':
      reply(config_.disabled ? "t 1" : "t 0", nowMs);
      reply(">", nowMs);
      // Happens once in the simulator's life; later status queries get their two lines only. The
      // records wait until both replies have left the transmitter.
      if (config_.faults.unsolicited && !unsolicitedDone_) {
        unsolicitedDone_ = true;
        note("   records follow without a download");
        startStream(nowMs);
      }
      return;
    case 'D':
      // An empty logger answers with the prompt and opens no stream, even when extra records are
      // configured.
      if (memory_.records == 0) return reply(">", nowMs);
      return startStream(nowMs);
    case 'Q': return stopStream(nowMs);
    case 'S': return setSampling(words, nowMs);
    case 'A': return setAlarm(words, nowMs);
    case 'C': return setClock(words, nowMs);
    case 'J': return setIdentifier(words, nowMs);
    case 'R': return writeCalibration(words, nowMs);
    case 'r': return readCalibration(nowMs);
    default: return reject("unknown command");
  }
}

void LoggerSim::startStream(int64_t nowMs) {
  const Faults& f = config_.faults;
  int count = memory_.records + f.extraRecords;
  // The cap applies after the extra records are added: 300 stored and 5 extra give 305, and a stop
  // after 10 makes it 10.
  if (f.stopEarly >= 0) count = std::min(count, f.stopEarly);
  if (streaming_) note("   download restarted");
  streaming_ = true;
  streamStartMs_ = nowMs;
  nextRecord_ = 0;
  // On a restart the old record's remaining bytes still go out, but must not be counted. Left set,
  // the flag would make poll advance to record 1 and skip record 0.
  recordInFlight_ = false;
  streamEnd_ = count;
  // A stream that runs to its end sends no prompt; only a stop asks for one.
  promptAtStreamEnd_ = false;
  note("   streaming " + std::to_string(count) + " records");
}

void LoggerSim::stopStream(int64_t nowMs) {
  if (!streaming_) return reply(">", nowMs);
  // The record on the line is finished; the prompt follows the last record.
  const int sentOrSending = nextRecord_ + (recordInFlight_ ? 1 : 0);
  // With 41 records sent and one on the line, a late stop of 3 ends the stream at 45. The minimum
  // keeps a stop from lengthening a stream that would end sooner, and a repeated stop from moving
  // the end back.
  streamEnd_ = std::min(streamEnd_, sentOrSending + config_.faults.lateStop);
  promptAtStreamEnd_ = true;
}

void LoggerSim::endStream(int64_t nowMs) {
  streaming_ = false;
  note("   stream ended after " + std::to_string(nextRecord_) + " records");
  if (promptAtStreamEnd_) reply(">", nowMs);
  promptAtStreamEnd_ = false;
}

void LoggerSim::setSampling(const std::vector<std::string>& args, int64_t nowMs) {
  if (config_.faults.settingsUnanswered) return reject("the settings command is ignored (fault)");
  if (args.size() != 4) return reject("the settings command takes rate, unit, schedule and points");
  const auto rate = wholeNumber(args[0], 1, 65535);
  const auto schedule = wholeNumber(args[2], 0, 0xFFFFFFFFL);
  const auto points = wholeNumber(args[3], 0, 5);
  const std::string& unit = args[1];
  const bool unitOk =
      unit == "C" || unit == "F" || (acceptsLowerCaseUnit(modelIndex_) && (unit == "c" || unit == "f"));
  // Everything is checked before the first assignment, so a refused command leaves the memory and
  // the stored records as they were.
  if (!rate || !schedule || !points || !unitOk) return reject("bad settings");
  memory_.rate = static_cast<int>(*rate);
  memory_.unit = unit[0];
  memory_.pointsCode = static_cast<int>(*points);
  memory_.schedule = static_cast<uint32_t>(*schedule);
  memory_.records = 0;  // logging restarts: the stored records are gone
  // Schedules 1 to 20 are start modes the logger runs by itself: logging starts now.
  // Anything else is the start time.
  const uint32_t now = clockAt(nowMs);
  // Schedule 5 starts now, while 0 is taken as a start time. On a block clock in 2004, 86400 means
  // 2003-01-02 00:00:00.
  if (*schedule >= 1 && *schedule <= 20)
    memory_.firstTime = now;
  else
    memory_.firstTime = blockClock_ ? fromBlockRelative(memory_.schedule, now) : memory_.schedule;
  note("   rate " + std::to_string(*rate) + " s, unit " + unit + ", first record " +
       clockText(memory_.firstTime) + ", points code " + std::to_string(*points));
  reply("s ok", nowMs);
}

void LoggerSim::setAlarm(const std::vector<std::string>& args, int64_t nowMs) {
  const int expected = alarmValueCount(modelIndex_);
  if (static_cast<int>(args.size()) != expected)
    return reject("this model takes " + std::to_string(expected) + " alarm limits");
  std::vector<long> limits;
  for (const std::string& arg : args) {
    const auto value = wholeNumber(arg, -2147483647L - 1, 2147483647L);
    if (!value) return reject("bad alarm limit");
    limits.push_back(*value);
  }
  // Stored only after every limit has parsed, so one bad value keeps the whole old set.
  memory_.alarmLimits = limits;
  reply("a ok", nowMs);
}

void LoggerSim::setClock(const std::vector<std::string>& args, int64_t nowMs) {
  const auto value = args.size() == 1 ? wholeNumber(args[0], 0, 0x7FFFFFFFL) : std::nullopt;
  if (!value) return reject("the clock command takes one clock value");
  const uint32_t received = static_cast<uint32_t>(*value);
  // A block-relative value is placed in the block of the clock as it runs now, so clockAt must be
  // read before clockBaseMs_ moves; otherwise the time elapsed since the last setting would be
  // lost.
  clockBase_ = blockClock_ ? fromBlockRelative(received, clockAt(nowMs)) : received;
  clockBaseMs_ = nowMs;
  note("   clock set to " + clockText(clockBase_));
  reply("c ok", nowMs);
}

void LoggerSim::setIdentifier(const std::vector<std::string>& args, int64_t nowMs) {
  const auto sleep = args.size() == 2 ? wholeNumber(args[1], 0, 1) : std::nullopt;
  if (!sleep) return reject("the identifier command takes an identifier and the sleep mode 0 or 1");
  memory_.id = args[0];
  memory_.sleep = static_cast<int>(*sleep);
  reply("j ok", nowMs);
}

void LoggerSim::writeCalibration(const std::vector<std::string>& args, int64_t nowMs) {
  switch (calibrationKind(modelIndex_)) {
    case CalibrationKind::none: return reject("this model has no calibration");
    case CalibrationKind::temperatureFive:
      if (args.size() != 5) return reject("temperature calibration takes five numbers");
      for (const std::string& arg : args)
        if (!wholeNumber(arg, -2147483647L - 1, 2147483647L)) return reject("bad calibration value");
      break;
    case CalibrationKind::humidityZeroSpan:
      if (args.size() != 2) return reject("humidity calibration takes a zero and a span");
      break;
  }
  // Values are kept as texts, so reading them back gives the same spelling, such as "10.0".
  memory_.calibration = args;
  // A faulty logger keeps something else: each value with a digit 1 appended.
  if (config_.faults.caliMismatch) {
    // A digit 1 changes the number even after a decimal point: "144" becomes "1441" and "0.0"
    // becomes "0.01".
    for (std::string& value : memory_.calibration) value = value.empty() ? "1" : value + "1";
    note("   stored other calibration values (fault)");
  }
  // Not "r": a line starting with r reads as a calibration reply and acknowledges nothing.
  reply("w ok", nowMs);
}

void LoggerSim::readCalibration(int64_t nowMs) {
  if (calibrationKind(modelIndex_) == CalibrationKind::none) return reject("this model has no calibration");
  std::string line = "r";
  for (const std::string& value : memory_.calibration) line += " " + value;
  reply(line, nowMs);
  reply(">", nowMs);
}

}  // namespace loggersim
