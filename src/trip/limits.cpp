// SPDX-License-Identifier: GPL-3.0-or-later
#include "trip/limits.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "trip/trip_texts.h"

namespace trip_texts {

// Reads, saves and converts limit profiles, applies the command line's limit and allowance options
// to them, and provides two text helpers for messages. loadLimitProfile takes the section of one
// logger and otherwise falls back on defaultLimitProfile; both go through readProfile, which
// returns either the complete profile or one without limits that says why. The option functions
// alter the given profile only when the whole option was understood, and return an empty text on
// success. saveLimitProfile writes the keys that readProfile reads, so the two must change
// together.
std::string fillIn(std::string pattern, std::initializer_list<std::pair<const char*, std::string>> values) {
  for (const auto& [name, value] : values) {
    const std::string mark = std::string("{") + name + "}";
    // The search goes on behind the inserted text, so a value that contains its own mark is not
    // filled again and the loop ends.
    for (std::size_t at = pattern.find(mark); at != std::string::npos;
         at = pattern.find(mark, at + value.size()))
      pattern.replace(at, mark.size(), value);
  }
  return pattern;
}

// to_chars gives the shortest text that reads back as the same double, with "." in any locale:
// 46.4 gives "46.4" and 8.0 gives "8". The buffer is larger than any double needs in this form, so
// the error code is not looked at.
std::string numberText(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace trip_texts

namespace {

using trip_texts::fillIn;
using trip_texts::numberText;

// Holds one section per logger, named by its identifier; the default limits are in a section of
// the local settings file instead.
constexpr char kLimitsFile[] = "VelmoLimits.ini";
constexpr char kDefaultSection[] = "Limits";
// Indexed by the number of the channel, which is cast to and from LimitChannel, so the order here
// and in the names below must follow that enum. Changing a key would orphan the values already
// saved under it.
constexpr const char* kChannelKeys[kLimitChannels] = {"T1", "T2", "RH"};
// The names in options, compared exactly: "T1" names no channel there.
constexpr const char* kChannelNames[kLimitChannels] = {"t1", "t2", "rh"};

char unitLetter(char unit) { return unit == 'F' || unit == 'f' ? 'F' : 'C'; }

// Rounded to a millionth, so that a limit converted and back compares equal to the value the
// data file writes for it.
double rounded(double value) { return std::round(value * 1e6) / 1e6; }

// Owns one ini handle for the length of a scope. Copying is off because two owners would dispose
// of the same handle twice. The handle can be null, so the users test it before reading.
struct IniHandle {
  IniText h = Ini_New(1);
  ~IniHandle() { Ini_Dispose(h); }
  IniHandle() = default;
  IniHandle(const IniHandle&) = delete;
  IniHandle& operator=(const IniHandle&) = delete;
};

// Gives "T1_HIGH" for channel 0 and "HIGH".
std::string key(int channel, const char* what) { return std::string(kChannelKeys[channel]) + "_" + what; }

// A whole number of minutes: decimal digits only, within an int.
bool parseMinutes(std::string_view text, int& minutes) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
  // The end test refuses "30x" and "1.5", and the test for "-" refuses "-0", which would otherwise
  // pass as 0. For "30x" the number 30 has already been stored when false is returned, so callers
  // must not use it then.
  return error == std::errc() && end == text.data() + text.size() && minutes >= 0 && text[0] != '-';
}

// A finite decimal number, the whole text, with ".".
bool parseLimit(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which the last test refuses. A decimal comma stops the
  // reading early and fails the end test, and a leading "+" is not accepted at all.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string_view trimmedValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The profile of a section of `file`, read as strictly as the command line: a missing or
// empty key is off (a limit), 0 (a delay) or no rule (an allowance); anything else must be a
// decimal number with "." (a limit) or a whole number of minutes. What cannot be read makes
// the whole profile unreadable, with a message naming the file, the section and the key: a
// limit that is quietly off would pass what it should fail.
LimitProfile readProfile(IniText ini, const std::string& section, const std::string& file) {
  LimitProfile profile;
  std::string problem;
  auto where = [&](const std::string& k) {
    return fillIn(moreText("ProfileWhere", "{file}, [{section}], {key}"),
                  {{"file", file}, {"section", section}, {"key", k}});
  };
  auto wrong = [&](const std::string& k, std::string_view text, const char* messageKey, const char* english) {
    // Reading goes on after a problem, but only the first one is reported.
    if (problem.empty())
      problem = where(k) + ": " + fillIn(moreText(messageKey, english), {{"text", std::string(text)}});
  };
  auto value = [&](const std::string& k) -> std::string_view {
    const char* text = nullptr;
    // An absent key and a blank value both come back as an empty view, so the code below treats
    // them alike.
    if (Ini_GetPointerToRawString(ini, section, k, &text) != 1 || text == nullptr) return {};
    return trimmedValue(text);
  };
  // Without this key the profile keeps its initial unit. The letter is stored as a capital.
  if (const std::string_view unit = value("UNIT"); !unit.empty()) {
    if (unit == "C" || unit == "F" || unit == "c" || unit == "f")
      profile.unit = unitLetter(unit[0]);
    else
      wrong("UNIT", unit, "ProfileUnitWrong", "\"{text}\" is not C or F");
  }
  for (int c = 0; c < kLimitChannels; ++c) {
    ChannelLimits& limits = profile.channels[c];
    for (const char* which : {"HIGH", "LOW"}) {
      const std::string_view text = value(key(c, which));
      double number = 0.0;
      if (text.empty()) continue;
      if (!parseLimit(text, number)) {
        wrong(key(c, which), text, "ProfileNumberWrong", "\"{text}\" is not a decimal number (with \".\")");
        continue;
      }
      (which[0] == 'H' ? limits.high : limits.low) = number;
    }
    // A failed parse may leave a partial number in the delay. That has no effect, because the
    // recorded problem discards this profile at the end.
    if (const std::string_view text = value(key(c, "DELAY"));
        !text.empty() && !parseMinutes(text, limits.delayMinutes))
      wrong(key(c, "DELAY"), text, "ProfileMinutesWrong", "\"{text}\" is not a whole number of minutes");
    // The optional is set only after a successful parse: no value means no rule, whereas 0 is a
    // rule that tolerates no time beyond the limit.
    if (const std::string_view text = value(key(c, "ALLOWANCE")); !text.empty()) {
      int minutes = 0;
      if (parseMinutes(text, minutes))
        limits.allowanceMinutes = minutes;
      else
        wrong(key(c, "ALLOWANCE"), text, "ProfileMinutesWrong",
              "\"{text}\" is not a whole number of minutes");
    }
    // Equal limits are accepted, and a single limit has nothing to be compared with. After an
    // earlier problem the test is skipped, since that message is the one returned.
    if (problem.empty() && limits.low && limits.high && *limits.low > *limits.high)
      problem = where(key(c, "LOW")) + ": " +
                fillIn(moreText("ProfileLowAboveHigh",
                                "the low limit {low} is above the high limit {high} of {high key}"),
                       {{"low", numberText(*limits.low)},
                        {"high", numberText(*limits.high)},
                        {"high key", key(c, "HIGH")}});
  }
  if (problem.empty()) return profile;
  // A fresh profile rather than the half-read one, so that no limit read before the problem is
  // applied. evaluateTrip turns the message into the unjudged verdict.
  LimitProfile none;
  none.unit = profile.unit;
  none.unreadable = problem;
  return none;
}

// The channel a name gives; false when it names none.
bool channelNamed(std::string_view name, int& channel) {
  for (int c = 0; c < kLimitChannels; ++c) {
    if (name == kChannelNames[c]) {
      channel = c;
      return true;
    }
  }
  return false;
}

// "channel=value" split; an empty text when it is, else what is wrong.
std::string splitOption(std::string_view text, int& channel, std::string_view& value) {
  // Splits at the first "=": "t1=2..8" gives the channel t1 and the value "2..8". On an error the
  // value is left as the caller set it.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return moreText("LimitNoEquals", "the channel and its value are not joined by \"=\"");
  const std::string_view name = text.substr(0, equals);
  if (!channelNamed(name, channel))
    return fillIn(moreText("LimitNoChannel", "the channel \"{text}\" is not t1, t2 or rh"),
                  {{"text", std::string(name)}});
  value = text.substr(equals + 1);
  return {};
}

std::string optionError(const char* option, std::string_view text, const std::string& what) {
  // An empty text passes through unchanged, so callers can wrap their result without testing for
  // success first.
  return what.empty() ? what : std::string(option) + " " + std::string(text) + ": " + what;
}

// A temperature converted from unit `from` to unit `to` (C or F).
double converted(double value, char from, char to) {
  // Returned without rounding, so a limit given in the profile's own unit stays exactly as it was
  // read.
  if (unitLetter(from) == unitLetter(to)) return value;
  // 8 in Celsius gives 46.4, and 46.4 in Fahrenheit gives (46.4 - 32) * 5 / 9 = 8. The rounding
  // removes the binary remainder of such steps.
  return rounded(unitLetter(to) == 'F' ? value * 9.0 / 5.0 + 32.0 : (value - 32.0) * 5.0 / 9.0);
}

// `numbers`: the unit of limits without a unit letter; `into`: the unit the profile holds.
std::string limitError(std::string_view text, ChannelLimits& limits, LimitChannel channel, char numbers,
                       char into) {
  // Fills the limits step by step and may stop halfway with an error, so the caller passes a copy.
  // "2..8C/30" is taken apart from the end: the delay 30 behind the slash, then the unit C, then 2
  // and 8 around the two dots.
  std::string_view range = text;
  const std::size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    range = text.substr(0, slash);
    const std::string_view delay = text.substr(slash + 1);
    if (!parseMinutes(delay, limits.delayMinutes))
      return fillIn(moreText("LimitDelayMinutes", "the delay \"{text}\" is not a whole number of minutes"),
                    {{"text", std::string(delay)}});
  }
  // The range may end in the unit of both its limits: "2..8C", "36..46F" (capitals only, so
  // that "inf" stays a word that is no number).
  char unit = numbers;
  if (!range.empty() && (range.back() == 'C' || range.back() == 'F')) {
    if (channel == LimitChannel::rh)
      return fillIn(
          moreText("LimitHumidityUnit", "humidity limits are in %RH, \"{text}\" names a temperature unit"),
          {{"text", std::string(1, range.back())}});
    // A letter on the range overrides the unit the caller gave for plain numbers.
    unit = unitLetter(range.back());
    range.remove_suffix(1);
  }
  const std::size_t dots = range.find("..");
  if (dots == std::string_view::npos)
    return fillIn(moreText("LimitNoRange", "\"{text}\" is not low..high"), {{"text", std::string(range)}});
  const std::string_view low = range.substr(0, dots);
  const std::string_view high = range.substr(dots + 2);
  // One side may stay empty: "..8" sets only a high limit and "2.." only a low one.
  if (low.empty() && high.empty()) return moreText("LimitNoLimit", "neither a low nor a high limit is given");
  double value = 0.0;
  if (!low.empty()) {
    if (!parseLimit(low, value))
      return fillIn(moreText("LimitLowNumber", "the low limit \"{text}\" is not a number"),
                    {{"text", std::string(low)}});
    limits.low = value;
  }
  if (!high.empty()) {
    if (!parseLimit(high, value))
      return fillIn(moreText("LimitHighNumber", "the high limit \"{text}\" is not a number"),
                    {{"text", std::string(high)}});
    limits.high = value;
  }
  // Compared before the conversion, so the message shows the numbers in the unit they were typed
  // in. Converting keeps their order, so no second test is needed.
  if (limits.low && limits.high && *limits.low > *limits.high)
    return fillIn(moreText("LimitLowAboveHigh", "the low limit {low} is above the high limit {high}"),
                  {{"low", numberText(*limits.low)}, {"high", numberText(*limits.high)}});
  // Humidity has no unit to convert; its numbers are stored as typed.
  if (channel != LimitChannel::rh) {
    if (limits.low) limits.low = converted(*limits.low, unit, into);
    if (limits.high) limits.high = converted(*limits.high, unit, into);
  }
  return {};
}

}  // namespace

// Works on a copy, so delays, allowances and the message of an unreadable profile carry over, and
// only the temperature limits change. evaluateTrip relies on this to compare limits and readings
// in one unit.
LimitProfile profileInUnit(const LimitProfile& profile, char unit) {
  LimitProfile out = profile;
  const char from = unitLetter(profile.unit);
  const char to = unitLetter(unit);
  out.unit = to;
  // Limits already in the wanted unit are not rounded.
  if (from == to) return out;
  const auto convert = [to](std::optional<double>& limit) {
    if (!limit) return;
    // From Fahrenheit, 35.6 becomes 2 and 46.4 becomes 8; a limit that is not set stays unset.
    limit = rounded(to == 'F' ? *limit * 9.0 / 5.0 + 32.0 : (*limit - 32.0) * 5.0 / 9.0);
  };
  for (LimitChannel channel : {LimitChannel::t1, LimitChannel::t2}) {
    ChannelLimits& limits = out.channels[static_cast<int>(channel)];
    convert(limits.high);
    convert(limits.low);
  }
  return out;
}

LimitProfile defaultLimitProfile() {
  IniHandle ini;
  const std::string path = UserFileReadPath(kLocalIniName);
  // A settings file that cannot be read gives a profile in its initial state, not an unreadable
  // one.
  if (ini.h == nullptr || Ini_ReadFromFile(ini.h, path) != 0) return {};
  return readProfile(ini.h, kDefaultSection, path);
}

std::string limitProfilePath() { return UserFileReadPath(kLimitsFile); }

LimitProfile loadLimitProfile(std::string_view loggerId, bool* saved) {
  // Cleared first, so that every way to the default profile reports false.
  if (saved != nullptr) *saved = false;
  IniHandle ini;
  const std::string section(loggerId);
  // A section name is a single line in the file, so an identifier with a line break cannot have a
  // section. It gets the default, like a logger that has none saved.
  if (ini.h == nullptr || section.find_first_of("\r\n") != std::string::npos ||
      Ini_ReadFromFile(ini.h, limitProfilePath()) != 0 || Ini_SectionExists(ini.h, section) != 1)
    return defaultLimitProfile();
  // Set before the section is read: a section that exists but has a wrong value comes back as
  // unreadable and is not replaced by the default limits.
  if (saved != nullptr) *saved = true;
  return readProfile(ini.h, section, limitProfilePath());
}

// Reads the whole file, replaces one section and writes everything back, so the other loggers keep
// theirs.
bool saveLimitProfile(std::string_view loggerId, const LimitProfile& profile) {
  IniHandle ini;
  const std::string section(loggerId);
  if (ini.h == nullptr) return false;
  Ini_ReadFromFile(ini.h, limitProfilePath());  // a missing file starts empty
  // The section is written anew, so that a limit switched off does not linger from before.
  Ini_RemoveSection(ini.h, section);
  if (Ini_PutRawString(ini.h, section, "UNIT", std::string(1, unitLetter(profile.unit))) != 0) return false;
  for (int c = 0; c < kLimitChannels; ++c) {
    const ChannelLimits& limits = profile.channels[c];
    // Numbers as the shortest text that reads back the same, with ".".
    if (limits.high) Ini_PutRawString(ini.h, section, key(c, "HIGH"), numberText(*limits.high));
    if (limits.low) Ini_PutRawString(ini.h, section, key(c, "LOW"), numberText(*limits.low));
    // A delay of 0 is left out because a missing key reads as 0. An allowance of 0 has to be
    // written, because a missing key would mean no rule.
    if (limits.delayMinutes != 0) Ini_PutInt(ini.h, section, key(c, "DELAY"), limits.delayMinutes);
    if (limits.allowanceMinutes) Ini_PutInt(ini.h, section, key(c, "ALLOWANCE"), *limits.allowanceMinutes);
  }
  const std::string path = UserFileWritePath(kLimitsFile);
  // An empty path means there is nowhere to write, and counts as a failure.
  return !path.empty() && Ini_WriteToFile(ini.h, path) == 0;
}

// Checks only the name and the "=", not what follows: "t1=abc" still gives t1.
std::optional<LimitChannel> limitOptionChannel(std::string_view text) {
  int channel = 0;
  std::string_view value;
  if (!splitOption(text, channel, value).empty()) return std::nullopt;
  return static_cast<LimitChannel>(channel);
}

std::string applyLimitOption(std::string_view text, LimitProfile& profile, char unit) {
  int channel = 0;
  std::string_view value;
  std::string error = splitOption(text, channel, value);
  ChannelLimits limits;  // the channel's limits and delay replaced, its allowance kept
  // After a failed split the channel is still 0, so the index is valid; the copy is then dropped.
  limits.allowanceMinutes = profile.channels[channel].allowanceMinutes;
  // A unit of 0 means that the caller names none, and plain numbers are in the profile's unit.
  // With a profile in Celsius and unit F, "t1=36..46" is stored as 2.222222 and 7.777778.
  const char numbers = unit == 0 ? profile.unit : unit;
  if (error.empty())
    error = limitError(value, limits, static_cast<LimitChannel>(channel), numbers, profile.unit);
  // The only write to the profile, made once everything has been checked, so a wrong option leaves
  // the previous limits in force.
  if (error.empty()) profile.channels[channel] = limits;
  return optionError("--limit", text, error);
}

std::string applyAllowanceOption(std::string_view text, LimitProfile& profile) {
  int channel = 0;
  std::string_view value;
  std::string error = splitOption(text, channel, value);
  int minutes = 0;
  // Not reached after a failed split, so the first error is the one returned.
  if (error.empty() && !parseMinutes(value, minutes))
    error =
        fillIn(moreText("LimitAllowanceMinutes", "the allowance \"{text}\" is not a whole number of minutes"),
               {{"text", std::string(value)}});
  // Sets the allowance alone; the channel's limits and delay stay, so this option and the limit
  // option can be applied in either order.
  if (error.empty()) profile.channels[channel].allowanceMinutes = minutes;
  return optionError("--allowance", text, error);
}
