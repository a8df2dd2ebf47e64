// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Excursions and the verdict of a record set against a limit profile.
//
// An excursion is a stretch of consecutive records of one channel beyond one limit (above the
// high or below the low; a value on a limit is inside). Error records are no values: they end
// nothing and count for nothing, so a stretch goes on across them and its duration counts only
// the records beyond the limit (records x interval). A stretch counts when its duration is
// longer than the channel's delay. A channel fails when a stretch counts ("above 8.0 °C for
// 47 min at once, delay 30 min"), or when the total time beyond one limit exceeds its
// allowance ("below 2.0 °C for 2 h 10 min in total, allowance 1 h"). A channel without a
// valid value has no data; a channel without limits passes when it has data. A trip passes
// when no channel fails, some channel has data and every channel with limits has data.

#include <cstdint>
#include <string>
#include <vector>

#include "core/records_view.h"
#include "trip/limits.h"

struct Excursion {
  LimitChannel channel = LimitChannel::t1;
  bool high = true;       // above the high limit, else below the low one
  int first = 0;          // first record beyond the limit (index)
  int last = 0;           // last record beyond the limit (index)
  int records = 0;        // records beyond the limit (error records in between not counted)
  long long seconds = 0;  // records x interval
  double peak = 0.0;      // highest (high) or lowest (low) value
  int peakIndex = 0;
  bool counts = false;  // longer than the delay
};

// A run of error records in one channel, or of positions no record was stored in (a data file
// whose record numbers jump): those are no readings and have no clock of their own.
struct Gap {
  LimitChannel channel = LimitChannel::t1;
  int first = 0;
  int last = 0;
  int errorCode = 0;     // the code of the first record of the run
  bool missing = false;  // positions without a record, not error records
};

// unjudged: the limit profile could not be read, so the records are judged against nothing.
enum class Verdict { pass, fail, noData, unjudged };

struct ChannelSummary {
  bool present = false;  // the model has this channel
  int values = 0;        // valid values
  double min = 0.0, max = 0.0, mean = 0.0;
  int minIndex = -1, maxIndex = -1;
  bool hasMkt = false;  // temperatures only, with valid values
  double mkt = 0.0;
  long long secondsAbove = 0, secondsBelow = 0;
  int excursions = 0;  // that count
  Verdict verdict = Verdict::noData;
  // Why it failed, in the words of the language file (moreText) read when evaluateTrip ran.
  std::vector<std::string> reasons;
};

struct TripEvaluation {
  LimitProfile profile;               // in the unit of the records
  std::vector<Excursion> excursions;  // in channel order, then time order
  std::vector<Gap> gaps;
  ChannelSummary channels[kLimitChannels];
  // fail when any channel fails, else noData when none has data or one with limits has none
  Verdict overall = Verdict::noData;
};

// `profile` is converted to the records' unit first. `mktActivation` as in local.ini. A
// profile that could not be read gives the statistics, no excursions and no verdict
// (unjudged, for the trip and each channel).
TripEvaluation evaluateTrip(const RecordsView& records, const LimitProfile& profile, double mktActivation);

// The values of one channel of the view; null when the model lacks it.
const double* channelOf(const RecordsView& records, LimitChannel channel);
// Whether logger model `model` (its index) has the channel.
bool modelHasChannel(int model, LimitChannel channel);

// "PASS", "FAIL", "NO DATA", "NO VERDICT" (language file keys VerdictPass, VerdictFail,
// VerdictNoData, VerdictUnjudged).
const char* verdictText(Verdict verdict);
// The verdict of a trip in words: records judged against no limit at all passed nothing, and
// are said to have "no limits set" (VerdictNoLimits) instead of PASS.
const char* verdictWords(const TripEvaluation& evaluation);
// "3 h 15 min", "47 min" (hours only when there are any); words from the language file.
std::string tripDurationText(long long seconds);

// The records' digest, SHA-256 in lower-case hex, in two versions. A stored digest names its
// version: "v2:" and the hex for the second, the bare hex for the first (what the archive
// stored before the second existed; it is still verified as it was made).
//
// Version 2 covers what the verdict depends on: the logger's identifier, the model index, the
// unit letter (C or F), the interval and the first record's date-time, then every record as in
// version 1 with its record number before it ("12 " and the line); a position without a record
// (a number a data file skipped) is left out. Version 1 covers the records only: per record its date-time
// "YYYY-MM-DDTHH:MM:SS" of the logger clock and the value of each channel the model has, as the data file
// writes it (one decimal with ".", or "E" and the code), "," between, "\n" after. The same records give the
// same digest from a download, a data file or a CSV file.
constexpr int kRecordsDigestVersion = 2;
// The digest of this version, as it is stored: "v2:" and the hex.
std::string recordsDigest(const RecordsView& records);
// The first version's hex.
std::string recordsDigestV1(const RecordsView& records);
// The version a stored digest names (1 for the bare hex), and its hex.
int recordsDigestVersion(const std::string& digest);
std::string recordsDigestHex(const std::string& digest);
// True when `digest` is the digest of `records` in the version it names.
bool recordsDigestMatches(const RecordsView& records, const std::string& digest);

// The two below live with the logger clock in core/datetime, where the CSV export uses them too.
// The PC's UTC offset at a logger clock value taken as local time: "+01:00".
std::string utcOffsetText(std::uint32_t clock);
// "2026-03-29T03:10:00+02:00".
std::string isoWithOffset(std::uint32_t clock);
