// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/stored_limits.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "trip/trip_texts.h"

namespace {

// Writes a limit profile as one line of text and reads such a line back. storedLimitsText puts the
// unit first and then the channels in the order of these names; storedLimitsOf parses the pairs
// and accepts them only if writing the profile again gives the same text. Equal profiles therefore
// have one accepted spelling, which lets other code compare limits as strings. The parser cuts
// three characters off each name, so the names here must stay two characters long.
constexpr const char* kChannelNames[kLimitChannels] = {"t1", "t2", "rh"};

void add(std::string& text, const std::string& name, const std::string& value) {
  // The separator goes in front, which relies on the unit already standing at the start of the
  // text.
  text += "; " + name + "=" + value;
}

bool numberOf(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "8x" fails, and isfinite turns away "inf" and "nan", which
  // from_chars accepts.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool minutesOf(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

std::string storedLimitsText(const LimitProfile& profile) {
  std::string text = std::string("unit=") + (profile.unit == 'F' ? 'F' : 'C');
  for (int c = 0; c < kLimitChannels; ++c) {
    const ChannelLimits& l = profile.channels[c];
    const std::string name = kChannelNames[c];
    if (l.high) add(text, name + "_high", trip_texts::numberText(*l.high));
    if (l.low) add(text, name + "_low", trip_texts::numberText(*l.low));
    // The delay is written even when it is 0 if the channel has a limit: a high of 8 in C gives
    // "unit=C; t1_high=8; t1_delay=0".
    if (l.any() || l.delayMinutes != 0) add(text, name + "_delay", std::to_string(l.delayMinutes));
    if (l.allowanceMinutes) add(text, name + "_allowance", std::to_string(*l.allowanceMinutes));
  }
  return text;
}

std::optional<LimitProfile> storedLimitsOf(std::string_view text) {
  const std::string_view whole = text;
  LimitProfile profile;
  bool unit = false;
  while (!text.empty()) {
    const std::size_t end = text.find("; ");
    const std::string_view pair = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view name = pair.substr(0, eq);
    const std::string_view value = pair.substr(eq + 1);
    if (name == "unit") {
      // The unit may appear once, and the check after the channel search requires it before any
      // channel value.
      if (unit || (value != "C" && value != "F")) return std::nullopt;
      profile.unit = value[0];
      unit = true;
      continue;
    }
    int channel = -1;
    for (int c = 0; c < kLimitChannels; ++c)
      if (name.size() > 3 && name.substr(0, 3) == std::string(kChannelNames[c]) + "_") channel = c;
    if (channel < 0 || !unit) return std::nullopt;
    ChannelLimits& l = profile.channels[channel];
    const std::string_view key = name.substr(3);
    double number = 0.0;
    int minutes = 0;
    // A second high, low or allowance for a channel fails here. A repeated delay gets through, but
    // the comparison at the end refuses it.
    if (key == "high" && !l.high && numberOf(value, number))
      l.high = number;
    else if (key == "low" && !l.low && numberOf(value, number))
      l.low = number;
    else if (key == "delay" && minutesOf(value, minutes))
      l.delayMinutes = minutes;
    else if (key == "allowance" && !l.allowanceMinutes && minutesOf(value, minutes))
      l.allowanceMinutes = minutes;
    else
      return std::nullopt;
  }
  // Only the one way of writing a profile is read: the text names it exactly.
  if (!unit || storedLimitsText(profile) != whole) return std::nullopt;
  return profile;
}
