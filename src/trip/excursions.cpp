#include "trip/excursions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/mkt.h"
#include "core/more_texts.h"
#include "platform/digest/digest.h"
#include "protocol/models.h"
#include "trip/trip_texts.h"

namespace {

using trip_texts::fillIn;

char unitLetter(char unit) { return unit == 'F' || unit == 'f' ? 'F' : 'C'; }

// A limit as it is written: the shortest text that reads back as it, with "." and at least
// one decimal ("8.0", "46.4", "-0.25").
std::string limitNumber(double value) {
  std::string text = trip_texts::numberText(value == 0.0 ? 0.0 : value);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string limitText(double value, LimitChannel channel, char unit) {
  const std::string sign = channel == LimitChannel::rh ? "%RH" : std::string("\u00B0") + unitLetter(unit);
  return limitNumber(value) + " " + sign;
}

std::string minutesText(int minutes) { return tripDurationText(static_cast<long long>(minutes) * 60); }

// A stretch of one channel beyond one limit while it is being read.
struct Stretch {
  bool open = false;
  Excursion excursion;
};

class ChannelPass {
 public:
  ChannelPass(LimitChannel channel, const ChannelLimits& limits, int sampleRate)
      : limits_(limits), sampleRate_(sampleRate) {
    high_.excursion.channel = low_.excursion.channel = channel;
    high_.excursion.high = true;
    low_.excursion.high = false;
  }

  void value(int index, double v) {
    if (limits_.high) follow(high_, index, v, v > *limits_.high);
    if (limits_.low) follow(low_, index, v, v < *limits_.low);
  }

  // The stretches of the channel in time order.
  std::vector<Excursion> finish() {
    close(high_);
    close(low_);
    std::stable_sort(found_.begin(), found_.end(),
                     [](const Excursion& a, const Excursion& b) { return a.first < b.first; });
    return std::move(found_);
  }

 private:
  void follow(Stretch& s, int index, double v, bool beyond) {
    if (!beyond) {
      close(s);
      return;
    }
    Excursion& e = s.excursion;
    if (!s.open) {
      s.open = true;
      e.first = index;
      e.records = 0;
      e.peak = v;
      e.peakIndex = index;
    }
    e.last = index;
    ++e.records;
    if (e.high ? v > e.peak : v < e.peak) {
      e.peak = v;
      e.peakIndex = index;
    }
  }

  void close(Stretch& s) {
    if (!s.open) return;
    s.open = false;
    Excursion e = s.excursion;
    e.seconds = static_cast<long long>(e.records) * std::max(sampleRate_, 0);
    e.counts = e.seconds > static_cast<long long>(limits_.delayMinutes) * 60;
    found_.push_back(e);
  }

  const ChannelLimits& limits_;
  int sampleRate_;
  Stretch high_, low_;
  std::vector<Excursion> found_;
};

// The reasons a channel fails for one limit: its longest stretch that counts, and its total
// time beyond the limit over the allowance.
void addReasons(ChannelSummary& summary, const std::vector<Excursion>& stretches, LimitChannel channel,
                const ChannelLimits& limits, char unit, bool high) {
  const std::optional<double>& limit = high ? limits.high : limits.low;
  if (!limit) return;
  const std::string direction = high ? moreText("ReasonAbove", "above") : moreText("ReasonBelow", "below");
  const std::string where = limitText(*limit, channel, unit);
  const Excursion* longest = nullptr;
  for (const Excursion& e : stretches)
    if (e.high == high && e.counts && (longest == nullptr || e.seconds > longest->seconds)) longest = &e;
  if (longest != nullptr)
    summary.reasons.push_back(
        fillIn(moreText("ReasonAtOnce", "{direction} {limit} for {duration} at once, delay {delay}"),
               {{"direction", direction},
                {"limit", where},
                {"duration", tripDurationText(longest->seconds)},
                {"delay", minutesText(limits.delayMinutes)}}));
  const long long total = high ? summary.secondsAbove : summary.secondsBelow;
  if (limits.allowanceMinutes && total > static_cast<long long>(*limits.allowanceMinutes) * 60)
    summary.reasons.push_back(fillIn(
        moreText("ReasonInTotal", "{direction} {limit} for {duration} in total, allowance {allowance}"),
        {{"direction", direction},
         {"limit", where},
         {"duration", tripDurationText(total)},
         {"allowance", minutesText(*limits.allowanceMinutes)}}));
}

}  // namespace

bool modelHasChannel(int model, LimitChannel channel) {
  const int type = loggerType(model);
  switch (channel) {
    case LimitChannel::t1: return true;
    case LimitChannel::t2: return type == 2 || type == 3;
    case LimitChannel::rh: return type == 1 || type == 3;
  }
  return false;
}

const double* channelOf(const RecordsView& records, LimitChannel channel) {
  if (!modelHasChannel(records.model, channel)) return nullptr;
  switch (channel) {
    case LimitChannel::t1: return records.tem;
    case LimitChannel::t2: return records.tem2;
    case LimitChannel::rh: return records.rh;
  }
  return nullptr;
}

TripEvaluation evaluateTrip(const RecordsView& records, const LimitProfile& profile, double mktActivation) {
  TripEvaluation result;
  const char unit = unitLetter(records.unit);
  result.profile = profileInUnit(profile, unit);
  const int count = records.clocks != nullptr ? std::max(records.count, 0) : 0;
  std::vector<double> valid;
  bool anyData = false, anyFail = false, limitsWithoutData = false;
  for (int c = 0; c < kLimitChannels; ++c) {
    const auto channel = static_cast<LimitChannel>(c);
    const ChannelLimits& limits = result.profile.channels[c];
    ChannelSummary& summary = result.channels[c];
    const double* values = channelOf(records, channel);
    summary.present = values != nullptr;
    if (values == nullptr) continue;

    ChannelPass pass(channel, limits, records.sampleRate);
    const bool temperature = channel != LimitChannel::rh;
    valid.clear();
    double sum = 0.0;
    bool inGap = false;
    for (int i = 0; i < count; ++i) {
      const double v = values[i];
      if (v > kAbsentChannel) {
        // An error record: a gap, and nothing for the stretches.
        if (inGap) {
          result.gaps.back().last = i;
        } else {
          result.gaps.push_back({channel, i, i, errorCodeOf(v)});
          inGap = true;
        }
        continue;
      }
      inGap = false;
      if (!(v < kAbsentChannel)) continue;  // the absent marker holds no value either
      if (summary.values == 0 || v < summary.min) {
        summary.min = v;
        summary.minIndex = i;
      }
      if (summary.values == 0 || v > summary.max) {
        summary.max = v;
        summary.maxIndex = i;
      }
      ++summary.values;
      sum += v;
      if (temperature) valid.push_back(v);
      pass.value(i, v);
    }
    std::vector<Excursion> stretches = pass.finish();
    if (summary.values == 0) {
      // Limits on a channel without a value judge nothing: the trip cannot pass on them.
      summary.verdict = Verdict::noData;
      limitsWithoutData = limitsWithoutData || limits.any();
      result.excursions.insert(result.excursions.end(), stretches.begin(), stretches.end());
      continue;
    }
    anyData = true;
    summary.mean = sum / summary.values;
    if (temperature)
      summary.hasMkt = MeanKineticTemperature(valid.data(), static_cast<int>(valid.size()), mktActivation,
                                              unit == 'F', summary.mkt);
    for (const Excursion& e : stretches) {
      (e.high ? summary.secondsAbove : summary.secondsBelow) += e.seconds;
      if (e.counts) ++summary.excursions;
    }
    addReasons(summary, stretches, channel, limits, unit, true);
    addReasons(summary, stretches, channel, limits, unit, false);
    summary.verdict = summary.reasons.empty() ? Verdict::pass : Verdict::fail;
    anyFail = anyFail || summary.verdict == Verdict::fail;
    result.excursions.insert(result.excursions.end(), stretches.begin(), stretches.end());
  }
  result.overall = anyFail ? Verdict::fail : anyData && !limitsWithoutData ? Verdict::pass : Verdict::noData;
  if (!profile.unreadable.empty()) {
    result.overall = Verdict::unjudged;
    for (ChannelSummary& summary : result.channels)
      if (summary.present) summary.verdict = Verdict::unjudged;
  }
  return result;
}

const char* verdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::pass: return moreText("VerdictPass", "PASS");
    case Verdict::fail: return moreText("VerdictFail", "FAIL");
    case Verdict::unjudged: return moreText("VerdictUnjudged", "NO VERDICT");
    case Verdict::noData: break;
  }
  return moreText("VerdictNoData", "NO DATA");
}

std::string tripDurationText(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long hours = seconds / 3600;
  const long long minutes = seconds % 3600 / 60;
  const long long rest = seconds % 60;
  std::string text;
  auto part = [&text](long long number, const char* word) {
    if (!text.empty()) text += ' ';
    text += std::to_string(number) + " " + word;
  };
  if (hours > 0) part(hours, moreText("HourShort", "h"));
  if (minutes > 0 || (hours == 0 && rest == 0)) part(minutes, moreText("MinuteShort", "min"));
  if (rest > 0) part(rest, moreText("SecondShort", "s"));
  return text;
}

std::string recordsDigest(const RecordsView& records) {
  const int count = records.clocks != nullptr ? std::max(records.count, 0) : 0;
  const double* channels[kLimitChannels];
  int present = 0;
  for (int c = 0; c < kLimitChannels; ++c)
    if (const double* values = channelOf(records, static_cast<LimitChannel>(c))) channels[present++] = values;
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (20 + 7 * present));
  for (int i = 0; i < count; ++i) {
    text += isoDateTime(records.clocks[i]);
    for (int c = 0; c < present; ++c) {
      // The data file's field without its padding; a negative zero is the CSV file's "0.0".
      std::string field = BuildFileValStr(channels[c][i]);
      field.erase(0, field.find_first_not_of(' '));
      if (field == "-0.0") field = "0.0";
      text += ',';
      text += field;
    }
    text += '\n';
  }
  return Sha256Hex(text);
}
