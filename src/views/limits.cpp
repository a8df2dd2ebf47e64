// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/main_panel.h"
#include "model/records.h"
#include "model/status_line.h"
#include "panels/limits_panel.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/statistics_panel.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"
#include "views/channels.h"
#include "views/cursors.h"
#include "views/main_chart.h"
#include "views/statistics.h"

namespace {

// Keeps the origin of the records shown and the limit profile in force for them, and turns both
// into a verdict for the limits window and the statistics window. A new set of records enters
// through setShownRecordsLogger, which loads the profile and refreshes the windows. Apply runs the
// other way: the fields are read into a profile, which is put in force, saved and drawn. What
// these paths share sits in one state object, whose profile is loaded on first need. The verdict
// is not kept: each refresh evaluates the records again.
struct LimitsState {
  std::string loggerId;
  std::string file;
  bool endedEarly = false;
  std::string notVerified;
  bool loaded = false;  // the profile below belongs to loggerId
  bool saved = false;   // it is the logger's saved profile, not the default one
  LimitProfile profile;
  std::vector<Excursion> listed;  // the excursion table's rows
  bool placed = false;            // the window has been put on the screen this run
};
LimitsState state;
// Stands outside the state so that resetLimitsState does not set it back: a number given out
// before a reset cannot come round again for other records.
unsigned long generation = 0;

// A fresh object also clears `loaded`, so the next ensureProfile loads a profile again. The
// observer and the generation number stay as they are.
void resetLimitsState() { state = LimitsState{}; }
// The constant is there for its initialiser, which hands the reset function to ownState while the
// program's globals are set up.
const bool limitsStateOwned = ownState(resetLimitsState);

using namespace limitsctl;

// to_chars ignores the locale, so the decimal sign is "." everywhere; 7.96 gives "8.0".
std::string oneDecimal(double value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

// A limit as the field shows it: the shortest text that reads back ("8", "-2.5").
std::string limitText(const std::optional<double>& value) {
  // No limit shows as an empty field, and readProfileFields takes an empty field as no limit, so
  // the two agree.
  if (!value) return {};
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, *value);
  return std::string(buf, r.ptr);
}

// The result points into the caller's text and is valid only as long as that text lives.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A decimal number with "."; "nan" and "inf" are words, not limits.
bool readNumber(std::string_view text, double& value) {
  // from_chars does not accept a leading plus sign, so "+8" would be refused without this.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // The whole text must be used up: "8,5" stops at the comma and "1e3" at the "e" (the fixed
  // format knows no exponent), so both are refused.
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// Whole minutes from 0 up: "2.5" stops at the point, "-5" is read but fails the range test, and a
// number too large for int sets the error code. After a refusal `value` may have changed, so
// callers use it only on true.
bool readMinutes(std::string_view text, int& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty() && value >= 0;
}

// The literals are split because a hex escape takes every hex digit that follows: "F" and "C"
// would otherwise be read as part of the escape for the degree sign.
const char* unitSign(char unit) {
  return unit == 'F' || unit == 'f' ? "\xC2\xB0"
                                      "F"
                                    : "\xC2\xB0"
                                      "C";
}

const char* channelUnit(LimitChannel channel, char unit) {
  return channel == LimitChannel::rh ? "%RH" : unitSign(unit);
}

// Depends on the current device, not on the records themselves. Type 0 has t1 alone, 1 adds rh, 2
// adds t2 and 3 has all three, the same split as the switch in updateTemperatureChart; another
// type has no channel.
bool modelHas(LimitChannel channel) {
  const int type = loggerType(currDeviceId);
  switch (channel) {
    case LimitChannel::t1: return type >= 0 && type <= 3;
    case LimitChannel::t2: return type == 2 || type == 3;
    case LimitChannel::rh: return type == 1 || type == 3;
  }
  return false;
}

// Whatever is not F counts as Celsius. drawLimitLines in the chart uses the same rule, so the
// lines and the fields stay in one unit.
char recordsUnit() { return replyFields.eUnit == 'F' || replyFields.eUnit == 'f' ? 'F' : 'C'; }

// Must run before state.profile is read. It loads once for each set of records, until `loaded` is
// cleared again.
void ensureProfile() {
  if (state.loaded) return;
  state.profile =
      state.loggerId.empty() ? defaultLimitProfile() : loadLimitProfile(state.loggerId, &state.saved);
  // The default profile is taken without a call that sets `saved`, so it is cleared here.
  if (state.loggerId.empty()) state.saved = false;
  state.loaded = true;
  // Limits that cannot be read judge nothing: the status line says why, naming file and key.
  const std::string problem =
      !state.profile.unreadable.empty() ? state.profile.unreadable : mktActivationProblem();
  // Sent once per load, not at each refresh, because later calls return at the top.
  if (!problem.empty()) sendWarnMessage(problem);
}

// A handle of 0 or less and a failed query both count as not shown, so refreshLimits leaves the
// controls alone.
bool limitsWindowShown() {
  int visible = 0;
  return idLimits > 0 && GetPanelAttribute(idLimits, ATTR_VISIBLE, visible) == 0 && visible != 0;
}

// An empty text, and so a blank cell, when there is no clock data or the index lies outside the
// records.
std::string recordTime(int index) {
  const LoggedData& d = loggedData;
  if (d.rtcPtr == nullptr || index < 0 || index >= d.loggedLength) return {};
  return clockText(d.rtcPtr[index]);
}

// The profile's fields, in the unit of the records shown.
void showProfileFields() {
  ensureProfile();
  // A converted copy: the profile in force keeps its own unit, and only the display changes with
  // the records.
  const LimitProfile p = profileInUnit(state.profile, recordsUnit());
  for (int c = 0; c < kChannelCount; ++c) {
    const ChannelLimits& l = p.channels[c];
    SetCtrlVal(idLimits, highOf(c), limitText(l.high));
    SetCtrlVal(idLimits, lowOf(c), limitText(l.low));
    SetCtrlVal(idLimits, delayOf(c), std::to_string(l.delayMinutes));
    // An empty field means no allowance was set, which is different from an allowance of "0".
    SetCtrlVal(idLimits, allowanceOf(c),
               l.allowanceMinutes ? std::to_string(*l.allowanceMinutes) : std::string());
    const bool has = modelHas(static_cast<LimitChannel>(c));
    // Channels the model lacks are filled in but dimmed; readProfileFields does not read their
    // fields.
    for (int control : {highOf(c), lowOf(c), delayOf(c), allowanceOf(c)})
      SetCtrlAttribute(idLimits, control, ATTR_DIMMED, has ? 0 : 1);
  }
  // The case without a logger is tested first, because `saved` is false there too and the last
  // text would name an empty logger.
  std::string note;
  if (state.loggerId.empty())
    note = moreText("LimitsNoLogger",
                    "The records name no logger: the limits hold until other records are shown.");
  else if (state.saved)
    note = std::string(moreText("LimitsSavedFor", "Limits saved for logger")) + " " + state.loggerId;
  else
    note = std::string(moreText("LimitsDefaultFor", "Default limits; Apply saves them for logger")) + " " +
           state.loggerId;
  SetCtrlVal(idLimits, kProfileNote, note);
}

// The table rows and state.listed must change together: showSelectedExcursion finds an excursion
// by its row number.
void showExcursions(const TripEvaluation& e) {
  // The old rows go before the test for an empty list, so that no excursions leaves an empty
  // table.
  DeleteTableRows(idLimits, kExcursions, 1, -1);
  state.listed = e.excursions;
  const int n = static_cast<int>(state.listed.size());
  if (n == 0) return;
  InsertTableRows(idLimits, kExcursions, -1, n);
  // Collected by column, since the table is filled one column range at a time.
  std::vector<std::string> columns[kExcursionColumns];
  const char unit = recordsUnit();
  for (const Excursion& x : state.listed) {
    const ChannelLimits& l = e.profile.channels[static_cast<int>(x.channel)];
    // The limit comes from the profile inside the evaluation, on the side the excursion left.
    const double limit = x.high ? l.high.value_or(0.0) : l.low.value_or(0.0);
    std::string side =
        std::string(x.high ? moreText("ExcursionAbove", "above") : moreText("ExcursionBelow", "below")) +
        " " + oneDecimal(limit) + " " + channelUnit(x.channel, unit);
    // An excursion that does not count is still listed, with the reason beside it.
    if (!x.counts) side += std::string(" (") + moreText("ExcursionWithinDelay", "within the delay") + ")";
    columns[0].push_back(limitChannelName(x.channel));
    columns[1].push_back(side);
    columns[2].push_back(recordTime(x.first));
    columns[3].push_back(recordTime(x.last));
    columns[4].push_back(tripDurationText(x.seconds));
    columns[5].push_back(oneDecimal(x.peak) + " " + channelUnit(x.channel, unit));
    columns[6].push_back(recordTime(x.peakIndex));
  }
  for (int c = 0; c < kExcursionColumns; ++c) {
    // The pointers borrow from `columns`, which must not change until the call below is done.
    // Table columns and rows count from 1, so c = 0 fills column 1.
    std::vector<const char*> texts;
    texts.reserve(columns[c].size());
    for (const std::string& t : columns[c]) texts.push_back(t.c_str());
    SetTableCellRangeVals(idLimits, kExcursions, c + 1, 1, n, texts.data());
  }
}

void fillLimitsWindow() {
  // One evaluation feeds both the verdict and the table, so they cannot disagree.
  const TripEvaluation e = evaluateShownRecords();
  SetCtrlVal(idLimits, kVerdict, verdictLines(e));
  showExcursions(e);
  const bool anyRecords = loggedData.loggedLength > 0;
  SetCtrlAttribute(idLimits, kReport, ATTR_DIMMED, anyRecords ? 0 : 1);
  // Looks at state.listed, so it has to follow showExcursions.
  SetCtrlAttribute(idLimits, kShowExcursion, ATTR_DIMMED, state.listed.empty() ? 1 : 0);
}

// Reads the fields into a profile; false with the message shown when a field is not readable.
bool readProfileFields(LimitProfile& profile) {
  // Starts from an empty profile: a limit or an allowance whose field is empty stays unset.
  profile = LimitProfile{};
  profile.unit = recordsUnit();
  const char* title = moreText("LimitsTitle", "Limits");
  for (int c = 0; c < kChannelCount; ++c) {
    if (!modelHas(static_cast<LimitChannel>(c))) {
      // A channel the records lack keeps what the profile held for it.
      ensureProfile();
      // Converted to the unit of the fields, because one profile has one unit for all its
      // channels.
      profile.channels[c] = profileInUnit(state.profile, profile.unit).channels[c];
      continue;
    }
    ChannelLimits& l = profile.channels[c];
    const std::string channel = limitChannelName(static_cast<LimitChannel>(c));
    struct Field {
      int control;
      const char* key;
      const char* english;
    };
    const Field fields[] = {{highOf(c), "LimitsHigh", "High limit"},
                            {lowOf(c), "LimitsLow", "Low limit"},
                            {delayOf(c), "LimitsDelay", "Delay (min)"},
                            {allowanceOf(c), "LimitsAllowance", "Allowance (min)"}};
    for (const Field& f : fields) {
      std::string raw;
      GetCtrlVal(idLimits, f.control, raw);
      const std::string_view text = trimmed(raw);
      bool ok = true;
      if (f.control == highOf(c) || f.control == lowOf(c)) {
        double v = 0.0;
        // An empty field is valid and leaves `v` unused; the next line stores a limit only when
        // there is text.
        ok = text.empty() || readNumber(text, v);
        if (ok && !text.empty()) (f.control == highOf(c) ? l.high : l.low) = v;
      } else {
        int minutes = 0;
        ok = text.empty() || readMinutes(text, minutes);
        // The two minute fields treat an empty text differently: the delay becomes 0, while the
        // allowance stays absent.
        if (ok && f.control == delayOf(c)) l.delayMinutes = text.empty() ? 0 : minutes;
        if (ok && f.control == allowanceOf(c) && !text.empty()) l.allowanceMinutes = minutes;
      }
      if (!ok) {
        const bool number = f.control == highOf(c) || f.control == lowOf(c);
        // The first unreadable field ends the reading. The profile is then half filled, so the
        // caller must drop it.
        MessagePopup(title,
                     channel + ", " + moreText(f.key, f.english) + ": \"" + std::string(text) + "\" " +
                         (number ? moreText("LimitsNotANumber", "is not a number (decimals with \".\").")
                                 : moreText("LimitsNotMinutes", "is not a whole number of minutes.")));
        return false;
      }
    }
    // Checked only when both limits are set. Equal limits pass: 8 and 8 is accepted, low 8 with
    // high 2 is not.
    if (l.high && l.low && *l.low > *l.high) {
      MessagePopup(title,
                   channel + ": " + moreText("LimitsLowAboveHigh", "the low limit is above the high limit."));
      return false;
    }
  }
  return true;
}

// Closing only hides the panel, so it keeps its place on the screen. Text typed but not applied is
// lost at the next opening, which fills the fields anew.
int pLimitsCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) HidePanel(idLimits);
  return 0;
}

int cLimitsCloseCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) HidePanel(idLimits);
  return 0;
}

// Empty until an observer is set, so it is tested before the call.
LimitsAppliedObserver limitsApplied;

int cLimitsApplyCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  LimitProfile profile;
  // The message has been shown already, and nothing in force has changed yet.
  if (!readProfileFields(profile)) return 0;
  // Has to be a copy: activeLimitProfile returns a reference into the state, which the next call
  // overwrites, and the comparison below would then find no difference.
  const LimitProfile before = activeLimitProfile();
  // On failure the new profile is in force all the same, but the observer is not told, since
  // nothing was saved.
  if (!setActiveLimitProfile(profile)) {
    MessagePopup(moreText("LimitsTitle", "Limits"),
                 std::string(moreText("LimitsNotSaved", "The limits could not be saved in")) + " " +
                     limitProfilePath());
    return 0;
  }
  // Without a logger the call above succeeds without saving, so the logger is tested here as well.
  if (limitsApplied && !state.loggerId.empty() && before != profile)
    limitsApplied(state.loggerId, before, profile);
  return 0;
}

void showSelectedExcursion() {
  int column = 0, row = 0;
  GetActiveTableCell(idLimits, kExcursions, column, row);
  // Rows count from 1 and the list from 0: row 3 is listed[2]. No selected row or an empty table
  // ends here.
  if (row < 1 || row > static_cast<int>(state.listed.size())) return;
  const Excursion& x = state.listed[row - 1];
  showRecordsOnChart(x.first, x.last);
}

int tExcursionsCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_DOUBLE_CLICK) showSelectedExcursion();
  return 0;
}

int cShowExcursionCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) showSelectedExcursion();
  return 0;
}

}  // namespace

// The new logger is stored and `loaded` cleared before ensureProfile runs; in another order the
// previous logger's profile would stay in force.
void setShownRecordsLogger(const std::string& id, bool endedEarly, const std::string& file) {
  state.loggerId = id;
  state.file = file;
  state.endedEarly = endedEarly;
  // The remark belonged to the earlier records. A remark on the new ones must therefore be set
  // after this call, not before.
  state.notVerified.clear();
  ++generation;
  state.loaded = false;
  state.saved = false;
  ensureProfile();
  refreshLimits();
}

const std::string& shownRecordsLogger() { return state.loggerId; }
const std::string& shownRecordsFile() { return state.file; }
bool shownRecordsEndedEarly() { return state.endedEarly; }
unsigned long shownRecordsGeneration() { return generation; }

void setShownRecordsNotVerified(const std::string& why) {
  state.notVerified = why;
  refreshLimits();
}

const std::string& shownRecordsNotVerified() { return state.notVerified; }

void setLimitsAppliedObserver(LimitsAppliedObserver observer) { limitsApplied = std::move(observer); }

// The reference follows the state: a caller that needs the profile beyond the next change must
// copy it.
const LimitProfile& activeLimitProfile() {
  ensureProfile();
  return state.profile;
}

bool setActiveLimitProfile(const LimitProfile& profile) {
  state.profile = profile;
  // Keeps ensureProfile from loading the stored profile over this one.
  state.loaded = true;
  // With no logger there is nothing to save, and that counts as success.
  bool saved = true;
  if (!state.loggerId.empty()) {
    saved = saveLimitProfile(state.loggerId, profile);
    state.saved = saved;
  }
  // The limit lines are part of the chart, so it is redrawn along with the windows.
  updateTemperatureChart();
  refreshLimits();
  return saved;
}

TripEvaluation evaluateShownRecords() {
  return evaluateTrip(storedRecords(), activeLimitProfile(), sLocal.mktActivation);
}

// Models with two probes have their own names for the temperatures. channelOf in the chart picks
// the same words, so a change here belongs there too.
const char* limitChannelName(LimitChannel channel) {
  switch (channel) {
    case LimitChannel::t1: return twoProbeModel() ? wTemperature_53270 : wTemperature;
    case LimitChannel::t2: return twoProbeModel() ? wTemperature2_53270 : wTemperature2;
    case LimitChannel::rh: return wHumidity;
  }
  return "";
}

std::string verdictLines(const TripEvaluation& e) {
  // A channel without limits cannot fail: it is said to have none rather than to pass, and so
  // is the whole when no channel has any.
  bool anyLimits = false;
  // Only channels that are present count: a humidity limit on a model without humidity does not
  // turn "no limits set" into a pass.
  for (int c = 0; c < kLimitChannels; ++c) anyLimits |= e.channels[c].present && e.profile.channels[c].any();
  const char* noLimits = moreText("VerdictNoLimits", "no limits set");
  const char* overall = e.overall == Verdict::pass && !anyLimits ? noLimits : verdictText(e.overall);
  std::string text = std::string(moreText("VerdictCaption", "Verdict:")) + " " + overall;
  // Without readable limits the reason is all there is to say; the channel lines are left out.
  if (e.overall == Verdict::unjudged) return text + "\n" + e.profile.unreadable;
  if (state.endedEarly)
    text += std::string(" (") + moreText("VerdictEndedEarly", "the download ended early") + ")";
  if (!state.notVerified.empty()) text += "\n" + state.notVerified;
  for (int c = 0; c < kLimitChannels; ++c) {
    const ChannelSummary& s = e.channels[c];
    if (!s.present) continue;
    const bool limited = e.profile.channels[c].any();
    text += "\n" + std::string(limitChannelName(static_cast<LimitChannel>(c))) + ": " +
            (s.verdict == Verdict::pass && !limited ? noLimits : verdictText(s.verdict));
    // The first reason follows a colon and the others a semicolon, as in ": a; b".
    for (std::size_t r = 0; r < s.reasons.size(); ++r) text += (r == 0 ? ": " : "; ") + s.reasons[r];
  }
  return text;
}

void refreshLimits() {
  if (limitsWindowShown()) {
    // Rewrites every field, so text typed but not yet applied gives way to the profile in force.
    showProfileFields();
    fillLimitsWindow();
  }
  // Outside the test above, because the statistics window can be open while the limits window is
  // hidden.
  showStatisticsVerdict();
  showStatisticsLimitTimes();
}

void showStatisticsVerdict() {
  if (idStatistic <= 0) return;
  int visible = 0;
  if (GetPanelAttribute(idStatistic, ATTR_VISIBLE, visible) != 0 || visible == 0) return;
  // Without records the line is emptied, so no verdict of earlier records stays on show.
  SetCtrlVal(idStatistic, statctl::kVerdict,
             loggedData.loggedLength > 0 ? verdictLines(evaluateShownRecords()) : std::string());
}

void showRecordsOnChart(int first, int last) {
  const int length = loggedData.loggedLength;
  if (length <= 0) return;
  first = std::clamp(first, 0, length - 1);
  // The lower bound is `first`, so a reversed pair shrinks to one record. With 100 records, 90 to
  // 120 becomes 90 to 99.
  last = std::clamp(last, first, length - 1);
  int offset = 0, gain = 0;
  GetCtrlVal(idMonitor, mainctl::kChartOffset, offset);
  GetCtrlVal(idMonitor, mainctl::kChartGain, gain);
  // Both ends count, hence the + 1: records 250 to 320 are 71 records.
  if (last - first + 1 > gain) {
    // The smallest window of the range ring that holds both, else the largest.
    int count = 0;
    GetNumListItems(idMonitor, mainctl::kChartGain, count);
    // Takes the first item that is large enough, which is the smallest only while the ring's
    // values ascend. If none is enough, the last readable item stays selected and `gain` holds its
    // value.
    for (int i = 0; i < count; ++i) {
      int value = 0;
      if (GetValueFromIndex(idMonitor, mainctl::kChartGain, i, value) != 0) continue;
      SetCtrlIndex(idMonitor, mainctl::kChartGain, i);
      gain = value;
      if (value >= last - first + 1) break;
    }
  }
  if (first < offset || last >= offset + gain) {
    // Moves the window no further than needed. With a gain of 100, records 250 to 320 give
    // min(250, 221) = 221, so the last record stands at the right edge. When the span exceeds the
    // gain, the window starts at `first`.
    offset = std::max(0, std::min(first, last + 1 - gain));
    SetCtrlVal(idMonitor, mainctl::kChartOffset, offset);
  }
  // Set before the redraw, which puts the cursors on these records.
  cursor1X = first;
  cursor2X = last;
  updateTemperatureChart();
}

int cLimitsCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  SetPanelAttribute(idLimits, ATTR_TITLE, moreText("LimitsTitle", "Limits"));
  // Names are set at each opening, so they follow the model and the language of the moment.
  for (int c = 0; c < kChannelCount; ++c) {
    const std::string name = limitChannelName(static_cast<LimitChannel>(c));
    SetCtrlVal(idLimits, channelCaptionOf(c), name);
    const struct {
      int control;
      const char* key;
      const char* english;
    } names[] = {{highOf(c), "LimitsHigh", "High limit"},
                 {lowOf(c), "LimitsLow", "Low limit"},
                 {delayOf(c), "LimitsDelay", "Delay (min)"},
                 {allowanceOf(c), "LimitsAllowance", "Allowance (min)"}};
    // A screen reader names each field by its row and its column.
    for (const auto& n : names)
      SetCtrlAttribute(idLimits, n.control, ATTR_READER_NAME, name + ", " + moreText(n.key, n.english));
  }
  showProfileFields();
  // Opened for the first time (no place kept from before): in front of the main window.
  if (!state.placed && RecallPanelPlace(idLimits, velmoIniPath(), kResLimits) < 0)
    PlacePanelOver(idLimits, idMonitor);
  state.placed = true;
  DisplayPanel(idLimits);
  fillLimitsWindow();
  return 0;
}

// Handlers are bound by these strings, so a renamed function needs no new string, but a changed
// string breaks the binding.
void registerLimitsCallbacks() {
  RegisterCallback("cLimitsCallBack", cLimitsCallBack);
  RegisterCallback("pLimitsCallBack", pLimitsCallBack);
  RegisterCallback("cLimitsCloseCallBack", cLimitsCloseCallBack);
  RegisterCallback("cLimitsApplyCallBack", cLimitsApplyCallBack);
  RegisterCallback("tExcursionsCallBack", tExcursionsCallBack);
  RegisterCallback("cShowExcursionCallBack", cShowExcursionCallBack);
}
