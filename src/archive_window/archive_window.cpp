// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_window/archive_window.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "archive/sign_offs.h"
#include "archive/signing.h"
#include "archive/witness.h"
#include "archive_cli/archive_export.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "files/data_files.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "model/main_panel.h"
#include "model/program_state.h"
#include "model/progress_bar.h"
#include "model/unsaved_records.h"
#include "panels/archive_panel.h"
#include "panels/panel_handles.h"
#include "platform/account/account.h"
#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table.h"
#include "platform/ui/ui.h"
#include "platform/ui/window_place.h"
#include "report/trip_report.h"
#include "trip/excursions.h"
#include "trip/limits.h"

namespace {

using namespace archivectl;

// ---- dates ----------------------------------------------------------------------------

long long daysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The number of `width` digits at `at` of `text`; false when any of them is no digit.
bool digitsAt(std::string_view text, std::size_t at, std::size_t width, int& value) {
  if (at + width > text.size()) return false;
  for (std::size_t i = at; i < at + width; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return std::from_chars(text.data() + at, text.data() + at + width, value).ec == std::errc();
}

bool validDay(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "YYYY-MM-DD" at the start of `text`.
bool readDate(std::string_view text, int& y, int& m, int& d) {
  return text.size() >= 10 && text[4] == '-' && text[7] == '-' && digitsAt(text, 0, 4, y) &&
         digitsAt(text, 5, 2, m) && digitsAt(text, 8, 2, d) && validDay(y, m, d);
}

std::string twoDigits(int v) { return format("%02d", v); }

std::string dateText(long long seconds) {
  const long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int y = 0, m = 0, d = 0;
  civilFromDays(days, y, m, d);
  return format("%04d-%02d-%02d", y, m, d);
}

std::string clockOf(long long seconds) {
  const long long inDay = ((seconds % 86400) + 86400) % 86400;
  return twoDigits(static_cast<int>(inDay / 3600)) + ":" + twoDigits(static_cast<int>(inDay / 60 % 60));
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// ---- the window's state ---------------------------------------------------------------

struct ArchiveWindowState {
  std::unique_ptr<Archive> archive;       // open while the window is
  std::vector<ArchiveListEntry> loggers;  // the loggers table's rows, newest first
  // The downloads table's rows, newest first: the pages read so far of the downloads of
  // `downloadsOf` since `sinceUtc`, read from the server or (`fromServer` false) the local archive.
  std::vector<ArchiveListEntry> downloads;
  std::string downloadsOf;
  bool fromServer = false;
  bool moreDownloads = false;          // a page follows the last one read
  std::vector<ArchiveEvent> signOffs;  // the archive's sign-off events, for the rows of each page
  std::string sinceUtc;                // the date filter in force ("" for none)
  bool placed = false;
};
ArchiveWindowState state;

void resetArchiveWindowState() { state = ArchiveWindowState{}; }
const bool archiveWindowStateOwned = ownState(resetArchiveWindowState);

const char* windowTitle() { return moreText("ArchiveTitle", "Archive"); }

void say(const std::string& text) { SetCtrlVal(idArchive, kMessage, text); }

// The archive is opened by the command that needs it and closed when that command is done: no
// connection outlives the event that used it (nor the program's end). A dialog the command
// shows lets other events through while it is open; a use they take inside it ends without
// closing the archive the command is still working with.
int archiveUses = 0;
struct ArchiveUse {
  ArchiveUse() { ++archiveUses; }
  ArchiveUse(const ArchiveUse&) = delete;
  ArchiveUse& operator=(const ArchiveUse&) = delete;
  ~ArchiveUse() {
    if (--archiveUses == 0) state.archive.reset();
  }
};

ArchiveDb* database(std::string& error) {
  if (!state.archive) state.archive = Archive::open(readArchiveSettings(), error);
  return state.archive ? state.archive->primary() : nullptr;
}

// The downloads table is read a page at a time, the newest first, and the next page when the
// user scrolls to its end: a logger with years of downloads is listed at once.
constexpr int kDownloadsPage = 100;

std::string recordsText(const ArchiveListEntry& d) {
  return std::to_string(d.recordsReceived) + "/" + std::to_string(d.recordsAnnounced);
}

std::string whenText(const ArchiveListEntry& d) {
  return archiveLocalTime(d.downloadedUtc, d.utcOffsetSeconds);
}

// Each listing has its number: verdicts that arrive for an older one are dropped.
unsigned long listingNumber = 0;

// The verdicts of the loggers listed, each against the limits its download was judged against
// when it was stored (the logger's profile in force now for one stored before they were kept), are
// worked out on the archive's thread (each reads a whole download) and filled in as they
// arrive: a long list never holds up the window.
void askVerdicts() {
  const unsigned long listing = ++listingNumber;
  const ArchiveSettings settings = readArchiveSettings();
  const double activation = sLocal.mktActivation;
  for (std::size_t i = 0; i < state.loggers.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const std::string uuid = state.loggers[i].uuid;
    runOnArchiveThread(settings, [=](Archive* archive, const std::string&) -> ArchiveReply {
      std::optional<TripEvaluation> judged;
      std::string error;
      if (archive != nullptr)
        if (const std::optional<ArchivedDownload> d = archive->primary()->loadByUuid(uuid, error))
          judged = evaluateTrip(d->records.view(), judgingLimits(*d).profile, activation);
      return [=] {
        if (listing != listingNumber || idArchive <= 0) return;
        // Judged against no limit at all, a download passed nothing: it is said to have none.
        const char* text = judged ? verdictWords(*judged) : "?";
        SetTableCellRangeVals(idArchive, kLoggers, kLoggerColumns, row, 1, &text);
      };
    });
  }
}

void appendRows(int control, int columns, const std::vector<std::vector<std::string>>& rows) {
  const int n = static_cast<int>(rows.size());
  if (n == 0) return;
  int first = 0;
  GetCtrlAttribute(idArchive, control, ATTR_NUM_ROWS, first);
  ++first;
  InsertTableRows(idArchive, control, -1, n);
  for (int c = 0; c < columns; ++c) {
    std::vector<const char*> texts;
    texts.reserve(rows.size());
    for (const auto& row : rows) texts.push_back(row[static_cast<std::size_t>(c)].c_str());
    SetTableCellRangeVals(idArchive, control, c + 1, first, n, texts.data());
  }
}

void fillTable(int control, int columns, const std::vector<std::vector<std::string>>& rows) {
  DeleteTableRows(idArchive, control, 1, -1);
  appendRows(control, columns, rows);
}

void setCommandsDimmed() {
  const int none = state.downloads.empty() ? 1 : 0;
  for (int control : {kOpen, kExportData, kExportCsv, kExportReport, kSignOff})
    SetCtrlAttribute(idArchive, control, ATTR_DIMMED, none);
}

// Reads the page of downloads after the last one listed into the downloads table; false with
// `error` set when the archive cannot be read.
bool readDownloadsPage(ArchiveDb& db, std::string& error) {
  ArchiveFilter filter;
  filter.loggerId = state.downloadsOf;
  filter.since = state.sinceUtc;
  // By the time downloaded, then by the order stored: a download kept on a PC while the server
  // was away may reach the server's chain after a later one.
  filter.newestDownloadedFirst = true;
  if (!state.downloads.empty()) {
    filter.before = state.downloads.back().number;
    filter.beforeUtc = state.downloads.back().downloadedUtc;
  }
  // One row more than a page tells whether another follows.
  filter.limit = kDownloadsPage + 1;
  std::vector<ArchiveListEntry> page = db.list(filter, error);
  if (!error.empty()) return false;
  state.moreDownloads = page.size() > static_cast<std::size_t>(kDownloadsPage);
  if (state.moreDownloads) page.pop_back();
  std::vector<std::vector<std::string>> rows;
  rows.reserve(page.size());
  for (const ArchiveListEntry& d : page) {
    // The sign-offs that go with the verdict shown, after what is said of their limits.
    const JudgingLimits judged = judgingLimits(d);
    std::vector<std::string> otherDates;
    const std::vector<ArchiveSignOff> under =
        signOffsUnder(signOffsOf(state.signOffs, d), judged, otherDates);
    std::string signOffs;
    if (!under.empty() || !otherDates.empty())
      for (const std::string& note : judgingLimitsNotes(judged, otherDates))
        signOffs += (signOffs.empty() ? "" : "; ") + note;
    for (const ArchiveSignOff& s : under) signOffs += (signOffs.empty() ? "" : "; ") + signOffText(s);
    rows.push_back({std::to_string(d.number), whenText(d), archiveShownText(d.osUser),
                    archiveShownText(d.host), recordsText(d), archiveOutcomeText(d.outcome),
                    recordsDigestHex(d.recordsDigest).substr(0, 16), signOffs});
  }
  state.downloads.insert(state.downloads.end(), page.begin(), page.end());
  appendRows(kDownloads, kDownloadColumns, rows);
  SetCtrlAttribute(idArchive, kDownloads, ATTR_MORE_ROWS, state.moreDownloads ? 1 : 0);
  return true;
}

void stopListingDownloads() {
  state.moreDownloads = false;
  SetCtrlAttribute(idArchive, kDownloads, ATTR_MORE_ROWS, 0);
}

// Lists the downloads of the logger of loggers row `row` (from 1), newest first, a page of them,
// and makes the newest the one chosen; `keep` keeps the download of that number chosen instead
// (the pages up to it are read).
void showDownloads(int row, long long keep = 0) {
  stopListingDownloads();
  state.downloads.clear();
  state.signOffs.clear();
  fillTable(kDownloads, kDownloadColumns, {});
  std::string error;
  ArchiveDb* db = database(error);
  if (db != nullptr && row >= 1 && row <= static_cast<int>(state.loggers.size())) {
    state.downloadsOf = state.loggers[static_cast<std::size_t>(row - 1)].loggerId;
    state.fromServer = db == state.archive->server();
    // Only the sign-offs are kept of the events, for every page.
    for (ArchiveEvent& e : db->events(error))
      if (e.kind == ArchiveEventKind::signedReviewed || e.kind == ArchiveEventKind::signedApproved)
        state.signOffs.push_back(std::move(e));
    auto holdsKept = [keep] {
      return std::any_of(state.downloads.begin(), state.downloads.end(),
                         [keep](const ArchiveListEntry& d) { return d.number == keep; });
    };
    if (error.empty() && readDownloadsPage(*db, error))
      while (keep != 0 && state.moreDownloads && !holdsKept() && readDownloadsPage(*db, error)) {
      }
  }
  if (!error.empty()) {
    stopListingDownloads();
    say(fillIn(moreText("ArchiveCannotRead", "the archive cannot be read: {error}"), {{"error", error}}));
  }
  int chosen = 1;
  for (std::size_t i = 0; i < state.downloads.size(); ++i)
    if (state.downloads[i].number == keep) chosen = static_cast<int>(i) + 1;
  if (!state.downloads.empty()) SelectTableCell(idArchive, kDownloads, 1, chosen);
  setCommandsDimmed();
}

// The next page of the downloads listed, when the user has scrolled to the last one. It is read
// from the archive the first page came from: when the server has come or gone since, nothing
// more is listed, and the user lists again.
void showMoreDownloads() {
  if (!state.moreDownloads) return;
  std::string error;
  ArchiveDb* db = database(error);
  if (db != nullptr && (db == state.archive->server()) != state.fromServer) {
    stopListingDownloads();
    say(moreText("ArchiveListAgain",
                 "The archive's server has come or gone since these downloads were listed: press List to "
                 "list them again."));
    return;
  }
  if (db == nullptr || !readDownloadsPage(*db, error)) {
    stopListingDownloads();
    say(fillIn(moreText("ArchiveCannotRead", "the archive cannot be read: {error}"), {{"error", error}}));
  }
}

bool containsNoCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

// Reads the filter and lists the loggers it leaves, newest download first.
void listLoggers() {
  state.loggers.clear();
  std::string filterText, sinceText;
  GetCtrlVal(idArchive, kFilter, filterText);
  GetCtrlVal(idArchive, kSince, sinceText);
  const std::string_view part = trimmed(filterText);
  const std::string_view since = trimmed(sinceText);
  std::string message;
  state.sinceUtc.clear();
  if (!since.empty()) {
    const std::optional<std::string> utc = archiveSinceUtc(since);
    if (!utc) {
      fillTable(kLoggers, kLoggerColumns, {});
      askVerdicts();
      showDownloads(0);
      say(fillIn(moreText("ArchiveBadDate",
                          "\"{date}\" is not a date: type it as YYYY-MM-DD, for example 2026-03-01."),
                 {{"date", std::string(since)}}));
      return;
    }
    state.sinceUtc = *utc;
  }
  std::string error;
  ArchiveDb* db = database(error);
  std::vector<std::vector<std::string>> rows;
  if (db != nullptr) {
    ArchiveFilter filter;
    filter.since = state.sinceUtc;
    filter.latestPerLogger = true;
    filter.newestDownloadedFirst = true;
    if (!db->eachListed(
            filter,
            [part](const ArchiveListEntry& d) {
              if (containsNoCase(d.loggerId, part)) state.loggers.push_back(d);
              return true;
            },
            error))
      state.loggers.clear();
    for (const ArchiveListEntry& d : state.loggers)
      // Bytes a logger sent that are no UTF-8 are shown as escapes, never as replacement marks.
      rows.push_back({archiveShownText(d.loggerId), archiveShownText(d.modelCode), whenText(d),
                      recordsText(d), archiveOutcomeText(d.outcome), moreText("ArchiveVerdictPending", "…")});
  }
  fillTable(kLoggers, kLoggerColumns, rows);
  askVerdicts();
  if (!error.empty())
    message =
        fillIn(moreText("ArchiveCannotOpen", "the archive cannot be opened: {error}"), {{"error", error}});
  else if (state.loggers.empty())
    message = moreText("ArchiveNoMatch", "No logger of the archive matches the filter.");
  else
    message = fillIn(moreText("ArchiveLoggersListed", "Loggers listed: {count}, the last download first."),
                     {{"count", std::to_string(state.loggers.size())}});
  // Without its server the list is this PC's own part of the archive: the user is told, so
  // that what is missing is not taken for never downloaded.
  if (error.empty() && state.archive && state.archive->usesServer() && state.archive->server() == nullptr)
    message = fillIn(state.archive->serverRefused()
                         ? moreText("ArchiveServerRefusedList",
                                    "The archive's server refused ({error}): only what this PC stored "
                                    "meanwhile is listed.")
                         : moreText("ArchiveServerAway",
                                    "The archive's server cannot be reached ({error}): only what this PC "
                                    "stored while it was away is listed."),
                     {{"error", state.archive->serverError()}}) +
              " " + message;
  say(message);
  if (!state.loggers.empty()) SelectTableCell(idArchive, kLoggers, 1, 1);
  showDownloads(state.loggers.empty() ? 0 : 1);
}

// The download chosen in the downloads table; null (and said) when there is none.
const ArchiveListEntry* chosenDownload() {
  int column = 0, row = 0;
  GetActiveTableCell(idArchive, kDownloads, column, row);
  if (row < 1 || row > static_cast<int>(state.downloads.size())) {
    say(moreText("ArchiveChooseDownload", "Choose a download first."));
    return nullptr;
  }
  return &state.downloads[static_cast<std::size_t>(row - 1)];
}

std::string downloadName(long long number) {
  return fillIn(moreText("ArchiveReportName", "archived download {number}"),
                {{"number", std::to_string(number)}});
}

// "20261201" of the day the download was stored, as the save command names its files by day.
std::string dayName(const ArchiveListEntry& d) {
  std::string day = archiveLocalTime(d.downloadedUtc, d.utcOffsetSeconds).substr(0, 10);
  day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
  return day;
}

// ---- callbacks --------------------------------------------------------------------------

int pArchiveCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) {
    HidePanel(idArchive);
  }
  return 0;
}

int cArchiveCloseCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) pArchiveCallBack(idArchive, 0, EVENT_CLOSE, nullptr, 0, 0);
  return 0;
}

int cArchiveListCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  const ArchiveUse use;
  listLoggers();
  return 0;
}

int tArchiveLoggersCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  const ArchiveUse use;
  int column = 0, row = 0;
  GetActiveTableCell(idArchive, kLoggers, column, row);
  showDownloads(row);
  return 0;
}

int cArchiveOpenCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  const ArchiveUse use;
  const ArchiveListEntry* chosen = chosenDownload();
  if (chosen == nullptr) return 0;
  // The questions below let other events through, which may list the downloads again.
  const ArchiveListEntry entry = *chosen;
  if (refusedWhileDownloading() || !keepOrDiscardUnsavedRecords()) return 0;
  std::string error;
  ArchiveDb* db = database(error);
  if (db == nullptr || !openArchivedDownload(*db, entry.number, error)) {
    MessagePopup(windowTitle(), error);
    return 0;
  }
  say(fillIn(moreText("ArchiveOpened", "Download {number} of {id} is shown in the main window."),
             {{"number", std::to_string(entry.number)}, {"id", entry.loggerId}}));
  return 0;
}

int tArchiveDownloadsCallBack(int panel, int control, int event, void* data, int e1, int e2) {
  if (event == EVENT_LEFT_DOUBLE_CLICK)
    return cArchiveOpenCallBack(panel, control, EVENT_COMMIT, data, e1, e2);
  if (event == EVENT_MORE_ROWS) {
    const ArchiveUse use;
    showMoreDownloads();
  }
  return 0;
}

int cArchiveExportCallBack(int, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  const ArchiveUse use;
  const ArchiveListEntry* chosen = chosenDownload();
  if (chosen == nullptr) return 0;
  const ArchiveListEntry entry = *chosen;
  std::string error;
  ArchiveDb* db = database(error);
  const ArchiveExportKind kind = control == kExportCsv      ? ArchiveExportKind::csv
                                 : control == kExportReport ? ArchiveExportKind::tripReport
                                                            : ArchiveExportKind::dataFile;
  std::optional<ArchivedDownload> d;
  if (db != nullptr) d = db->load(entry.number, error);
  // A report without the sign-offs it should carry is not written.
  std::vector<ArchiveEvent> events;
  if (d && kind == ArchiveExportKind::tripReport) events = db->events(error);
  if (!d || !error.empty()) {
    MessagePopup(windowTitle(), fillIn(moreText("ArchiveCannotRead", "the archive cannot be read: {error}"),
                                       {{"error", error}}));
    return 0;
  }
  std::string name, filters;
  switch (kind) {
    case ArchiveExportKind::dataFile:
      name = dayName(entry) + ".txt";
      filters = dataFileFilter();
      break;
    case ArchiveExportKind::csv:
      name = dayName(entry) + ".csv";
      filters = std::string(moreText("CsvFileType", "CSV")) + " (*.csv)";
      break;
    case ArchiveExportKind::tripReport:
      name = suggestedReportName(d->records.view());
      filters = moreText("PdfFiles", "PDF files (*.pdf)");
      break;
  }
  std::string title;
  GetCtrlAttribute(idArchive, control, ATTR_LABEL_TEXT, title);
  std::string path;
  if (!chooseDataFile(title, name, VAL_SAVE_BUTTON, path, filters)) return 0;
  if (FileExists(path) && ConfirmPopup(warn9, format("%s %s %s", warn21, path.c_str(), warn22)) != 1)
    return 0;
  // Where the download stands in the chain now, carried by a report and a CSV export.
  std::string witnessError;
  const std::string witness = archiveWitnessText(archiveWitness(*db, *d, witnessError));
  switch (exportArchivedDownload(*d, kind, events, path, error, witnessError.empty() ? witness : "")) {
    case ArchiveExportResult::written: break;
    case ArchiveExportResult::digestMismatch:
      MessagePopup(windowTitle(),
                   fillIn(moreText("ArchiveDigestMismatch",
                                   "the records of download {number} do not match their digest"),
                          {{"number", std::to_string(entry.number)}}));
      return 0;
    case ArchiveExportResult::notWritten:
      MessagePopup(windowTitle(),
                   fillIn(moreText("ArchiveNotWritten", "{file}: could not be written ({error})"),
                          {{"file", path}, {"error", error}}));
      return 0;
  }
  // What was written from the archive is an event of its chain, as a saved file or report is.
  ArchiveEvent written = newArchiveEvent(
      kind == ArchiveExportKind::tripReport ? ArchiveEventKind::reportWritten : ArchiveEventKind::fileSaved,
      entry.loggerId, path, entry.recordsDigest);
  const Archive::Stored stored = state.archive->storeEvent(written);
  std::string said = fillIn(moreText("ArchiveExported", "Download {number} written to {file}"),
                            {{"number", std::to_string(entry.number)}, {"file", path}});
  if (!stored.ok)
    said += " " + fillIn(moreText("ArchiveEventNotStored", "The archive could not note this: {error}"),
                         {{"error", stored.error}});
  say(said);
  return 0;
}

int cArchiveSignOffCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  const ArchiveUse use;
  const ArchiveListEntry* chosen = chosenDownload();
  if (chosen == nullptr) return 0;
  const ArchiveListEntry entry = *chosen;
  int kind = kReviewed;
  GetCtrlVal(idArchive, kSignKind, kind);
  const bool approved = kind == kApproved;
  std::string comment;
  GetCtrlVal(idArchive, kComment, comment);
  comment = std::string(trimmed(comment));
  const std::string kindText =
      approved ? moreText("ArchiveSignApproved", "approved") : moreText("ArchiveSignReviewed", "reviewed");
  std::string error;
  ArchiveDb* db = database(error);
  if (db == nullptr) {
    MessagePopup(windowTitle(), error);
    return 0;
  }
  // Who may sign: the server's own table while it is reached, else this PC's system file.
  const SigningAuthority authority = signingAuthorityFor(state.archive.get());
  std::string question =
      fillIn(moreText("ArchiveSignQuestion",
                      "Sign download {number} of {id} as {kind}? A sign-off cannot be changed afterwards."),
             {{"number", std::to_string(entry.number)}, {"id", entry.loggerId}, {"kind", kindText}});
  if (!authority.set)
    question +=
        " " + fillIn(moreText("SignAnyoneMay", "No signing authority is set ({file}): anyone may sign."),
                     {{"file", authority.source}});
  if (ConfirmPopup(windowTitle(), question) != 1) return 0;
  const std::optional<ArchivedDownload> whole = db->load(entry.number, error);
  const std::vector<ArchiveEvent> events = whole ? db->events(error) : std::vector<ArchiveEvent>{};
  if (!whole || !error.empty()) {
    MessagePopup(windowTitle(), fillIn(moreText("ArchiveCannotRead", "the archive cannot be read: {error}"),
                                       {{"error", error}}));
    return 0;
  }
  SigningRequest request;
  request.approved = approved;
  request.comment = comment;
  request.authority = authority;
  request.verdict =
      evaluateTrip(whole->records.view(), judgingLimits(*whole).profile, sLocal.mktActivation).overall;
  // The password of the account signing, asked at every sign-off.
  const Account account = CurrentAccount();
  const std::string who =
      account.fullName.empty() ? account.login : account.fullName + " (" + account.login + ")";
  if (PasswordPopup(
          windowTitle(),
          fillIn(moreText("ArchiveSignPassword", "Password of {user}, to sign download {number} as {kind}:"),
                 {{"user", who}, {"number", std::to_string(entry.number)}, {"kind", kindText}}),
          request.password) != 1)
    return 0;
  const SigningResult signing =
      signOffDownload(*whole, request, events, [](ArchiveEvent& e, std::string& why) {
        const Archive::Stored stored = state.archive->storeEvent(e);
        why = stored.error;
        return stored.ok;
      });
  std::fill(request.password.begin(), request.password.end(), '\0');
  if (signing.outcome != SigningOutcome::signedOff) {
    MessagePopup(windowTitle(), signing.message);
    return 0;
  }
  const ArchiveEvent& signOff = signing.event;
  SetCtrlVal(idArchive, kComment, "");
  int column = 0, row = 0;
  GetActiveTableCell(idArchive, kLoggers, column, row);
  showDownloads(row, entry.number);
  say(fillIn(moreText("ArchiveSigned", "Download {number} is signed as {kind} by {user}."),
             {{"number", std::to_string(entry.number)}, {"kind", kindText}, {"user", signOff.osUser}}));
  return 0;
}

}  // namespace

std::optional<std::string> archiveSinceUtc(std::string_view date) {
  int y = 0, m = 0, d = 0;
  if (date.size() != 10 || !readDate(date, y, m, d)) return std::nullopt;
  const long long seconds = daysFromCivil(y, m, d) * 86400 - UtcOffsetAt(LocalTime{y, m, d, 0, 0, 0});
  return dateText(seconds) + "T" + clockOf(seconds) + ":" +
         twoDigits(static_cast<int>(((seconds % 60) + 60) % 60)) + "Z";
}

std::string archiveLocalTime(const std::string& utc, int offsetSeconds) {
  int y = 0, m = 0, d = 0, hour = 0, minute = 0, second = 0;
  const std::string_view t = utc;
  if (!readDate(t, y, m, d) || t.size() < 19 || t[10] != 'T' || t[13] != ':' || t[16] != ':' ||
      !digitsAt(t, 11, 2, hour) || !digitsAt(t, 14, 2, minute) || !digitsAt(t, 17, 2, second))
    return utc;
  const long long seconds =
      daysFromCivil(y, m, d) * 86400 + hour * 3600 + minute * 60 + second + offsetSeconds;
  return dateText(seconds) + " " + clockOf(seconds);
}

bool openArchivedDownload(ArchiveDb& db, long long number, std::string& error) {
  const std::optional<ArchivedDownload> d = db.load(number, error);
  if (!d) {
    if (error.empty())
      error = fillIn(moreText("ArchiveNoDownload", "the archive holds no download numbered {number}"),
                     {{"number", std::to_string(number)}});
    return false;
  }
  // What is shown is what was downloaded, or nothing.
  if (!recordsDigestMatches(d->records.view(), d->recordsDigest)) {
    error = fillIn(
        moreText("ArchiveDigestMismatch", "the records of download {number} do not match their digest"),
        {{"number", std::to_string(number)}});
    return false;
  }
  const std::string shown = fillIn(
      moreText("ArchiveShown", "Archived download {number} of {id} ({when}) shown: {records} records."),
      {{"number", std::to_string(number)},
       {"id", d->loggerId},
       {"when", archiveLocalTime(d->downloadedUtc, d->utcOffsetSeconds)},
       {"records", std::to_string(d->records.count())}});
  if (loadArchivedRecords(d->records, {d->modelCode, d->firmware}, d->outcome == ArchiveOutcome::endedEarly,
                          downloadName(number), shown) != 0) {
    error = warn23;
    return false;
  }
  return true;
}

int cArchiveCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  const ArchiveUse use;
  localArchiveWindow();
  if (!state.placed && RecallPanelPlace(idArchive, velmoIniPath(), kResArchive) < 0)
    PlacePanelOver(idArchive, idMonitor);
  state.placed = true;
  DisplayPanel(idArchive);
  listLoggers();
  return 0;
}

void registerArchiveWindowCallbacks() {
  RegisterCallback("cArchiveCallBack", cArchiveCallBack);
  RegisterCallback("pArchiveCallBack", pArchiveCallBack);
  RegisterCallback("cArchiveListCallBack", cArchiveListCallBack);
  RegisterCallback("tArchiveLoggersCallBack", tArchiveLoggersCallBack);
  RegisterCallback("tArchiveDownloadsCallBack", tArchiveDownloadsCallBack);
  RegisterCallback("cArchiveOpenCallBack", cArchiveOpenCallBack);
  RegisterCallback("cArchiveExportCallBack", cArchiveExportCallBack);
  RegisterCallback("cArchiveSignOffCallBack", cArchiveSignOffCallBack);
  RegisterCallback("cArchiveCloseCallBack", cArchiveCloseCallBack);
}
