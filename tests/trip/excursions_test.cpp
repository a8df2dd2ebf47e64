// SPDX-License-Identifier: GPL-3.0-or-later
// Excursions, the verdict and its reasons, the summary of each channel, the records' digest
// and the UTC offset of a logger time.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/data_file_format.h"
#include "core/decoding.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/digest/digest.h"
#include "protocol/models.h"
#include "support/time_zone_scope.h"
#include "trip/excursions.h"
#include "trip_records.h"

namespace {

// The shared error value carries code 3. The gap test depends on that number: a gap that starts
// with E must report 3, while an E that follows another error code must not show.
constexpr double E = errorRecord(3);

// High 8, low 2, delay 30 min, allowance 1 h on temperature 1.
LimitProfile coldChain() {
  LimitProfile p;
  // Only temperature 1 gets limits; the other two channels stay without any, so a test that wants
  // them judged fills them in on its own copy.
  p.channels[0] = {8.0, 2.0, 30, 60};
  return p;
}

// What one entry of the result's excursions should hold. The indices first and last are both
// inclusive, while records counts only valid values beyond the limit, so it can be smaller than
// the span: the case with two error records inside spans 1 to 6 but has 4 records.
struct Stretch {
  bool high;
  int first, last, records;
  // True only when the stretch lasts longer than the delay: three records are 30 min and do not
  // count, four are 40 min and do.
  bool counts;
  // The record furthest beyond the limit, the lowest value for a stretch below; among equal values
  // the first one, so {9, 9} starting at record 0 gives 0.
  int peakIndex;
};

// Records every ten minutes against coldChain(): the delay is three records, the allowance six.
TEST(Excursions, StretchesBeyondALimitAndTheVerdictTheyGive) {
  // Each record stands for 600 s, and both the delay and the allowance must be exceeded, not just
  // reached. Six records out in a row are 60 min: over the delay, yet exactly the allowance, so
  // "all out" has one reason. Stretches too short to count still use up the allowance: 3 + 3 + 1
  // records are 70 min and fail the trip.
  const struct {
    const char* name;
    std::vector<double> t1;
    std::vector<Stretch> stretches;
    Verdict verdict;
    // The order matters, since the whole vector is compared: reasons for the high limit come
    // before those for the low one even when the trip was too cold first, and "at once" comes
    // before "in total".
    std::vector<std::string> reasons;
  } cases[] = {
      {"inside, on the limits too", {5, 6, 8, 2, 7}, {}, Verdict::pass, {}},
      {"all out",
       {9, 9.5, 12.3, 10, 9, 9},
       {{true, 0, 5, 6, true, 2}},
       Verdict::fail,
       {"above 8.0 \u00B0C for 1 h at once, delay 30 min"}},
      {"one record out", {5, 9, 5}, {{true, 1, 1, 1, false, 1}}, Verdict::pass, {}},
      {"exactly the delay", {5, 9, 9, 9, 5}, {{true, 1, 3, 3, false, 1}}, Verdict::pass, {}},
      {"one record more than the delay",
       {5, 9, 9, 9.5, 9, 5},
       {{true, 1, 4, 4, true, 3}},
       Verdict::fail,
       {"above 8.0 \u00B0C for 40 min at once, delay 30 min"}},
      {"error records inside a stretch join its two halves",
       {5, 9, 9, E, E, 9.5, 9, 5},
       {{true, 1, 6, 4, true, 5}},
       Verdict::fail,
       {"above 8.0 \u00B0C for 40 min at once, delay 30 min"}},
      {"a value on the limit ends a stretch",
       {9, 9, 8, 9, 9},
       {{true, 0, 1, 2, false, 0}, {true, 3, 4, 2, false, 3}},
       Verdict::pass,
       {}},
      {"the allowance reached exactly",
       {9, 9, 9, 5, 9, 9, 9},
       {{true, 0, 2, 3, false, 0}, {true, 4, 6, 3, false, 4}},
       Verdict::pass,
       {}},
      {"the allowance crossed by one record",
       {9, 9, 9, 5, 9, 9, 9, 5, 9},
       {{true, 0, 2, 3, false, 0}, {true, 4, 6, 3, false, 4}, {true, 8, 8, 1, false, 8}},
       Verdict::fail,
       {"above 8.0 \u00B0C for 1 h 10 min in total, allowance 1 h"}},
      {"below, then above",
       {1, 0.5, 1, 1, 5, 9, 9, 9, 9, 9.5, 9, 9},
       {{false, 0, 3, 4, true, 1}, {true, 5, 11, 7, true, 9}},
       Verdict::fail,
       {"above 8.0 \u00B0C for 1 h 10 min at once, delay 30 min",
        "above 8.0 \u00B0C for 1 h 10 min in total, allowance 1 h",
        "below 2.0 \u00B0C for 40 min at once, delay 30 min"}},
      {"no value at all", {E, E, E}, {}, Verdict::noData, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TripRecords trip;
    trip.t1 = c.t1;
    const TripEvaluation result = evaluateTrip(trip.view(), coldChain(), kDefaultMktActivation);
    // An assertion that ends the test, because the loop below indexes the result by the number of
    // expected stretches and would read past its end if there were fewer.
    ASSERT_EQ(result.excursions.size(), c.stretches.size());
    long long above = 0, below = 0;
    int counting = 0;
    for (std::size_t i = 0; i < c.stretches.size(); ++i) {
      const Excursion& got = result.excursions[i];
      const Stretch& want = c.stretches[i];
      EXPECT_EQ(got.channel, LimitChannel::t1);
      EXPECT_EQ(got.high, want.high) << i;
      EXPECT_EQ(got.first, want.first) << i;
      EXPECT_EQ(got.last, want.last) << i;
      EXPECT_EQ(got.records, want.records) << i;
      // Time is counted by valid records, not from first to last: the stretch joined across two
      // error records gives 4 * 600 = 2400 s although it spans six records.
      EXPECT_EQ(got.seconds, want.records * 600LL) << i;
      EXPECT_EQ(got.counts, want.counts) << i;
      EXPECT_EQ(got.peakIndex, want.peakIndex) << i;
      EXPECT_EQ(got.peak, c.t1[want.peakIndex]) << i;
      (want.high ? above : below) += want.records * 600LL;
      // The summary counts only stretches longer than the delay. In the case that crosses the
      // allowance it is therefore 0 with three stretches listed and a failing verdict.
      counting += want.counts ? 1 : 0;
    }
    const ChannelSummary& t1 = result.channels[0];
    // The time beyond a limit sums every stretch on that side, short ones included, because this
    // sum is what the allowance is held against.
    EXPECT_EQ(t1.secondsAbove, above);
    EXPECT_EQ(t1.secondsBelow, below);
    EXPECT_EQ(t1.excursions, counting);
    EXPECT_EQ(t1.verdict, c.verdict);
    // Only temperature 1 is filled and has limits here, so the trip's verdict must equal that
    // channel's.
    EXPECT_EQ(result.overall, c.verdict);
    EXPECT_EQ(t1.reasons, c.reasons);
  }
}

TEST(Excursions, ChannelsTheModelLacksAreLeftOutAndTheOverallVerdictWeighsTheOthers) {
  LimitProfile profile = coldChain();
  // A high limit alone, no delay and no allowance: the four records at 50 further down, 40 min in
  // one stretch, are enough to fail the channel.
  profile.channels[1] = {30.0, std::nullopt, 0, std::nullopt};
  profile.channels[2] = {80.0, 20.0, 0, std::nullopt};

  // Two temperatures without humidity: a humidity array given anyway is not read.
  TripRecords two;
  two.model = 9;
  two.t1 = {5, 5, 5};
  two.t2 = {20, 20, 20};
  // 99 lies above the high limit of 80, so reading this array by mistake would turn the expected
  // pass into a fail.
  two.rh = {99, 99, 99};
  const RecordsView view = two.view();
  // The channel is a pointer into the caller's vector, not a copy. The vectors must outlive the
  // view and must not be resized while it is in use.
  EXPECT_EQ(channelOf(view, LimitChannel::t2), two.t2.data());
  EXPECT_EQ(channelOf(view, LimitChannel::rh), nullptr);
  TripEvaluation result = evaluateTrip(view, profile, kDefaultMktActivation);
  EXPECT_TRUE(result.excursions.empty());
  EXPECT_FALSE(result.channels[2].present);
  // A channel the model lacks has the same verdict as a dead one; the present flag tells them
  // apart, and the overall verdict skips the absent one.
  EXPECT_EQ(result.channels[2].verdict, Verdict::noData);
  EXPECT_EQ(result.overall, Verdict::pass);

  // One temperature only: the second is not read either.
  TripRecords one;
  one.t1 = {5, 5};
  // 40 is above the limit of 30 on temperature 2, so a pass shows that the array was ignored.
  one.t2 = {40, 40};
  EXPECT_EQ(channelOf(one.view(), LimitChannel::t2), nullptr);
  EXPECT_EQ(evaluateTrip(one.view(), profile, kDefaultMktActivation).overall, Verdict::pass);

  // Three channels: one without data, one without limits, one failing.
  TripRecords three;
  three.model = 10;
  three.t1 = {E, E, E, E};
  three.t2 = {50, 50, 50, 50};
  three.rh = {50, 50, 50, 50};
  // Humidity loses its limits from here on, which lets the same profile show a channel that has
  // values but nothing to be judged by.
  profile.channels[2] = {};
  result = evaluateTrip(three.view(), profile, kDefaultMktActivation);
  EXPECT_EQ(result.channels[0].verdict, Verdict::noData);
  EXPECT_EQ(result.channels[1].verdict, Verdict::fail);
  EXPECT_EQ(result.channels[2].verdict, Verdict::pass) << "a channel without limits passes";
  // A failure outranks missing data: temperature 1 has limits and no value, but what temperature 2
  // recorded already fails the trip.
  EXPECT_EQ(result.overall, Verdict::fail);
  ASSERT_EQ(result.excursions.size(), 1u);
  EXPECT_EQ(result.excursions[0].channel, LimitChannel::t2);

  // Temperature 1 has limits and no value: the others passing judge nothing of it.
  three.t2 = {20, 20, 20, 20};
  // With the failure gone, the channel that has limits but no value decides, since missing data
  // outranks a pass.
  EXPECT_EQ(evaluateTrip(three.view(), profile, kDefaultMktActivation).overall, Verdict::noData);

  // Nothing but error records anywhere.
  three.t2 = three.rh = three.t1;
  EXPECT_EQ(evaluateTrip(three.view(), profile, kDefaultMktActivation).overall, Verdict::noData);
}

// A channel with limits and no valid value is NO DATA, and so is the trip unless a channel
// fails; a channel without limits and without a value does not hold the trip back.
TEST(Excursions, AChannelWithLimitsAndNoValueGivesNoDataNeverPass) {
  // Temperature 1 has no limits in this profile, so whatever the overall verdict says beyond a
  // pass must come from temperature 2.
  LimitProfile limitsOnT2;
  limitsOnT2.channels[1] = {8.0, 2.0, 0, std::nullopt};
  LimitProfile limitsOnBoth = limitsOnT2;
  limitsOnBoth.channels[0] = {8.0, 2.0, 0, std::nullopt};
  const struct {
    const char* name;
    std::vector<double> t1, t2;
    LimitProfile profile;
    Verdict t2Verdict, overall;
  } cases[] = {
      {"dead T2 with limits", {5, 5, 5}, {E, E, E}, limitsOnT2, Verdict::noData, Verdict::noData},
      {"dead T2 without limits", {5, 5, 5}, {E, E, E}, coldChain(), Verdict::noData, Verdict::pass},
      {"dead T2 beside a failing T1", {9, 9, 9}, {E, E, E}, limitsOnBoth, Verdict::noData, Verdict::fail},
      {"T2 with one value", {5, 5, 5}, {E, 5, E}, limitsOnT2, Verdict::pass, Verdict::pass},
      {"every record an error", {E, E, E}, {E, E, E}, limitsOnBoth, Verdict::noData, Verdict::noData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TripRecords trip;
    trip.model = 9;  // two temperatures
    trip.t1 = c.t1;
    trip.t2 = c.t2;
    const TripEvaluation result = evaluateTrip(trip.view(), c.profile, kDefaultMktActivation);
    // A channel without a value is NO DATA with or without limits. The limits decide only whether
    // it holds back the trip, which is the difference between the first two cases. One valid value
    // among errors is enough for the channel to be judged.
    EXPECT_EQ(result.channels[1].verdict, c.t2Verdict);
    EXPECT_EQ(result.overall, c.overall);
  }
}

TEST(Excursions, GapsAreRunsOfErrorRecordsPerChannel) {
  TripRecords trip;
  trip.model = 10;
  // Neighbouring error records form one gap even when their codes differ, and the first code names
  // it: records 1 and 2 with codes 3 and 4 give one gap of code 3. The absent marker at record 6
  // is no error record, so it ends the gap 4 to 5 and keeps record 7 apart from it.
  trip.t1 = {5, errorRecord(3), errorRecord(4), 5, errorRecord(7), E, kAbsentChannel, E};
  trip.t2 = {5, 5, 5, 5, 5, 5, 5, 5};
  trip.rh = {errorRecord(12), 50, 50, 50, 50, 50, 50, errorRecord(1)};
  // The empty profile shows that gaps are found without any limits.
  const TripEvaluation result = evaluateTrip(trip.view(), {}, kDefaultMktActivation);
  const struct {
    LimitChannel channel;
    int first, last, code;
  } gaps[] = {{LimitChannel::t1, 1, 2, 3},
              {LimitChannel::t1, 4, 5, 7},
              {LimitChannel::t1, 7, 7, 3},
              {LimitChannel::rh, 0, 0, 12},
              {LimitChannel::rh, 7, 7, 1}};
  // Gaps are listed channel by channel and by time within a channel, so humidity's gap at record 0
  // follows temperature 1's gap at record 7.
  ASSERT_EQ(result.gaps.size(), std::size(gaps));
  for (std::size_t i = 0; i < std::size(gaps); ++i) {
    EXPECT_EQ(result.gaps[i].channel, gaps[i].channel) << i;
    EXPECT_EQ(result.gaps[i].first, gaps[i].first) << i;
    EXPECT_EQ(result.gaps[i].last, gaps[i].last) << i;
    EXPECT_EQ(result.gaps[i].errorCode, gaps[i].code) << i;
  }
  EXPECT_EQ(result.channels[0].values, 2) << "neither error records nor the absent marker are values";
}

TEST(Excursions, SummaryOfEachChannel) {
  TripRecords trip;
  trip.model = 10;
  // Six valid values with a sum of 30, hence the mean of 5. The error record is left out of the
  // mean but keeps its place, so the first minimum is at index 2, not 1.
  trip.t1 = {4, E, 2, 9, 2, 9, 4};
  trip.t2 = {-18, -18, -18, -18, -18, -18, -18};
  trip.rh = {40, 60, 50, E, 30, 70, 50};
  const TripEvaluation result = evaluateTrip(trip.view(), coldChain(), kDefaultMktActivation);

  const ChannelSummary& t1 = result.channels[0];
  EXPECT_TRUE(t1.present);
  EXPECT_EQ(t1.values, 6);
  EXPECT_EQ(t1.min, 2);
  EXPECT_EQ(t1.minIndex, 2) << "the first of equal values";
  EXPECT_EQ(t1.max, 9);
  EXPECT_EQ(t1.maxIndex, 3);
  EXPECT_DOUBLE_EQ(t1.mean, 5.0);
  EXPECT_TRUE(t1.hasMkt);
  EXPECT_GT(t1.mkt, t1.mean) << "the warmer values weigh more";
  EXPECT_LT(t1.mkt, t1.max);
  // Two separate records at 9, each standing for 600 s. Neither outlasts the delay, but both count
  // towards the time above.
  EXPECT_EQ(t1.secondsAbove, 1200);
  EXPECT_EQ(t1.secondsBelow, 0) << "2.0 is on the low limit";

  const ChannelSummary& t2 = result.channels[1];
  EXPECT_TRUE(t2.hasMkt);
  // The kinetic temperature goes through exponentials and a logarithm, so even a constant series
  // needs a small tolerance.
  EXPECT_NEAR(t2.mkt, -18.0, 1e-9) << "the mean kinetic temperature of a constant series";
  EXPECT_EQ(t2.verdict, Verdict::pass);

  const ChannelSummary& rh = result.channels[2];
  EXPECT_FALSE(rh.hasMkt) << "humidity has no kinetic temperature";
  EXPECT_EQ(rh.minIndex, 4);
  EXPECT_EQ(rh.maxIndex, 5);
  EXPECT_DOUBLE_EQ(rh.mean, 50.0);
}

TEST(Excursions, LimitsAreComparedInTheUnitOfTheRecords) {
  TripRecords trip;
  trip.unit = 'F';
  trip.t1 = {46.4, 46.5, 46.5, 46.5, 46.5, 46.4};  // 8 °C is 46.4 °F
  const TripEvaluation result = evaluateTrip(trip.view(), coldChain(), kDefaultMktActivation);
  EXPECT_EQ(result.profile.unit, 'F');
  // Exact comparison is meant: 8 * 1.8 + 32 is 46.4 and 2 * 1.8 + 32 is 35.6, and a converted
  // limit even slightly below 46.4 would put the first and last records outside.
  EXPECT_EQ(result.profile.channels[0].high, 46.4);
  EXPECT_EQ(result.profile.channels[0].low, 35.6);
  ASSERT_EQ(result.excursions.size(), 1u);
  EXPECT_EQ(result.excursions[0].first, 1);
  EXPECT_EQ(result.excursions[0].last, 4);
  EXPECT_EQ(result.channels[0].reasons,
            std::vector<std::string>{"above 46.4 \u00B0F for 40 min at once, delay 30 min"});
  ASSERT_TRUE(result.channels[0].hasMkt);
  // The narrow range between the two recorded values shows that the result is given in the unit of
  // the records, not in Celsius or kelvin.
  EXPECT_GT(result.channels[0].mkt, 46.4) << "in Fahrenheit";
  EXPECT_LT(result.channels[0].mkt, 46.5);

  // Humidity keeps its limits in %RH whatever the unit of the temperatures.
  trip.model = 4;  // temperature and humidity
  // The first and last records sit on the limit and are inside; the four between them make the 40
  // min. The limit keeps its second decimal in the reason.
  trip.rh = {75.25, 75.5, 75.5, 75.5, 75.5, 75.25};
  LimitProfile humid;
  humid.channels[2] = {75.25, std::nullopt, 0, std::nullopt};
  const TripEvaluation wet = evaluateTrip(trip.view(), humid, kDefaultMktActivation);
  EXPECT_EQ(wet.channels[2].reasons,
            std::vector<std::string>{"above 75.25 %RH for 40 min at once, delay 0 min"});
  EXPECT_FALSE(wet.channels[2].hasMkt);
}

// A record's exact value is the one decimal the data file writes, halves included (0.35 is
// written 0.3: its double lies below the half), an error record its code, the markers nothing.
TEST(ExactValues, TheOneDecimalTheDataFileWrites) {
  using Kind = ExactValue::Kind;
  // Halves that a double holds exactly go to the even tenth, so 0.25 gives 2 and -12.25 gives
  // -122. Because tenths are whole numbers, -0.04 becomes plain 0 with no negative sign to carry.
  // Both markers compare equal to a default value, which is neither a number of tenths nor an
  // error.
  const struct {
    double value;
    ExactValue exact;
  } cases[] = {
      {8.0 + 0.00001, {Kind::tenths, 80}},
      {46.400018, {Kind::tenths, 464}},
      {0.35, {Kind::tenths, 3}},
      {0.25, {Kind::tenths, 2}},
      {-0.04, {Kind::tenths, 0}},
      {-12.25, {Kind::tenths, -122}},
      {errorRecord(3), {Kind::error, 3}},
      {kAbsentChannel, {}},
      {kEmptyValue, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(exactValueOf(c.value), c.exact) << c.value;
  // Every value near the tenths and halves of a wide range, as the data file writes it.
  for (int hundredths = -5000; hundredths <= 15000; ++hundredths)
    for (double nudge : {0.0, 1e-9, -1e-9, 0.00001}) {
      // Covers -50.00 to 150.00 in hundredths, each also a hair above and below and with an offset
      // of 0.00001, so values next to a rounding boundary are met on both sides.
      const double v = hundredths * 0.01 + nudge;
      const std::string field = BuildFileValStr(v);
      // Leading spaces of the field are skipped before the text is read back as a number.
      const double written = GetFileVal(field.c_str() + field.find_first_not_of(' '));
      // Tenfold the value read back may miss the whole number by a rounding error, so it is
      // rounded before the comparison. The assertion stops at the first mismatch instead of
      // reporting thousands.
      ASSERT_EQ(exactValueOf(v).number, std::lround(written * 10)) << v << " written " << field;
    }
}

// Decoded records carry the chart's small offset (and °F and thermistor models a conversion
// before it): they are judged on their one-decimal values, so a reading on a limit is inside,
// as the same records read back from their data file are.
TEST(Excursions, ADecodedReadingOnALimitIsInsideForEveryModel) {
  const struct {
    const char* name;
    int model;
    char unit;
    // Raw readings come in the model's own channel order: the second is humidity for a model with
    // one temperature and a second temperature for one with two. Decoding puts them into fixed
    // places, temperature 1, temperature 2 and humidity.
    std::int32_t raw[3];
  } cases[] = {
      {"thermistor, C", 1, 'C', {1630, 0, 0}},          {"thermistor, F", 1, 'F', {1630, 0, 0}},
      {"tenths of C shown as F", 3, 'F', {80, 0, 0}},   {"the same in C", 3, 'C', {80, 0, 0}},
      {"F with humidity", 4, 'F', {-15, 655, 0}},       {"one temperature", 5, 'C', {80, 0, 0}},
      {"two temperatures", 9, 'C', {80, 20, 0}},        {"two and humidity", 10, 'C', {-183, 80, 655}},
      {"temperature, humidity", 18, 'C', {80, 655, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TripRecords trip;
    trip.model = c.model;
    trip.unit = c.unit;
    std::int32_t lastCount = 0;
    double decoded[3];
    decodeRecord(c.model, c.raw, c.unit, lastCount, decoded);
    // Types 2 and 3 have a second temperature, types 1 and 3 have humidity; only those arrays are
    // filled.
    const int type = loggerType(c.model);
    for (int i = 0; i < 6; ++i) {
      trip.t1.push_back(decoded[0]);
      if (type == 2 || type == 3) trip.t2.push_back(decoded[1]);
      if (type == 1 || type == 3) trip.rh.push_back(decoded[2]);
    }
    // The limits are the readings as the data file writes them, on both sides.
    LimitProfile onTheLimits;
    onTheLimits.unit = c.unit == 'F' ? 'F' : 'C';
    const double* channels[3] = {&decoded[0], &decoded[1], &decoded[2]};
    for (int ch = 0; ch < kLimitChannels; ++ch) {
      const std::string field = BuildFileValStr(*channels[ch]);
      const double limit = GetFileVal(field.c_str() + field.find_first_not_of(' '));
      // High and low are the same number with no delay and no allowance, so a reading that differs
      // from its written value in either direction would fail the trip.
      onTheLimits.channels[ch] = {limit, limit, 0, 0};
    }
    const TripEvaluation download = evaluateTrip(trip.view(), onTheLimits, kDefaultMktActivation);
    EXPECT_EQ(download.overall, Verdict::pass);
    EXPECT_TRUE(download.excursions.empty());

    const DataFileText file = parseDataFile(dataFileText(trip.view()), c.model);
    ASSERT_EQ(file.records.size(), trip.t1.size());
    // The copy keeps the model, the unit and the interval, so only the values differ between the
    // two evaluations.
    TripRecords read = trip;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
      read.t1[i] = file.records[i].values.tem;
      // A channel the model lacks was never filled, and writing to it by index would go out of
      // bounds.
      if (!read.t2.empty()) read.t2[i] = file.records[i].values.tem2;
      if (!read.rh.empty()) read.rh[i] = file.records[i].values.rh;
    }
    const TripEvaluation loaded = evaluateTrip(read.view(), onTheLimits, kDefaultMktActivation);
    EXPECT_EQ(loaded.overall, Verdict::pass);
    for (int ch = 0; ch < kLimitChannels; ++ch) {
      EXPECT_EQ(download.channels[ch].max, loaded.channels[ch].max) << "channel " << ch;
      // Exact equality holds only because both sides are averaged from the one-decimal values; the
      // chart's offset would otherwise remain in the mean of the download.
      EXPECT_EQ(download.channels[ch].mean, loaded.channels[ch].mean) << "channel " << ch;
    }

    // A tenth above the high limit is beyond it.
    LimitProfile aTenthBelow = onTheLimits;
    // A reading of 8.0 now meets a high limit of 7.9. The low limit stays at the reading itself,
    // so only the high side can fail. Reading the optional is valid because the loop above gave
    // every channel a high limit.
    for (ChannelLimits& l : aTenthBelow.channels) l.high = *l.high - 0.1;
    EXPECT_EQ(evaluateTrip(trip.view(), aTenthBelow, kDefaultMktActivation).overall, Verdict::fail);
  }
}

TEST(Excursions, ProfilesConvertBetweenUnitsAndBack) {
  LimitProfile celsius;
  celsius.channels[0] = {8.0, 2.0, 30, 60};
  celsius.channels[1] = {-15.5, -25.0, 0, std::nullopt};
  celsius.channels[2] = {75.0, 35.0, 10, 120};
  const LimitProfile fahrenheit = profileInUnit(celsius, 'F');
  EXPECT_EQ(fahrenheit.unit, 'F');
  // -15.5 * 1.8 + 32 is 4.1, and -25 gives -13.
  EXPECT_EQ(fahrenheit.channels[1].high, 4.1);
  EXPECT_EQ(fahrenheit.channels[1].low, -13.0);
  EXPECT_EQ(fahrenheit.channels[2], celsius.channels[2]) << "humidity keeps its limits";
  // The way back must restore the profile exactly, delays and allowances included, so converting
  // repeatedly does not make the limits drift.
  EXPECT_EQ(profileInUnit(fahrenheit, 'C'), celsius);
  EXPECT_EQ(profileInUnit(celsius, 'C'), celsius);
}

TEST(Excursions, DurationsAndVerdictWords) {
  const struct {
    long long seconds;
    // Parts that are zero are left out, so 3605 s reads "1 h 5 s" without minutes, while nothing
    // at all, or a negative time, still reads "0 min".
    const char* text;
  } durations[] = {{0, "0 min"},          {45, "45 s"},      {2820, "47 min"}, {3600, "1 h"},
                   {11700, "3 h 15 min"}, {3605, "1 h 5 s"}, {-5, "0 min"},    {90, "1 min 30 s"}};
  for (const auto& d : durations) EXPECT_EQ(tripDurationText(d.seconds), d.text) << d.seconds;
  EXPECT_STREQ(verdictText(Verdict::pass), "PASS");
  EXPECT_STREQ(verdictText(Verdict::fail), "FAIL");
  EXPECT_STREQ(verdictText(Verdict::noData), "NO DATA");
}

TEST(Excursions, ReasonsAndWordsComeFromTheLanguageFile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmo-trip-XXXXXX").string();
  // The six X are replaced in the string itself, so the pattern holds the real folder name only
  // after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string file = (folder / "Test.lng").string();
  // The stream is a temporary, so the file is written out and closed at the end of the statement,
  // before its path is put to use. The literals are split after some bytes because a hexadecimal
  // escape would otherwise swallow the letters that follow, such as the b and e of "ber".
  std::ofstream(file, std::ios::binary) << "[MoreTexts]\r\n"
                                           "VerdictFail = DURCHGEFALLEN\r\n"
                                           "ReasonAbove = \xC3\xBC"
                                           "ber\r\n"
                                           "ReasonAtOnce = {duration} am St\xC3\xBC"
                                           "ck {direction} {limit} "
                                           "(Verz\xC3\xB6gerung {delay})\r\n"
                                           "MinuteShort = Min.\r\n"
                                           "HourShort = Std.\r\n";
  // A copy of the path, since the shared buffer is overwritten on the next line and has to be
  // restored later.
  const std::string shown = langFilePath;
  saveString(file.c_str(), langFilePath);
  resetMoreTexts();
  TripRecords trip;
  // Ten records are 100 min, beyond both the delay and the allowance, so both kinds of reason are
  // produced.
  trip.t1 = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  const TripEvaluation result = evaluateTrip(trip.view(), coldChain(), kDefaultMktActivation);
  const std::vector<std::string> reasons = result.channels[0].reasons;
  // The word is copied while the test's language file is still in force; the texts are reset right
  // after.
  const std::string word = verdictText(result.overall);
  // The shared path and texts are put back before the first check of the results, so a failing
  // assertion there cannot leave the test's language to later tests.
  saveString(shown.c_str(), langFilePath);
  resetMoreTexts();
  std::filesystem::remove_all(folder);

  EXPECT_EQ(word, "DURCHGEFALLEN");
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_EQ(reasons[0],
            "1 Std. 40 Min. am St\xC3\xBC"
            "ck \xC3\xBC"
            "ber 8.0 \u00B0C (Verz\xC3\xB6gerung 30 Min.)");
  // The sentence itself is missing from the file and stays English, while the words put into it,
  // direction and units of time, are still the file's.
  EXPECT_EQ(reasons[1],
            "\xC3\xBC"
            "ber 8.0 \u00B0C for 1 Std. 40 Min. in total, allowance 1 Std.")
      << "a key the file lacks falls back to English";
}

// The records as the data file's text and read back give the digest of the download.
TEST(RecordsDigest, TheSameRecordsFromADownloadAndFromTheirDataFile) {
  TripRecords trip;
  trip.model = 10;
  for (int i = 0; i < 300; ++i) {
    trip.t1.push_back(i % 37 == 5 ? errorRecord(i % 20) : -20.0 + i * 0.137);
    // Steps of 0.05 from 21.25 put many values at or near a half tenth, and -0.04 is one that
    // rounds to zero from below: the places where a download and its file could disagree.
    trip.t2.push_back(i == 7 ? -0.04 : 21.25 + (i % 9) * 0.05);
    trip.rh.push_back(i % 50 == 0 ? errorRecord(2) : 40.0 + (i % 13) * 1.01);
  }
  const RecordsView download = trip.view();
  const std::string digest = recordsDigest(download);
  // Three characters of version prefix and the 64 hexadecimal digits of a SHA-256.
  ASSERT_EQ(digest.size(), 67u);
  EXPECT_EQ(digest.substr(0, 3), "v2:");
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef", 3), std::string::npos);

  // The model passed here is deliberately not the trip's 10. The digest covers the model, so the
  // equality below also shows that it was taken from the text.
  const DataFileText file = parseDataFile(dataFileText(download), 1);
  ASSERT_EQ(file.records.size(), trip.t1.size());
  TripRecords read;
  read.model = static_cast<int>(file.model);
  for (const DataFileRecord& r : file.records) {
    read.t1.push_back(r.values.tem);
    read.t2.push_back(r.values.tem2);
    read.rh.push_back(r.values.rh);
  }
  RecordsView loaded = read.view();
  std::vector<std::uint32_t> clocks;
  for (const DataFileRecord& r : file.records) clocks.push_back(r.clock);
  // The pointer is taken only after the vector is complete, since growing it could move its
  // contents.
  loaded.clocks = clocks.data();
  EXPECT_EQ(recordsDigest(loaded), digest);

  // A tenth of a degree, a second of the clock or an error code apart: another digest.
  read.t2[150] += 0.1;
  EXPECT_NE(recordsDigest(loaded), digest);
  read.t2[150] -= 0.1;
  // Makes sure the records are back to the original digest; otherwise the next inequalities could
  // hold because of a leftover change.
  ASSERT_EQ(recordsDigest(loaded), digest);
  clocks[299] += 1;
  EXPECT_NE(recordsDigest(loaded), digest);
  clocks[299] -= 1;
  read.rh[0] = errorRecord(3);
  EXPECT_NE(recordsDigest(loaded), digest);
}

TEST(RecordsDigest, DigestsTheRecordLinesOfTheChannelsTheModelHas) {
  // Checks the hash function against a known value first, as the expectations below are built with
  // it.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  TripRecords trip;
  trip.model = 4;  // temperature and humidity
  trip.t1 = {23.5, -0.04};
  // The model has no second temperature, so these values must appear in neither digest text.
  trip.t2 = {99.0, 99.0};
  trip.rh = {errorRecord(3), 46.0};
  const std::string lines = "2026-03-01T08:00:00,23.5,E03\n2026-03-01T08:10:00,0.0,46.0\n";
  EXPECT_EQ(recordsDigestV1(trip.view()), Sha256Hex(lines));
  // The second version puts a header before the record lines and numbers each line from 1. The
  // identifier is preceded by its length, 5 for TRIP7.
  EXPECT_EQ(recordsDigest(trip.view()),
            "v2:" + Sha256Hex("velmo records v2\nid=5:TRIP7\nmodel=4\nunit=C\ninterval=600\n"
                              "first=2026-03-01T08:00:00\n1 2026-03-01T08:00:00,23.5,E03\n"
                              "2 2026-03-01T08:10:00,0.0,46.0\n"));
  trip.t1.clear();
  trip.t2.clear();
  trip.rh.clear();
  EXPECT_EQ(recordsDigestV1(trip.view()), Sha256Hex(""));
}

// The second version binds what the verdict depends on besides the values; each stored digest
// is checked in the version it names.
TEST(RecordsDigest, TheSecondVersionCoversTheLoggerModelUnitAndInterval) {
  TripRecords trip;
  trip.model = 5;
  trip.t1 = {40.0, 40.0, 39.9};
  const RecordsView records = trip.view();
  const std::string digest = recordsDigest(records);
  const std::string first = recordsDigestV1(records);
  const struct {
    const char* name;
    void (*change)(RecordsView&);
  } cases[] = {
      {"unit", [](RecordsView& v) { v.unit = 'F'; }},
      {"identifier", [](RecordsView& v) { v.id = "TRIP8"; }},
      {"model", [](RecordsView& v) { v.model = 6; }},
      {"interval", [](RecordsView& v) { v.sampleRate = 300; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies the view only: both read the same arrays, so the digests can differ through the
    // changed field alone.
    RecordsView other = records;
    c.change(other);
    EXPECT_NE(recordsDigest(other), digest);
    // The lines of the first version contain times, yet another interval leaves them alone: the
    // times come from the records' clocks and are not worked out from the interval.
    EXPECT_EQ(recordsDigestV1(other), first) << "the first version covers the records only";
    EXPECT_FALSE(recordsDigestMatches(other, digest));
    EXPECT_TRUE(recordsDigestMatches(other, first));
  }
  RecordsView lowerCase = records;
  lowerCase.unit = 'c';
  EXPECT_EQ(recordsDigest(lowerCase), digest) << "the unit letter as C or F";

  // The version is read from the prefix; a digest without one is of the first version and is its
  // own hexadecimal part.
  EXPECT_EQ(recordsDigestVersion(digest), 2);
  EXPECT_EQ(recordsDigestVersion(first), 1);
  EXPECT_EQ(recordsDigestHex(digest), digest.substr(3));
  EXPECT_EQ(recordsDigestHex(first), first);
  EXPECT_TRUE(recordsDigestMatches(records, digest));
  EXPECT_TRUE(recordsDigestMatches(records, first));
  // One tenth in one record, from 39.9 to 40.0, must break both versions.
  trip.t1[2] = 40.0;
  EXPECT_FALSE(recordsDigestMatches(trip.view(), digest));
  EXPECT_FALSE(recordsDigestMatches(trip.view(), first));
}

TEST(UtcOffset, ThePcsOffsetAtEachLoggerTimeAcrossTheChangesOfSummerTime) {
  const struct {
    const char* zone;
    // The clock values are made before any zone is set, so they stand for the logger's wall time
    // and only the lookup depends on the zone.
    std::uint32_t clock;
    const char* offset;
  } cases[] = {
      {"Europe/Berlin", clockAt(2026, 3, 29, 1, 30), "+01:00"},
      {"Europe/Berlin", clockAt(2026, 3, 29, 2, 30), "+01:00"},  // skipped by the clocks
      {"Europe/Berlin", clockAt(2026, 3, 29, 3, 30), "+02:00"},
      {"Europe/Berlin", clockAt(2026, 10, 25, 1, 30), "+02:00"},
      {"Europe/Berlin", clockAt(2026, 10, 25, 2, 30), "+02:00"},  // twice, the first time
      {"Europe/Berlin", clockAt(2026, 10, 25, 3, 30), "+01:00"},
      {"America/New_York", clockAt(2026, 1, 15, 12, 0), "-05:00"},
      {"Asia/Kolkata", clockAt(2026, 7, 1, 0, 0), "+05:30"},
      {"UTC", clockAt(2026, 7, 1, 0, 0), "+00:00"},
  };
  for (const auto& c : cases) {
    // Must exist before the offset is asked for, and ends with each pass, so the next case starts
    // from the original zone.
    TimeZoneScope zone(c.zone);
    EXPECT_EQ(utcOffsetText(c.clock), c.offset) << c.zone << " " << isoDateTime(c.clock);
  }
  TimeZoneScope berlin("Europe/Berlin");
  EXPECT_EQ(isoWithOffset(clockAt(2026, 3, 29, 3, 10)), "2026-03-29T03:10:00+02:00");
  EXPECT_EQ(isoWithOffset(clockAt(2026, 10, 25, 3, 10)), "2026-10-25T03:10:00+01:00");
  EXPECT_EQ(isoWithOffset(clockAt(2026, 3, 28, 23, 59, 59)), "2026-03-28T23:59:59+01:00");
}

// The offsets of many clock values in a row are those of each value asked alone, through
// every change of summer time of a year, in time order and jumping back and forth.
TEST(UtcOffset, OffsetsOfRecordsInARowAreThoseOfEachRecordAlone) {
  // Lord Howe moves its clocks by only half an hour and St. John's has an offset that is not a
  // whole hour, so code that thinks in full hours would fail here.
  for (const char* zone : {"Europe/Berlin", "Australia/Lord_Howe", "America/St_Johns"}) {
    TimeZoneScope scope(zone);
    // Made anew inside each zone's scope, so nothing it remembers from one zone can reach the
    // next.
    UtcOffsetTexts offsets;
    int changes = 0;
    std::string last;
    for (std::uint32_t clock = clockAt(2026, 1, 1, 0, 0); clock < clockAt(2027, 1, 1, 0, 0); clock += 600) {
      const std::string alone = utcOffsetText(clock);
      ASSERT_EQ(offsets.at(clock), alone) << zone << " " << isoDateTime(clock);
      changes += !last.empty() && last != alone ? 1 : 0;
      last = alone;
    }
    // Shows that the walk really crossed both changes of the year; without them the comparison
    // would prove little.
    EXPECT_EQ(changes, 2) << zone;
    // After a year in time order these jump back to hours that are skipped or occur twice in one
    // of the zones, such as 2:15 on 4 October for Lord Howe, where an offset kept from the last
    // lookup would be wrong.
    for (const std::uint32_t clock : {clockAt(2026, 4, 5, 1, 45), clockAt(2026, 3, 29, 2, 30),
                                      clockAt(2026, 10, 4, 2, 15), clockAt(2026, 3, 29, 3, 0)})
      EXPECT_EQ(offsets.at(clock), utcOffsetText(clock)) << zone << " " << isoDateTime(clock);
  }
}

}  // namespace
