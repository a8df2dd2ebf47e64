// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The limit profile a download was judged against, as the archive keeps it with the download,
// names it in a sign-off and in a change made in the limits window: one line of "name=value"
// pairs joined by "; ", the unit first, then per channel what is set (a limit that is off is
// left out, the delay and the allowance follow the limits they go with):
//
//     unit=C; t1_high=8; t1_low=2; t1_delay=30; t1_allowance=60; rh_high=70
//
// Numbers are written with "." and read back to the same value; "unit=C" alone is a profile
// without limits.

#include <optional>
#include <string>
#include <string_view>

#include "trip/limits.h"

std::string storedLimitsText(const LimitProfile& profile);
// The profile of a text storedLimitsText wrote; nullopt for any other text.
std::optional<LimitProfile> storedLimitsOf(std::string_view text);
