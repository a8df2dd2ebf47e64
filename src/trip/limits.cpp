#include "trip/limits.h"

#include <cmath>

namespace {

char unitLetter(char unit) { return unit == 'F' || unit == 'f' ? 'F' : 'C'; }

// Rounded to a millionth, so that a limit converted and back compares equal to the value the
// data file writes for it.
double rounded(double value) { return std::round(value * 1e6) / 1e6; }

}  // namespace

LimitProfile profileInUnit(const LimitProfile& profile, char unit) {
  LimitProfile out = profile;
  const char from = unitLetter(profile.unit);
  const char to = unitLetter(unit);
  out.unit = to;
  if (from == to) return out;
  const auto convert = [to](std::optional<double>& limit) {
    if (!limit) return;
    limit = rounded(to == 'F' ? *limit * 9.0 / 5.0 + 32.0 : (*limit - 32.0) * 5.0 / 9.0);
  };
  for (LimitChannel channel : {LimitChannel::t1, LimitChannel::t2}) {
    ChannelLimits& limits = out.channels[static_cast<int>(channel)];
    convert(limits.high);
    convert(limits.low);
  }
  return out;
}
