// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Limit profiles: per channel a high and a low limit (either may be off), an alarm delay and
// an allowance for the total time beyond each limit. A profile belongs to a logger identifier
// and is kept in "VelmoLimits.ini" in the user file folder (one section per identifier, sorted,
// CR LF); a logger without one gets the default profile of [Limits] in local.ini, and without
// that, no limits at all.
//
// Keys of a section (the same in [Limits] of local.ini), read as strictly as the command line
// (decimal numbers with ".", whole minutes that fit an int, low <= high, UNIT C or F):
//   UNIT = C                     the temperature unit the limits are written in (C or F)
//   T1_HIGH = 8.0   T1_LOW = 2.0 limits; a missing or empty key is off
//   T1_DELAY = 30                minutes a stretch must exceed to count as an excursion
//   T1_ALLOWANCE = 60            minutes in total beyond each limit; missing: no allowance rule
//   T2_..., RH_...               the same for temperature 2 and humidity
// Numbers are written and read with "." whatever the locale.

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class LimitChannel : int { t1 = 0, t2 = 1, rh = 2 };
constexpr int kLimitChannels = 3;

struct ChannelLimits {
  std::optional<double> high;           // a value above it is beyond the limit
  std::optional<double> low;            // a value below it is beyond the limit
  int delayMinutes = 0;                 // a stretch counts when it lasts longer than this
  std::optional<int> allowanceMinutes;  // total time beyond one limit allowed; none: no rule
  bool any() const { return high.has_value() || low.has_value(); }
  bool operator==(const ChannelLimits&) const = default;
};

struct LimitProfile {
  char unit = 'C';  // the unit of the temperature limits; humidity is in %RH whatever it says
  std::array<ChannelLimits, kLimitChannels> channels{};
  // Why the profile could not be read, naming file, section and key ("" when it was read); a
  // profile that cannot be read has no limits and gives no verdict.
  std::string unreadable;
  bool operator==(const LimitProfile&) const = default;
};

// The profile with its temperature limits expressed in `unit` (C or F); humidity unchanged.
LimitProfile profileInUnit(const LimitProfile& profile, char unit);

// The default profile: [Limits] of local.ini (the resource's or the user's copy), else none.
LimitProfile defaultLimitProfile();
// The saved profile of a logger, else the default one. `saved` tells which.
LimitProfile loadLimitProfile(std::string_view loggerId, bool* saved = nullptr);
// Saves the profile of a logger (its section written anew). False when the file cannot be
// written or the identifier cannot name a section (empty, a line break).
bool saveLimitProfile(std::string_view loggerId, const LimitProfile& profile);
// "VelmoLimits.ini" where it is read from.
std::string limitProfilePath();

// The command-line forms, one channel each and repeatable:
//   --limit t1=2..8/30   low..high, either side may be empty ("t1=..8"), optional /delay minutes;
//                        the range may end in the unit of its temperatures ("t1=36..46F")
//   --allowance t1=60    minutes in total beyond a limit
// Applied over `profile`: a channel named replaces that channel's limits (and delay) or its
// allowance. Temperatures without a unit letter are in `unit` (the records'; 0: the
// profile's), and are kept converted to the profile's unit. An empty text when valid,
// otherwise what is wrong, naming the part ("--limit t1=2..x: the high limit \"x\" is not a
// number").
std::string applyLimitOption(std::string_view text, LimitProfile& profile, char unit = 0);
std::string applyAllowanceOption(std::string_view text, LimitProfile& profile);
// The channel an option's text names, none when it names none.
std::optional<LimitChannel> limitOptionChannel(std::string_view text);
