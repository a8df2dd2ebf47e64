// SPDX-License-Identifier: GPL-3.0-or-later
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

// Judges a record set against a limit profile, and makes and checks the digests that identify a
// record set. evaluateTrip converts the profile to the unit of the records, then takes the
// channels one after the other: valid readings go in whole tenths through a ChannelPass, which
// returns the excursions, and addReasons turns those into failure texts. A channel with a reason
// fails, and the trip's verdict follows from the channels. The digest functions hash one text per
// record set, built by appendRecordLines for both versions, so a change there alters what stored
// digests are compared with.
char unitLetter(char unit) { return unit == 'F' || unit == 'f' ? 'F' : 'C'; }

// A limit as it is written: the shortest text that reads back as it, with "." and at least
// one decimal ("8.0", "46.4", "-0.25").
std::string limitNumber(double value) {
  // The comparison is true for -0.0 as well, so a negative zero is written "0.0".
  std::string text = trip_texts::numberText(value == 0.0 ? 0.0 : value);
  // A text with an exponent is complete as it stands: ".0" after "1e+30" would no longer read as a
  // number.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The unit matters to the temperature channels only; a humidity limit reads "60.0 %RH" whatever
// the unit is.
std::string limitText(double value, LimitChannel channel, char unit) {
  const std::string sign = channel == LimitChannel::rh ? "%RH" : std::string("\u00B0") + unitLetter(unit);
  return limitNumber(value) + " " + sign;
}

// Widened before the multiplication, so that a large number of minutes does not overflow an int.
std::string minutesText(int minutes) { return tripDurationText(static_cast<long long>(minutes) * 60); }

// A stretch of one channel beyond one limit while it is being read.
struct Stretch {
  // While this is false the excursion holds leftovers of the previous stretch. Its channel and
  // direction are set once by ChannelPass and stay; follow resets the other fields when a stretch
  // opens or close fills them in.
  bool open = false;
  Excursion excursion;
};

// Follows the stretches above and below the limits of one channel independently. Call value with
// ascending indices, then finish once. The limits are held by reference and must outlive the pass;
// evaluateTrip passes those inside its result.
class ChannelPass {
 public:
  ChannelPass(LimitChannel channel, const ChannelLimits& limits, int sampleRate)
      : limits_(limits), sampleRate_(sampleRate) {
    high_.excursion.channel = low_.excursion.channel = channel;
    high_.excursion.high = true;
    low_.excursion.high = false;
    // A value is compared in whole tenths with the limit in tenths; the margin takes up what
    // the limit's binary form (46.4, a converted 35.6) is off its decimal, so that a value on
    // a limit stays inside.
    if (limits.high) highTenths_ = *limits.high * 10.0 + kLimitMargin;
    // With limits 2.0 and 8.0 the bounds become 19.999999 and 80.000001: readings of 20 and 80
    // tenths are inside, 19 and 81 are beyond.
    if (limits.low) lowTenths_ = *limits.low * 10.0 - kLimitMargin;
  }

  // Takes valid readings only. A position the caller skips changes nothing here, which is how an
  // open stretch goes on across error records.
  void value(int index, std::int32_t tenths) {
    if (limits_.high) follow(high_, index, tenths, tenths > highTenths_);
    if (limits_.low) follow(low_, index, tenths, tenths < lowTenths_);
  }

  // The stretches of the channel in time order.
  std::vector<Excursion> finish() {
    // A stretch still open at the last record ends here; without this a trip that ends beyond a
    // limit would lose it.
    close(high_);
    close(low_);
    // Stretches are collected in the order they close, so they are put in the order they start.
    std::stable_sort(found_.begin(), found_.end(),
                     [](const Excursion& a, const Excursion& b) { return a.first < b.first; });
    // The list is moved out, so a second call would have nothing dependable to return.
    return std::move(found_);
  }

 private:
  // A reading inside the limit closes the stretch; one beyond it opens or extends it. With a high
  // limit of 8.0 and 8.1, 8.4, an error, 8.2 and 7.9 at positions 5 to 9, the stretch has first 5,
  // last 8, 3 records and peak 8.4 at 6, and closes at 9.
  void follow(Stretch& s, int index, std::int32_t tenths, bool beyond) {
    if (!beyond) {
      close(s);
      return;
    }
    Excursion& e = s.excursion;
    const double v = tenthsValue(tenths);
    if (!s.open) {
      s.open = true;
      e.first = index;
      e.records = 0;
      e.peak = v;
      e.peakIndex = index;
    }
    e.last = index;
    ++e.records;
    // The comparison is strict, so of several equal peaks the first keeps its index.
    if (e.high ? v > e.peak : v < e.peak) {
      e.peak = v;
      e.peakIndex = index;
    }
  }

  void close(Stretch& s) {
    if (!s.open) return;
    s.open = false;
    Excursion e = s.excursion;
    // The product is computed as long long, and a negative interval counts as 0. Three records at
    // 600 s give 1800 s, which a delay of 30 min still tolerates because the next test is strict;
    // a fourth gives 2400 s and counts.
    e.seconds = static_cast<long long>(e.records) * std::max(sampleRate_, 0);
    e.counts = e.seconds > static_cast<long long>(limits_.delayMinutes) * 60;
    // Stretches within the delay are kept too, since their time adds to the total that is held
    // against the allowance.
    found_.push_back(e);
  }

  // In tenths, like the bounds. Readings are whole tenths, so a margin this far below 1 cannot let
  // a reading beyond the limit pass as inside.
  static constexpr double kLimitMargin = 1e-6;
  const ChannelLimits& limits_;
  int sampleRate_;
  // Read only when the matching limit is set, so the initial 0.0 never acts as a limit.
  double highTenths_ = 0.0, lowTenths_ = 0.0;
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
  // Only the longest stretch is named, however many count; of equally long ones the first is
  // taken.
  for (const Excursion& e : stretches)
    if (e.high == high && e.counts && (longest == nullptr || e.seconds > longest->seconds)) longest = &e;
  if (longest != nullptr)
    summary.reasons.push_back(
        fillIn(moreText("ReasonAtOnce", "{direction} {limit} for {duration} at once, delay {delay}"),
               {{"direction", direction},
                {"limit", where},
                {"duration", tripDurationText(longest->seconds)},
                {"delay", minutesText(limits.delayMinutes)}}));
  // The total includes stretches too short to count. With a delay and an allowance of 30 min each,
  // two stretches of 20 min fail the channel in total although neither fails it at once.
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

// The first temperature is granted to any model, even one whose type is none of 1, 2 and 3.
bool modelHasChannel(int model, LimitChannel channel) {
  const int type = loggerType(model);
  switch (channel) {
    case LimitChannel::t1: return true;
    case LimitChannel::t2: return type == 2 || type == 3;
    case LimitChannel::rh: return type == 1 || type == 3;
  }
  return false;
}

// The pointer of the view is passed on as it is, so null also comes back when the model has the
// channel but the view holds no array for it.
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
  // A view without clocks is treated as empty, and a negative count as 0, which keeps the size of
  // noRecord valid.
  const int count = records.clocks != nullptr ? std::max(records.count, 0) : 0;
  std::vector<double> valid;
  // Positions no record was stored in: nothing in any channel the model has.
  std::vector<bool> noRecord(static_cast<std::size_t>(count), true);
  bool anyChannel = false;
  // This has to finish before any channel is judged: a position is without a record only when
  // every channel is empty there, so one empty value alone proves nothing.
  for (int c = 0; c < kLimitChannels; ++c) {
    const double* values = channelOf(records, static_cast<LimitChannel>(c));
    if (values == nullptr) continue;
    anyChannel = true;
    for (int i = 0; i < count; ++i)
      if (values[i] != kEmptyValue) noRecord[static_cast<std::size_t>(i)] = false;
  }
  if (!anyChannel) noRecord.assign(noRecord.size(), false);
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
    long long sum = 0;  // tenths
    std::int32_t min = 0, max = 0;
    bool inGap = false, inMissing = false;
    for (int i = 0; i < count; ++i) {
      if (noRecord[static_cast<std::size_t>(i)]) {
        // A position no record was stored in: no reading, a gap of its own kind.
        if (inMissing) {
          // The last gap belongs to this run: only this loop appends gaps, and the flags start
          // false for each channel.
          result.gaps.back().last = i;
        } else {
          result.gaps.push_back({channel, i, i, 0, true});
          inMissing = true;
        }
        // Ends a run of errors, so that an error after the missing positions opens a gap of its
        // own.
        inGap = false;
        continue;
      }
      inMissing = false;
      // The record's value as the data file writes it, never the chart's double.
      const ExactValue x = exactValueOf(values[i]);
      if (x.kind == ExactValue::Kind::error) {
        // An error record: a gap, and nothing for the stretches.
        if (inGap) {
          result.gaps.back().last = i;
        } else {
          // Later errors with another code extend the same gap, which keeps this first code.
          result.gaps.push_back({channel, i, i, x.number});
          inGap = true;
        }
        continue;
      }
      inGap = false;
      if (x.kind == ExactValue::Kind::none) continue;  // the absent marker holds no value either
      const std::int32_t t = x.number;
      // The first value sets both extremes, whatever the initial zeros are; the strict tests then
      // keep the first position of an equal extreme.
      if (summary.values == 0 || t < min) {
        min = t;
        summary.minIndex = i;
      }
      if (summary.values == 0 || t > max) {
        max = t;
        summary.maxIndex = i;
      }
      ++summary.values;
      // Summing whole tenths adds no rounding error: 21, 23 and 25 give 69, and the mean below
      // becomes 2.3.
      sum += t;
      if (temperature) valid.push_back(tenthsValue(t));
      pass.value(i, t);
    }
    summary.min = tenthsValue(min);
    summary.max = tenthsValue(max);
    std::vector<Excursion> stretches = pass.finish();
    if (summary.values == 0) {
      // Limits on a channel without a value judge nothing: the trip cannot pass on them.
      summary.verdict = Verdict::noData;
      limitsWithoutData = limitsWithoutData || limits.any();
      result.excursions.insert(result.excursions.end(), stretches.begin(), stretches.end());
      continue;
    }
    anyData = true;
    summary.mean = static_cast<double>(sum) / 10.0 / summary.values;
    if (temperature)
      summary.hasMkt = MeanKineticTemperature(valid.data(), static_cast<int>(valid.size()), mktActivation,
                                              unit == 'F', summary.mkt);
    for (const Excursion& e : stretches) {
      (e.high ? summary.secondsAbove : summary.secondsBelow) += e.seconds;
      if (e.counts) ++summary.excursions;
    }
    addReasons(summary, stretches, channel, limits, unit, true);
    addReasons(summary, stretches, channel, limits, unit, false);
    // The reasons alone decide, so whatever adds a text to them fails the channel.
    summary.verdict = summary.reasons.empty() ? Verdict::pass : Verdict::fail;
    anyFail = anyFail || summary.verdict == Verdict::fail;
    result.excursions.insert(result.excursions.end(), stretches.begin(), stretches.end());
  }
  // A failure outranks absent data: one failed channel fails the trip even when another channel
  // with limits has no value.
  result.overall = anyFail ? Verdict::fail : anyData && !limitsWithoutData ? Verdict::pass : Verdict::noData;
  // Must come after the loop. An unreadable profile carries no limits, so the channels with data
  // have passed by now and that has to be overridden.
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

const char* verdictWords(const TripEvaluation& e) {
  if (e.overall == Verdict::pass) {
    bool any = false;
    // Limits on a channel the model lacks judged nothing, so they do not count as set.
    for (int c = 0; c < kLimitChannels; ++c) any |= e.channels[c].present && e.profile.channels[c].any();
    if (!any) return moreText("VerdictNoLimits", "no limits set");
  }
  return verdictText(e.overall);
}

// Zero parts are left out unless nothing else would remain: 7500 gives "2 h 5 min", 3605 gives "1
// h 5 s", and 0 or less gives "0 min".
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

namespace {

// The lines of the records, as both versions take them; the second leaves out positions
// without a record and names each record by its number.
void appendRecordLines(const RecordsView& records, std::string& text, bool numbered) {
  const int count = records.clocks != nullptr ? std::max(records.count, 0) : 0;
  // Filled from the front without holes, so only the first `present` entries may be read.
  const double* channels[kLimitChannels];
  int present = 0;
  for (int c = 0; c < kLimitChannels; ++c)
    if (const double* values = channelOf(records, static_cast<LimitChannel>(c))) channels[present++] = values;
  // An estimate: 19 characters of date-time and the line end, and about 7 for each value. Record
  // numbers may exceed it, and the text then simply grows.
  text.reserve(text.size() + static_cast<std::size_t>(count) * (20 + 7 * present));
  for (int i = 0; i < count; ++i) {
    if (numbered) {
      if (noRecordAt(records, i)) continue;
      text += std::to_string(i + 1);
      text += ' ';
    }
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
}

// Hex digits contain no "v", so a bare first version hash cannot be taken for a marked one.
constexpr const char* kVersion2Mark = "v2:";

}  // namespace

// Positions without a record are included here. Stored digests are compared with this text's hash,
// so it must stay the same byte for byte.
std::string recordsDigestV1(const RecordsView& records) {
  std::string text;
  appendRecordLines(records, text, false);
  return Sha256Hex(text);
}

std::string recordsDigest(const RecordsView& records) {
  // The header fields, each named and the identifier with its length, so that no two sets of
  // fields run into the same text.
  const std::string id = records.id != nullptr ? records.id : "";
  const int count = records.clocks != nullptr ? std::max(records.count, 0) : 0;
  // An identifier "AB12" is written "4:AB12". The length tells where it ends, even if it contains
  // a line break and "model=".
  std::string text = "velmo records v2\nid=" + std::to_string(id.size()) + ":" + id +
                     "\nmodel=" + std::to_string(records.model) + "\nunit=" + unitLetter(records.unit) +
                     "\ninterval=" + std::to_string(records.sampleRate) +
                     "\nfirst=" + (count > 0 ? isoDateTime(clockAtPosition(records, 0)) : std::string()) +
                     "\n";
  appendRecordLines(records, text, true);
  return kVersion2Mark + Sha256Hex(text);
}

// The search is tied to position 0, so the mark counts only at the start; any other text, even an
// empty one, is version 1.
int recordsDigestVersion(const std::string& digest) { return digest.rfind(kVersion2Mark, 0) == 0 ? 2 : 1; }

std::string recordsDigestHex(const std::string& digest) {
  return recordsDigestVersion(digest) == 2 ? digest.substr(std::string_view(kVersion2Mark).size()) : digest;
}

// The digest is computed anew in the version named and compared as a whole, mark included.
bool recordsDigestMatches(const RecordsView& records, const std::string& digest) {
  return (recordsDigestVersion(digest) == 2 ? recordsDigest(records) : recordsDigestV1(records)) == digest;
}
