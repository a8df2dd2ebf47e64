// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/config_events.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "archive/archive_thread.h"
#include "config/memory_span.h"
#include "config/settings_rules.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "protocol/models.h"
#include "trip/trip_texts.h"

namespace {

using Pairs = std::vector<std::pair<const char*, std::string>>;

// "name=value; name=value".
std::string pairsText(const Pairs& pairs) {
  // The separator goes before each pair except the first: a rate of 10 and the unit C give
  // "rate=10 s; unit=C". No pairs give an empty text, which the callers use as "nothing to tell".
  std::string text;
  for (const auto& [name, value] : pairs) {
    if (!text.empty()) text += "; ";
    text += name;
    text += '=';
    text += value;
  }
  return text;
}

std::string beforeAndAfter(const std::string& before, const std::string& after) {
  return "old: " + before + " | new: " + after;
}

// Bounded by the array size, so a field without a terminator is not read past its end.
template <std::size_t N>
std::string textOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

std::string rateText(int seconds) { return std::to_string(seconds) + " s"; }

// lpSchedule has two meanings: with start mode 0 it is a clock value, otherwise a number for the
// way of starting. Outside mode 0, 20 gives "immediately" and 21 gives "mode 21". The clock has to
// be the unconverted one, so this runs before commandText.
std::string startText(const LoggerParams& p) {
  if (p.lpStartMode == 0) return isoWithOffset(p.lpSchedule);
  if (p.lpSchedule == 20) return "immediately";
  return "mode " + std::to_string(p.lpSchedule);
}

std::string settingsText(const LoggerParams& p) {
  Pairs pairs;
  // A code that yields no positive number of points leaves the pair out instead of noting a false
  // count.
  if (const int points = pointsOfCode(p.lpSamplePoints); points > 0)
    pairs.emplace_back("points", std::to_string(points));
  pairs.emplace_back("rate", rateText(p.lpSampleRate));
  pairs.emplace_back("start", startText(p));
  pairs.emplace_back("unit", std::string(1, p.lpUnit));
  return pairsText(pairs);
}

// The channels whose limits the alarm command of a model carries.
std::vector<int> alarmChannels(AlarmForm form, char unit) {
  // The numbers index both the limit arrays and the name tables in limitsText: 0 is t1, 1 is t2
  // and 2 is rh. A new channel needs an entry in each of them.
  switch (form) {
    case AlarmForm::T1: return {0};
    // One pair of limits serves either quantity, and the case of the unit letter decides: 'C' (67)
    // lies below 'a' (97) and gives channel 0, while a lowercase letter gives channel 2.
    case AlarmForm::T1OrRh: return {unit < 'a' ? 0 : 2};
    case AlarmForm::T1T2: return {0, 1};
    case AlarmForm::T1Rh: return {0, 2};
    case AlarmForm::All: return {0, 1, 2};
    case AlarmForm::None: break;
  }
  return {};
}

// A model with AlarmForm::None gives an empty text, and noteAlarmAlone then writes no event for
// it.
std::string limitsText(const LoggerParams& p, int modelIndex) {
  static constexpr const char* kHigh[] = {"t1_high", "t2_high", "rh_high"};
  static constexpr const char* kLow[] = {"t1_low", "t2_low", "rh_low"};
  Pairs pairs;
  for (const int channel : alarmChannels(modelFacts(modelIndex).alarm, p.lpUnit)) {
    pairs.emplace_back(kHigh[channel], trip_texts::numberText(p.lpTmpHigh[channel]));
    pairs.emplace_back(kLow[channel], trip_texts::numberText(p.lpTmpLow[channel]));
  }
  return pairsText(pairs);
}

std::string calibrationText(const LoggerParams& p, int modelIndex) {
  switch (modelFacts(modelIndex).calibration) {
    case Calibration::temperature: {
      std::string values;
      // The comma depends on what has been gathered so far, so the values 5, -3 and 0 become
      // "5,-3,0".
      for (const std::int32_t d : p.tempCaliData) values += (values.empty() ? "" : ",") + std::to_string(d);
      return pairsText({{"temperature", values}});
    }
    case Calibration::humidity:
      return pairsText({{"zero", textOf(p.rhCaliZstr)}, {"span", textOf(p.rhCaliSstr)}});
    case Calibration::none: break;
  }
  return {};
}

}  // namespace

// The archive settings are read on the calling thread, before the work is handed over, and the
// closure owns the event, so the caller need not keep anything alive.
void noteArchiveEvent(ArchiveEvent event) {
  runOnArchiveThread(readArchiveSettings(), [event = std::move(event)](Archive* archive,
                                                                       const std::string& openError) mutable {
    // Without an archive the reason for the failed opening takes the place of a storing error, so
    // both failures end in the same message.
    const Archive::Stored stored =
        archive ? archive->storeEvent(event) : Archive::Stored{false, {}, openError};
    if (stored.ok) return ArchiveReply{};
    return ArchiveReply{[error = stored.error] {
      sendWarnMessage(fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                             {{"error", error}}));
    }};
  });
}

void ConfigEvents::identified(const std::string& loggerId) { loggerId_ = loggerId; }

void ConfigEvents::memoryReported(const LoggerMemoryReport& report) {
  Pairs pairs;
  // A rate outside 1 to kMaxSampleRate is left out, as are a missing unit and the first clock of
  // an empty memory; the record count is noted even when it is 0.
  if (report.sampleRate >= 1 && report.sampleRate <= kMaxSampleRate)
    pairs.emplace_back("rate", rateText(report.sampleRate));
  if (report.unit != 0) pairs.emplace_back("unit", std::string(1, report.unit));
  pairs.emplace_back("records", std::to_string(report.records));
  if (report.records > 0) pairs.emplace_back("first_record", isoWithOffset(report.firstClock));
  // Replaces the previous report as a whole. The alarm and settings commands take it as their
  // "old" values when they are sent.
  reported_ = pairsText(pairs);
}

// Takes a snapshot under the command's letter, which windowEnded or notSent later removes. Call it
// before commandText, which converts the clock values in place.
void ConfigEvents::sending(char command, int modelIndex) {
  // Limits the logger took stay for the settings command of their sequence.
  if (command != 'S') noteAlarmAlone();
  const LoggerParams& p = loggerParams;
  Carried carried;
  carried.loggerId = loggerId_;
  switch (command) {
    case 'A':
      carried.before = reported_;
      carried.sent = limitsText(p, modelIndex);
      break;
    case 'S':
      carried.before = reported_;
      carried.sent = settingsText(p);
      break;
    case 'C': carried.sent = pairsText({{"clock", isoWithOffset(p.rtcValue)}}); break;
    case 'J':
      carried.newId = textOf(p.lpSetId);
      carried.before = pairsText({{"id", loggerId_}});
      carried.sent = pairsText({{"id", carried.newId}, {"sleep", p.lpSleep != 0 ? "on" : "off"}});
      break;
    case 'R': carried.sent = calibrationText(p, modelIndex); break;
    // Nothing becomes pending for other commands, so windowEnded ignores their end.
    default: return;
  }
  // Sending the same command again replaces its snapshot, so an acknowledgement is noted with the
  // latest values.
  pending_[command] = std::move(carried);
}

void ConfigEvents::notSent(char command) { pending_.erase(command); }

// The entry is removed before the result is looked at, so a second end of the same window finds
// nothing and no event is written twice.
void ConfigEvents::windowEnded(char command, bool acknowledged) {
  const auto at = pending_.find(command);
  if (at == pending_.end()) return;
  const Carried carried = std::move(at->second);
  pending_.erase(at);
  if (!acknowledged) {
    // The limits taken before an unanswered settings command are the logger's now.
    if (command == 'S') noteAlarmAlone();
    return;
  }
  switch (command) {
    // Held back rather than noted, to be joined with the settings command. Earlier limits are not
    // lost here, since sending the alarm command has already noted them.
    case 'A': alarmTaken_ = carried; break;
    case 'S': {
      // Settings come first, then the held limits, as in "rate=10 s; start=immediately; unit=C;
      // t1_high=8".
      std::string sent = carried.sent;
      if (!alarmTaken_.sent.empty()) sent += "; " + alarmTaken_.sent;
      // Without this the next command would note the same limits again through noteAlarmAlone.
      alarmTaken_ = {};
      note(ArchiveEventKind::settingsSent, carried.loggerId, beforeAndAfter(carried.before, sent));
      break;
    }
    case 'C': note(ArchiveEventKind::clockSet, carried.loggerId, carried.sent); break;
    case 'J':
      // Filed under the identifier the logger had when the command was sent; the new one appears
      // only in the payload.
      note(ArchiveEventKind::identifierWritten, carried.loggerId,
           beforeAndAfter(carried.before, carried.sent));
      // The logger answers to its new identifier from now on.
      loggerId_ = carried.newId;
      break;
    case 'R': note(ArchiveEventKind::calibrationWritten, carried.loggerId, carried.sent); break;
    default: break;
  }
}

void ConfigEvents::note(ArchiveEventKind kind, const std::string& loggerId, const std::string& payload) {
  noteArchiveEvent(newArchiveEvent(kind, loggerId, payload));
}

void ConfigEvents::noteAlarmAlone() {
  // An empty `sent` is the mark for "no limits held".
  if (alarmTaken_.sent.empty()) return;
  const Carried taken = std::move(alarmTaken_);
  // A moved-from string has no guaranteed content, so the empty mark is set explicitly.
  alarmTaken_ = {};
  note(ArchiveEventKind::settingsSent, taken.loggerId, beforeAndAfter(taken.before, taken.sent));
}
