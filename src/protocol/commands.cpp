// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/commands.h"

#include "protocol/models.h"

namespace {

std::string number(long long n) { return std::to_string(n); }

}  // namespace

// Builds the whole line including its CR. An empty result means there is nothing to send:
// LoggerLink::send then writes nothing to the port, though it still counts the command as in
// flight.
std::string encodeCommand(char code, int modelIndex, const CommandValues& v) {
  const auto& h = v.high;
  const auto& l = v.low;
  // Clock values travel as signed 32-bit numbers, as the logger reads them.
  const auto clock = [](std::uint32_t c) { return number(static_cast<std::int32_t>(c)); };
  switch (code) {
    case 'I':
    case 'M':
    case 't':
    case 'D':
    case 'Q':
    case 'r': return std::string(1, code) + "\r";
    case 'J': return "J " + v.identifier + " " + number(v.sleep) + "\r";
    case 'C': return "C " + clock(v.clock) + "\r";
    case 'S':
      return "S " + number(v.sampleRate) + " " + std::string(1, v.unit) + " " + clock(v.schedule) + " " +
             number(v.pointsCode) + "\r";
    case 'A': {
      // High goes before low, each with its own leading space: 300 and 50 give " 300 50".
      const auto pair = [&](int channel) { return " " + number(h[channel]) + " " + number(l[channel]); };
      // The model's row picks the channels and their order. For T1OrRh the character code of the
      // unit decides: 'C' lies below 'a' and takes channel 0, 'c' takes channel 2.
      switch (modelFacts(modelIndex).alarm) {
        case AlarmForm::T1: return "A" + pair(0) + "\r";
        // A lower-case unit letter puts this model's alarm on the humidity channel.
        case AlarmForm::T1OrRh: return "A" + pair(v.unit < 'a' ? 0 : 2) + "\r";
        case AlarmForm::T1T2: return "A" + pair(0) + pair(1) + "\r";
        case AlarmForm::T1Rh: return "A" + pair(0) + pair(2) + "\r";
        case AlarmForm::All: return "A" + pair(0) + pair(1) + pair(2) + "\r";
        case AlarmForm::None: return {};
      }
      return {};
    }
    case 'R':
      switch (modelFacts(modelIndex).calibration) {
        case Calibration::temperature: {
          std::string line = "R";
          // Five zeros give "R 0 0 0 0 0" before the CR.
          for (const std::int32_t d : v.temperatureCalibration) line += " " + number(d);
          return line + "\r";
        }
        // The humidity values are already text and go out unchanged, unlike the numbers above.
        case Calibration::humidity: return "R " + v.humidityZero + " " + v.humiditySpan + "\r";
        case Calibration::none: return {};
      }
      return {};
    default: return {};
  }
}
