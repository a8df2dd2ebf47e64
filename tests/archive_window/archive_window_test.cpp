// SPDX-License-Identifier: GPL-3.0-or-later
// The archive window driven through its controls against the test folder's SQLite archive:
// the loggers newest first and filtered, a logger's downloads, a download shown as a loaded
// file is, written out in each form, and signed off.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "archive/row_signatures.h"
#include "archive/sign_offs.h"
#include "archive/signing_authority.h"
#include "archive_window/archive_window.h"
#include "core/data_file_format.h"
#include "files/data_files.h"
#include "files/print_fixture.h"
#include "files/trip_report_command.h"
#include "model/link_core.h"
#include "panels/archive_panel.h"
#include "platform/account/account.h"
#include "platform/account/password_check.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "platform/ui/table.h"
#include "support/program_run.h"
#include "support/sanitizer_environment.h"
#include "support/test_databases.h"
#include "support/time_zone_scope.h"
#include "support/wait_until.h"
#include "trip/limits.h"
#include "views/limits.h"

namespace {

using namespace archivectl;

const char* const kHostile = "R1'); DROP TABLE x;--";

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Dialogs that let events reach the windows behind them while they are open, as a real modal
// dialog's event loop does.
class DialogsWithEvents : public ScriptedDialogs {
 public:
  std::function<void()> whileOpen;

  void message(const std::string& title, const std::string& text) override {
    deliver();
    ScriptedDialogs::message(title, text);
  }
  int confirm(const std::string& title, const std::string& question) override {
    deliver();
    return ScriptedDialogs::confirm(title, question);
  }
  int selectFile(const FileSelectRequest& request, std::string& path) override {
    deliver();
    return ScriptedDialogs::selectFile(request, path);
  }
  int choose(const std::string& title, const std::string& question, const std::vector<std::string>& buttons,
             int defaultButton) override {
    deliver();
    return ScriptedDialogs::choose(title, question, buttons, defaultButton);
  }

 private:
  void deliver() {
    if (whileOpen) whileOpen();
  }
};

// What reaches the archive window while a dialog is open: the focus leaves the button pressed
// and the tables, a click lands on them. None of it is a command.
void eventsBehindTheDialog() {
  using namespace archivectl;
  for (int control : {kList, kLoggers, kDownloads, kOpen, kExportData, kExportCsv, kExportReport, kSignOff})
    for (int event : {EVENT_LOST_FOCUS, EVENT_GOT_FOCUS, EVENT_LEFT_CLICK})
      FireCtrlEvent(idArchive, control, event);
  FireCtrlEvent(idMonitor, mainctl::kArchive, EVENT_LOST_FOCUS);
}

class ArchiveWindow : public Printing {
 protected:
  void SetUp() override {
    Printing::SetUp();
    registerArchiveWindowCallbacks();
    registerDataFileCallbacks();
    registerTripReportCallbacks();
    // The window's own flow: the system's check of a password is tested as an account of its
    // own (velmo-archive sign); here one password is the signer's.
    SetPasswordChecker([](const std::string&, const std::string& password) {
      return password == kPassword ? PasswordCheck{PasswordVerdict::accepted, ""}
                                   : PasswordCheck{PasswordVerdict::refused, "Authentication failure"};
    });
  }
  void TearDown() override {
    SetPasswordChecker(nullptr);
    Printing::TearDown();
  }

  static constexpr const char* kPassword = "the signer's password";

  // Signs the chosen download off as a user does: the question confirmed, the password typed.
  static void signOff(int kind, const std::string& comment, const char* password = kPassword) {
    ASSERT_EQ(SetCtrlVal(idArchive, kSignKind, kind), 0);
    ASSERT_EQ(SetCtrlVal(idArchive, kComment, comment), 0);
    auto* scripted = dynamic_cast<ScriptedDialogs*>(&Dialogs());
    ASSERT_NE(scripted, nullptr);
    scripted->answerConfirm(1);
    scripted->answerPassword(password);
    FireCtrlEvent(idArchive, kSignOff, EVENT_COMMIT);
  }

  static std::unique_ptr<ArchiveDb> archive() {
    std::string error;
    std::unique_ptr<ArchiveDb> db = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
    EXPECT_TRUE(db) << error;
    return db;
  }

  // A download of `id` stored at `utc` on a PC an hour east of UTC; record i is `first` + i
  // tenths, one a minute.
  // `withLimits` false: stored as before the archive kept the limits judged against.
  static ArchivedDownload store(const std::string& id, const std::string& utc, int count = 3,
                                double first = 5.0, bool withLimits = true, int rate = 60,
                                const char* model = "5341") {
    RecordSet records;
    records.model = 1;
    records.id = id;
    records.sampleRate = rate;
    for (int i = 0; i < count; ++i) {
      records.clocks.push_back(firstClock() + 60u * static_cast<std::uint32_t>(i));
      records.channels[0].push_back(first + 0.1 * i);
    }
    records.values = count;
    ArchivedDownload d =
        newArchivedDownload(records, model, "2.40", records.clocks[0], count, ArchiveOutcome::complete);
    d.downloadedUtc = utc;
    d.utcOffsetSeconds = 3600;
    d.osUser = "anna";
    d.host = "qa-pc";
    if (!withLimits) d.limits.reset();
    // Stored as anna's downloader on her PC stored it: signed with her row key.
    static const SigningKey annasKey = newSigningKey(kRowKeyUse);
    signDownloadAs(d, annasKey, "anna", "qa-pc");
    std::string error;
    EXPECT_TRUE(archive()->storeDownload(d, false, error)) << error;
    return d;
  }

  static void openWindow() { FireCtrlEvent(idMonitor, mainctl::kArchive, EVENT_COMMIT); }
  static void press(int control) { FireCtrlEvent(idArchive, control, EVENT_COMMIT); }
  static void type(int control, const std::string& text) {
    ASSERT_EQ(SetCtrlVal(idArchive, control, text), 0);
  }
  static int rows(int control) {
    int n = -1;
    GetCtrlAttribute(idArchive, control, ATTR_NUM_ROWS, n);
    return n;
  }
  static std::string cellOf(int control, int column, int row) {
    std::string t;
    GetTableCellText(idArchive, control, column, row, t);
    return t;
  }
  static std::vector<std::string> column(int control, int col) {
    std::vector<std::string> texts;
    for (int r = 1; r <= rows(control); ++r) texts.push_back(cellOf(control, col, r));
    return texts;
  }
  // A row the user moves to in a table.
  static void choose(int control, int row) {
    ASSERT_EQ(SelectTableCell(idArchive, control, 1, row), 0);
    FireCtrlEvent(idArchive, control, EVENT_VAL_CHANGED);
  }
  static std::string message() { return text(idArchive, kMessage); }
  // The trip report of the download chosen, exported as the user exports it, as text.
  std::string reportOf(const std::string& pdf) {
    folder.dialogs->answerFile(pdf);
    press(kExportReport);
    return run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  }
};

TEST(ArchiveWindowDates, TheSinceDateIsLocalMidnightAndStoredTimesShowAsThePcShowedThem) {
  const TimeZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    const char* typed;
    const char* utc;  // "" for no date
  } since[] = {
      {"2026-03-01", "2026-02-28T23:00:00Z"},
      {"2026-07-01", "2026-06-30T22:00:00Z"},
      {"2024-02-29", "2024-02-28T23:00:00Z"},
      {"2026-02-29", ""},
      {"2026-13-01", ""},
      {"2026-3-1", ""},
      {"01.03.2026", ""},
      {"2026-03-01x", ""},
      {"+026-03-01", ""},
      {"", ""},
  };
  for (const auto& c : since) {
    SCOPED_TRACE(c.typed);
    const std::optional<std::string> utc = archiveSinceUtc(c.typed);
    EXPECT_EQ(utc.value_or(""), c.utc);
  }
  const struct {
    const char* utc;
    int offset;
    const char* shown;
  } times[] = {
      {"2026-12-01T08:14:00Z", 3600, "2026-12-01 09:14"},
      {"2026-12-31T23:30:00Z", 7200, "2027-01-01 01:30"},
      {"2026-03-01T00:10:00Z", -18000, "2026-02-28 19:10"},
      {"not a time", 3600, "not a time"},
  };
  for (const auto& c : times) EXPECT_EQ(archiveLocalTime(c.utc, c.offset), c.shown) << c.utc;
}

TEST_F(ArchiveWindow, LoggersAreListedNewestFirstAndFilteredByIdentifierAndDate) {
  const TimeZoneScope zone("UTC0");
  LimitProfile strict;
  strict.channels[0].high = 5.1;
  ASSERT_TRUE(saveLimitProfile("ROOM2", strict));
  store(kHostile, "2026-11-01T06:00:00Z");
  const ArchivedDownload first = store("ROOM1", "2026-12-01T08:00:00Z");
  store("ROOM2", "2026-12-03T10:00:00Z");
  const ArchivedDownload second = store("ROOM1", "2026-12-05T07:30:00Z", 4);
  store("ROOM3", "2026-11-20T12:00:00Z");

  openWindow();
  EXPECT_EQ(column(kLoggers, 1), (std::vector<std::string>{"ROOM1", "ROOM2", "ROOM3", kHostile}));
  // The verdicts are worked out beside the window, which is listed at once; they follow.
  EXPECT_EQ(cellOf(kLoggers, 6, 1), "…");
  finishArchiveWork();
  // ROOM1 has no limits at all: it passed nothing, and is said to have none.
  const std::vector<std::string> room1 = {"ROOM1", "5341",     "2026-12-05 08:30",
                                          "4/4",   "complete", "no limits set"};
  for (int c = 1; c <= kLoggerColumns; ++c) EXPECT_EQ(cellOf(kLoggers, c, 1), room1[c - 1]) << "column " << c;
  EXPECT_EQ(cellOf(kLoggers, 6, 2), "FAIL") << "ROOM2's own limits";
  // The newest logger's downloads are listed at once, newest first.
  EXPECT_EQ(column(kDownloads, 1),
            (std::vector<std::string>{std::to_string(second.number), std::to_string(first.number)}));
  const std::vector<std::string> download = {std::to_string(second.number),
                                             "2026-12-05 08:30",
                                             "anna",
                                             "qa-pc",
                                             "4/4",
                                             "complete",
                                             recordsDigestHex(second.recordsDigest).substr(0, 16),
                                             ""};
  for (int c = 1; c <= kDownloadColumns; ++c) EXPECT_EQ(cellOf(kDownloads, c, 1), download[c - 1]) << c;

  const std::string badDate = " is not a date. Type the day as YYYY-MM-DD, for example 2026-03-01.";
  const struct {
    const char* filter;
    const char* since;
    std::vector<std::string> loggers;
    std::string said;
  } cases[] = {
      {"room", "", {"ROOM1", "ROOM2", "ROOM3"}, "Loggers listed: 3, the last download first."},
      {" ROOM2 ", "", {"ROOM2"}, "Loggers listed: 1, the last download first."},
      {"", "2026-12-02", {"ROOM1", "ROOM2"}, "Loggers listed: 2, the last download first."},
      {"1", "2026-12-04", {"ROOM1"}, "Loggers listed: 1, the last download first."},
      {"", "2026-12-06", {}, "No logger of the archive matches the filter."},
      {"", "2026-13-01", {}, "2026-13-01" + badDate},
      {"", "2026-02-30", {}, "2026-02-30" + badDate},
      {"ROOM1", "1.12.2026", {}, "1.12.2026" + badDate},
      {kHostile, "", {kHostile}, "Loggers listed: 1, the last download first."},
      {"R1'); DROP", "", {kHostile}, "Loggers listed: 1, the last download first."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " / " + c.since);
    type(kFilter, c.filter);
    type(kSince, c.since);
    press(kList);
    EXPECT_EQ(column(kLoggers, 1), c.loggers);
    EXPECT_EQ(message(), c.said);
    int dimmed = -1;
    GetCtrlAttribute(idArchive, kOpen, ATTR_DIMMED, dimmed);
    EXPECT_EQ(dimmed, c.loggers.empty() ? 1 : 0) << "nothing to open without a download";
  }
  // The identifier that looks like SQL lists its own download, through a bound value.
  EXPECT_EQ(rows(kDownloads), 1);
  EXPECT_EQ(cellOf(kDownloads, 3, 1), "anna");

  // Choosing another logger lists its downloads; the program's own choice fires nothing.
  type(kFilter, "");
  type(kSince, "");
  press(kList);
  choose(kLoggers, 3);
  EXPECT_EQ(column(kDownloads, 2), std::vector<std::string>{"2026-11-20 13:00"});
  ASSERT_EQ(SelectTableCell(idArchive, kLoggers, 1, 1), 0);
  EXPECT_EQ(column(kDownloads, 2), std::vector<std::string>{"2026-11-20 13:00"});

  std::string error;
  const ArchiveCheck check = archive()->verify(error);
  EXPECT_TRUE(check.ok) << check.what << error;
  EXPECT_EQ(check.rows, 5);
}

TEST_F(ArchiveWindow, WithoutItsServerTheListSaysItHoldsOnlyWhatThisPcStored) {
  const TimeZoneScope zone("UTC0");
  // With a server named, the local file holds what this PC stored while the server was away.
  store("ROOM1", "2026-12-01T08:00:00Z");
  const std::string ini = readText(folder.file("local.ini"));
  std::string named = ini;
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"Database = sqlite\r\n", "Database = postgresql\r\n"},
        {"Service = velmo\r\n", "Service = velmo-unknown\r\n"}}) {
    const std::size_t at = named.find(from);
    ASSERT_NE(at, std::string::npos) << "the shipped local.ini names its archive otherwise";
    named.replace(at, from.size(), to);
  }
  folder.write("local.ini", named);

  openWindow();
  EXPECT_EQ(column(kLoggers, 1), (std::vector<std::string>{"ROOM1"}));
  const std::string said = message();
  EXPECT_EQ(said.rfind("The archive's server cannot be reached (", 0), 0u) << said;
  EXPECT_NE(said.find("velmo-unknown"), std::string::npos) << "the reason names the service: " << said;
  EXPECT_NE(said.find("): only what this PC stored while it was away is listed. Loggers listed: 1, "),
            std::string::npos)
      << said;

  // With the server reached, or without one, nothing of the kind is said.
  folder.write("local.ini", ini);
  press(kList);
  EXPECT_EQ(message(), "Loggers listed: 1, the last download first.");
}

// A server that answers and refuses (here: its owner has not set its archive up) is said to
// refuse, with the owner's command, never to be out of reach.
TEST_F(ArchiveWindow, APostgresqlServerThatRefusesIsSaidToRefuse) {
  if (!testPostgresqlConfigured()) GTEST_SKIP() << kNoTestPostgresql;
  TestPostgresqlDatabase database;
  ASSERT_EQ(database.makeEmpty(), "");
  ASSERT_EQ(database.writeServiceFile(folder.file("pg_service.conf")), "");
  const char* before = std::getenv("PGSERVICEFILE");
  const std::string serviceFile = before;
  setenv("PGSERVICEFILE", folder.file("pg_service.conf").c_str(), 1);
  store("ROOM1", "2026-12-01T08:00:00Z");
  std::string ini = readText(folder.file("local.ini"));
  const std::size_t at = ini.find("Database = sqlite\r\n");
  ASSERT_NE(at, std::string::npos) << "the shipped local.ini names its archive otherwise";
  folder.write("local.ini", ini.replace(at, 17, "Database = postgresql"));

  openWindow();
  setenv("PGSERVICEFILE", serviceFile.c_str(), 1);
  const std::string said = message();
  EXPECT_EQ(said.rfind("The archive's server refused (", 0), 0u) << said;
  EXPECT_NE(said.find("velmo-archive init --writer " + database.writer()), std::string::npos) << said;
  EXPECT_NE(said.find("): only what this PC stored meanwhile is listed."), std::string::npos) << said;
  EXPECT_EQ(said.find("cannot be reached"), std::string::npos) << said;
}

// A logger with more downloads than a page: the newest page is listed at once, the rest when
// the user goes to the end of the table; the order, the choice, Open and a sign-off stay right.
TEST_F(ArchiveWindow, ManyDownloadsAreListedAPageAtATimeAsTheUserGoesDown) {
  const TimeZoneScope zone("UTC0");
  constexpr int kMany = 130;  // a page is 100
  std::vector<std::string> newestFirst;
  for (int i = 0; i < kMany; ++i) {
    const ArchivedDownload d = store("ROOM1", format("2026-12-01T%02d:%02d:00Z", 8 + i / 60, i % 60));
    newestFirst.insert(newestFirst.begin(), std::to_string(d.number));
  }
  // Stored last, downloaded first (kept on a PC while the server was away): listed last.
  const ArchivedDownload kept = store("ROOM1", "2026-11-30T08:00:00Z", 5);
  newestFirst.push_back(std::to_string(kept.number));
  store("ROOM2", "2026-11-01T08:00:00Z");

  openWindow();
  EXPECT_EQ(message(), "Loggers listed: 2, the last download first.");
  EXPECT_EQ(column(kDownloads, 1), std::vector<std::string>(newestFirst.begin(), newestFirst.begin() + 100));
  auto moreRows = [] {
    int more = -1;
    GetCtrlAttribute(idArchive, kDownloads, ATTR_MORE_ROWS, more);
    return more;
  };
  EXPECT_EQ(moreRows(), 1);
  auto chosenRow = [] {
    int c = 0, r = 0;
    GetActiveTableCell(idArchive, kDownloads, c, r);
    return r;
  };
  EXPECT_EQ(chosenRow(), 1) << "the newest is chosen";

  // The user goes to the last row: the next page follows, and no other.
  ProcessSystemEvents();
  ASSERT_EQ(PressCtrlKeys(idArchive, kDownloads, "Ctrl+End"), 0);
  ASSERT_TRUE(waitUntil([] { return rows(kDownloads) > 100; })) << "the table asked for no more";
  EXPECT_EQ(column(kDownloads, 1), newestFirst);
  EXPECT_EQ(moreRows(), 0);
  EXPECT_EQ(cellOf(kDownloads, 2, kMany + 1), "2026-11-30 09:00");
  ASSERT_EQ(PressCtrlKeys(idArchive, kDownloads, "Ctrl+Home"), 0);
  ASSERT_EQ(PressCtrlKeys(idArchive, kDownloads, "Ctrl+End"), 0);
  ProcessSystemEvents();
  EXPECT_EQ(rows(kDownloads), kMany + 1);

  // A download of the second page opens, and stays chosen when it is signed off.
  choose(kDownloads, kMany + 1);
  press(kOpen);
  EXPECT_EQ(message(), "Download " + std::to_string(kept.number) + " of ROOM1 is shown in the main window.");
  choose(kDownloads, 120);
  signOff(kReviewed, "Looked at it.");
  EXPECT_NE(message().find("is signed as reviewed"), std::string::npos) << message();
  EXPECT_EQ(chosenRow(), 120);
  EXPECT_EQ(cellOf(kDownloads, 1, 120), newestFirst[119]);
  EXPECT_NE(cellOf(kDownloads, 8, 120).find("Reviewed by "), std::string::npos) << cellOf(kDownloads, 8, 120);
  EXPECT_EQ(rows(kDownloads), kMany + 1) << "listed again up to the page that holds it";
  EXPECT_EQ(column(kDownloads, 1), newestFirst);
}

TEST_F(ArchiveWindow, OpenShowsTheDownloadAsALoadedFileIsShown) {
  const ArchivedDownload d = store("ROOM5", "2026-12-01T08:14:00Z", 5, 6.0);
  openWindow();
  // Unsaved records are not dropped unasked: cancelled, nothing changes.
  fill(1, 10, [](int, int) { return 3.0; });
  linkState.gFlag |= kFlagUnsaved;
  const std::size_t asked = folder.dialogs->choiceButtons.size();
  press(kOpen);
  EXPECT_EQ(loggedData.loggedLength, 10);
  ASSERT_EQ(folder.dialogs->choiceButtons.size(), asked + 1) << "Save / Discard / Cancel asked";

  folder.dialogs->answerChoice(2);  // discard
  press(kOpen);
  ASSERT_EQ(loggedData.loggedLength, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(loggedData.rtcPtr[i], d.records.clocks[static_cast<std::size_t>(i)]) << i;
    EXPECT_DOUBLE_EQ(loggedData.vTemPtr[i], d.records.channels[0][static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_EQ(text(idMonitor, mainctl::kStatusLine), "Archived download " + std::to_string(d.number) +
                                                       " of ROOM5 (2026-12-01 09:14) shown: 5 records.");
  EXPECT_EQ(message(), "Download " + std::to_string(d.number) + " of ROOM5 is shown in the main window.");
  EXPECT_EQ(shownRecordsLogger(), "ROOM5");
  EXPECT_FALSE(linkState.gFlag & kFlagUnsaved) << "the archive holds them: nothing to save";
}

TEST_F(ArchiveWindow, AnOpenedDownloadKeepsItsLoggerForSaveReportAndTheCheck) {
  const TimeZoneScope zone("UTC0");
  const ArchivedDownload d = store("ROOM5", "2026-12-01T08:14:00Z", 5, 6.0, true, 120, "5342");
  openWindow();
  press(kOpen);
  ASSERT_EQ(loggedData.loggedLength, 5);

  // Saved: the file names the logger, its model and its rate.
  const std::string saved = folder.file("room5.txt");
  folder.dialogs->answerFile(saved);
  FireCtrlEvent(idMonitor, mainctl::kSaveFile, EVENT_COMMIT);
  std::istringstream header(readText(saved));
  std::vector<std::string> lines;
  for (std::string line; lines.size() < 6 && std::getline(header, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "   #1\r");
  EXPECT_EQ(lines[2], "ID= ROOM5\r");
  EXPECT_EQ(lines[3], "Sample_Rate= 00:02:00\r");

  // Reported: the logger, the model and firmware it reported, the interval.
  const std::string pdf = folder.file("room5.pdf");
  printer->answer(pdf);
  FireCtrlEvent(idMonitor, mainctl::kReport, EVENT_COMMIT);
  const std::string report = run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(report.find("Logger: ROOM5"), std::string::npos) << report;
  EXPECT_NE(report.find("Model: 5342, firmware 2.40"), std::string::npos) << report;
  EXPECT_NE(report.find("Interval: 00:02:00"), std::string::npos) << report;

  // Loaded back, the file is checked against the archive and found there.
  folder.dialogs->answerFile(saved);
  FireCtrlEvent(idMonitor, mainctl::kRetrieveFile, EVENT_COMMIT);
  finishArchiveWork();
  EXPECT_EQ(shownRecordsLogger(), "ROOM5");
  EXPECT_EQ(text(idMonitor, mainctl::kStatusLine),
            "The file's records match the download of ROOM5 on 2026-12-01 08:14 UTC by anna.");
  // The records shown, under the logger they are shown for (as the report takes them), are
  // the download's.
  RecordsView shown = storedRecords();
  shown.id = shownRecordsLogger().c_str();
  EXPECT_EQ(recordsDigest(shown), d.recordsDigest);
}

TEST_F(ArchiveWindow, EachExportIsWrittenWhereChosenAfterAskingBeforeReplacing) {
  const ArchivedDownload d = store("ROOM6", "2026-12-01T08:14:00Z", 4, 7.0);
  openWindow();
  const std::string written = "Download " + std::to_string(d.number) + " written to ";
  const struct {
    int button;
    const char* offered;
    const char* file;
  } cases[] = {
      {kExportData, "20261201.txt", "room6.txt"},
      {kExportCsv, "20261201.csv", "room6.csv"},
      {kExportReport, "ROOM6_2024-01-31_2024-01-31.pdf", "room6.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder.file(c.file);
    folder.dialogs->answerFile(path);
    press(c.button);
    ASSERT_FALSE(folder.dialogs->fileRequests.empty());
    EXPECT_EQ(folder.dialogs->fileRequests.back().defaultFileSpec, c.offered);
    EXPECT_EQ(message(), written + path);
    ASSERT_TRUE(folder.has(c.file));
  }

  // Read back: the data file loads as the download's records, the CSV holds them, the report
  // names the logger and its verdict.
  ASSERT_EQ(readDataFile(folder.file("room6.txt")), 0);
  ASSERT_EQ(loggedData.loggedLength, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(loggedData.vTemPtr[i], d.records.channels[0][i], 1e-9) << i;
  const std::string csv = readText(folder.file("room6.csv"));
  for (const char* value : {"7.0", "7.1", "7.2", "7.3"}) EXPECT_NE(csv.find(value), std::string::npos) << csv;
  // Both carry the download's uuid and the chain's head as a witness; the data file keeps its format.
  const std::regex witness("chain head [0-9a-f]{64} after row [0-9]+");
  EXPECT_NE(csv.find("archive: download " + std::to_string(d.number) + " " + d.uuid), std::string::npos)
      << csv;
  EXPECT_TRUE(std::regex_search(csv, witness)) << csv;
  EXPECT_EQ(readText(folder.file("room6.txt")).find("chain head"), std::string::npos);
  const std::string report = run("pdftotext -layout '" + folder.file("room6.pdf") + "' - 2>/dev/null");
  EXPECT_NE(report.find("ROOM6"), std::string::npos) << report;
  EXPECT_NE(report.find("no limits set"), std::string::npos) << report;
  EXPECT_NE(report.find("archived download " + std::to_string(d.number)), std::string::npos) << report;
  EXPECT_TRUE(std::regex_search(report, witness)) << report;

  // An existing file is replaced only when the user says so.
  folder.write("room6.txt", "kept");
  folder.dialogs->answerFile(folder.file("room6.txt"));
  press(kExportData);
  EXPECT_EQ(readText(folder.file("room6.txt")), "kept");
  folder.dialogs->answerFile(folder.file("room6.txt"));
  folder.dialogs->answerConfirm(1);
  press(kExportData);
  EXPECT_NE(readText(folder.file("room6.txt")), "kept");
}

// Every sign-off asks the signer's password; a refusal is noted in the chain and said, and three in
// a row stop the account's signing, whatever is typed next.
TEST_F(ArchiveWindow, ASignOffAsksThePasswordEachTimeAndThreeRefusalsStopSigning) {
  const ArchivedDownload d = store("ROOM4", "2026-12-01T08:14:00Z", 4, 7.0);
  openWindow();
  const std::string me = CurrentAccount().login;
  const auto passwordQuestions = [&] {
    int n = 0;
    for (const auto& r : folder.dialogs->records) n += r.kind == ScriptedDialogs::Kind::Password ? 1 : 0;
    return n;
  };
  // Cancelled at the password: nothing is signed, nothing noted.
  ASSERT_EQ(SetCtrlVal(idArchive, kSignKind, kReviewed), 0);
  folder.dialogs->answerConfirm(1);
  press(kSignOff);
  EXPECT_EQ(passwordQuestions(), 1);
  EXPECT_NE(folder.dialogs->records.back().text.find(me), std::string::npos)
      << folder.dialogs->records.back().text;
  std::string error;
  EXPECT_TRUE(archive()->events(error).empty()) << error;

  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    signOff(kReviewed, "Looked at the chart.", "a wrong password");
    EXPECT_EQ(passwordQuestions(), 1 + attempt);
    ASSERT_FALSE(folder.dialogs->messageTexts().empty());
    EXPECT_NE(folder.dialogs->messageTexts().back().find(attempt < 3 ? "nothing was signed"
                                                                     : "signing is stopped for " + me),
              std::string::npos)
        << folder.dialogs->messageTexts().back();
  }
  signOff(kReviewed, "Looked at the chart.");
  EXPECT_EQ(passwordQuestions(), 5);
  EXPECT_NE(folder.dialogs->messageTexts().back().find("Signing is stopped for " + me), std::string::npos)
      << folder.dialogs->messageTexts().back();
  const std::vector<ArchiveEvent> events = archive()->events(error);
  ASSERT_EQ(events.size(), 3u) << error;
  for (const ArchiveEvent& e : events) {
    EXPECT_EQ(e.kind, ArchiveEventKind::signOffRefused);
    EXPECT_EQ(e.osUser, me);
    EXPECT_EQ(e.digest, d.recordsDigest);
  }
  EXPECT_TRUE(signOffsOf(events, d).empty());

  // Five minutes later the account signs again.
  folder.clock->delay(5 * 60);
  signOff(kReviewed, "Looked at the chart.");
  EXPECT_EQ(signOffsOf(archive()->events(error), d).size(), 1u) << error;
}

// Without a signing authority the question says anyone may sign; with one that leaves this
// account out, nothing is signed and the window says why.
TEST_F(ArchiveWindow, TheSigningAuthorityOfTheSystemDecidesWhoMaySign) {
  const ArchivedDownload d = store("ROOM3", "2026-12-01T08:14:00Z", 4, 7.0);
  openWindow();
  signOff(kReviewed, "Looked at the chart.");
  const auto confirmed = [&] {
    for (auto r = folder.dialogs->records.rbegin(); r != folder.dialogs->records.rend(); ++r)
      if (r->kind == ScriptedDialogs::Kind::Confirm) return r->text;
    return std::string();
  };
  EXPECT_NE(confirmed().find("No signing authority is set (/etc/velmo/archive.ini): anyone may sign."),
            std::string::npos)
      << confirmed();
  std::string error;
  EXPECT_EQ(signOffsOf(archive()->events(error), d).size(), 1u) << error;

  folder.write("archive.ini", "[Signing]\nApprovers = velmo-no-such-group\n");
  setSigningAuthorityFileForTests(folder.file("archive.ini"));
  signOff(kApproved, "Released.");
  setSigningAuthorityFileForTests("");
  EXPECT_EQ(confirmed().find("anyone may sign"), std::string::npos) << confirmed();
  ASSERT_FALSE(folder.dialogs->messageTexts().empty());
  EXPECT_NE(folder.dialogs->messageTexts().back().find("only members of velmo-no-such-group may"),
            std::string::npos)
      << folder.dialogs->messageTexts().back();
  EXPECT_EQ(signOffsOf(archive()->events(error), d).size(), 1u) << error;
}

// An identifier whose bytes are no UTF-8 (a Latin-1 "ü", a name cut inside a character) is
// shown with escapes, as velmo-archive list shows it, never with a replacement mark.
TEST_F(ArchiveWindow, IdentifierBytesThatAreNoUtf8AreShownAsEscapes) {
  store("K\xFChl1", "2026-12-01T08:14:00Z");
  store("Caf\xC3", "2026-12-02T08:14:00Z");
  openWindow();
  EXPECT_EQ(column(kLoggers, 1), (std::vector<std::string>{"Caf\\xC3", "K\\xFChl1"}));
}

TEST_F(ArchiveWindow, EveryExportWorksWhileEventsArriveDuringItsDialogs) {
  const auto dialogs = std::make_shared<DialogsWithEvents>();
  folder.dialogs = dialogs;
  SetDialogProvider(dialogs);
  const ArchivedDownload d = store("ROOM8", "2026-12-01T08:14:00Z", 4, 7.0);
  openWindow();
  dialogs->whileOpen = eventsBehindTheDialog;
  // Signed off through the window, each question open while the events arrive.
  for (const auto& [kind, comment] : {std::pair<int, const char*>{kReviewed, "Chart checked."},
                                      std::pair<int, const char*>{kApproved, "Released."}})
    signOff(kind, comment);
  std::string error;
  ASSERT_EQ(signOffsOf(archive()->events(error), d).size(), 2u) << error;

  const struct {
    int button;
    const char* file;
    ArchiveEventKind noted;
  } cases[] = {
      {kExportData, "room8.txt", ArchiveEventKind::fileSaved},
      {kExportCsv, "room8.csv", ArchiveEventKind::fileSaved},
      {kExportReport, "room8.pdf", ArchiveEventKind::reportWritten},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder.file(c.file);
    dialogs->answerFile(path);
    press(c.button);
    EXPECT_EQ(message(), "Download " + std::to_string(d.number) + " written to " + path);
    ASSERT_TRUE(folder.has(c.file));
    // What was written is noted in the chain.
    const std::vector<ArchiveEvent> events = archive()->events(error);
    ASSERT_FALSE(events.empty()) << error;
    EXPECT_EQ(events.back().kind, c.noted);
    EXPECT_EQ(events.back().payload, path);
    EXPECT_EQ(events.back().digest, d.recordsDigest);
  }
  dialogs->whileOpen = nullptr;
  ASSERT_EQ(readDataFile(folder.file("room8.txt")), 0);
  EXPECT_EQ(loggedData.loggedLength, 4);
  EXPECT_NE(readText(folder.file("room8.csv")).find("7.3"), std::string::npos);

  // The report is velmo-archive's export of the same download, its sign-offs included.
  // The text of a report, without the time it was made.
  const auto reportText = [](const std::string& pdf) {
    std::istringstream in(run("pdftotext -layout '" + pdf + "' - 2>/dev/null"));
    std::string kept;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Report made ", 0) != 0) kept += line + "\n";
    return kept;
  };
  const std::string window = reportText(folder.file("room8.pdf"));
  for (const char* line : {"Reviewed by ", "UTC: Chart checked.", "Approved by ", "UTC: Released."})
    EXPECT_NE(window.find(line), std::string::npos) << line << "\n" << window;
#ifdef VELMO_ARCHIVE_PROGRAM
  // A copy beside the test's resources reads the same local.ini and limits.
  const std::string program = folder.file("velmo-archive");
  std::filesystem::copy_file(VELMO_ARCHIVE_PROGRAM, program);
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.path,
                                          "XDG_DATA_HOME=" + folder.file("data"),
                                          "QT_QPA_PLATFORM=offscreen"};
  addSanitizerOptions(environment);
  const ProgramRun r = runProgram({program, "export", std::to_string(d.number), "--report", "--out",
                                   folder.file("cli.pdf"), "--archive", readArchiveSettings().sqlitePath},
                                  folder.path, &environment);
  ASSERT_EQ(r.status, 0) << r.err;
  // The same report but for the chain's head each was made at: the window's export noted
  // events after it.
  const auto withoutHead = [](const std::string& text) {
    return std::regex_replace(text, std::regex("chain head [0-9a-f]{64} after row [0-9]+"), "chain head");
  };
  EXPECT_EQ(withoutHead(window), withoutHead(reportText(folder.file("cli.pdf"))));
  EXPECT_NE(window, withoutHead(window)) << "the report carries the chain's head";
#endif
}

TEST_F(ArchiveWindow, ASignOffIsAnEventOfTheChainShownInTheListAndOnTheReport) {
  const ArchivedDownload d = store("ROOM7", "2026-12-01T08:14:00Z", 4, 7.0);
  store("ROOM7", "2026-12-02T08:14:00Z", 4, 7.0);  // the same records, another download
  openWindow();
  choose(kDownloads, 2);
  const std::string comment = "Cleared; see \"deviation 12\", download 1 is another";
  const struct {
    int kind;
    const char* comment;
    bool confirmed;
    const char* line;  // how the sign-off begins in the list, "" for none stored
  } cases[] = {
      {kApproved, "not confirmed", false, ""},
      {kReviewed, "Looked at the chart.", true, "Reviewed by "},
      {kApproved, comment.c_str(), true, "Approved by "},
  };
  std::string error;
  std::size_t stored = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    if (c.confirmed) {
      signOff(c.kind, c.comment);
    } else {
      ASSERT_EQ(SetCtrlVal(idArchive, kSignKind, c.kind), 0);
      type(kComment, c.comment);
      press(kSignOff);
    }
    const std::vector<ArchiveEvent> events = archive()->events(error);
    const std::vector<ArchiveSignOff> signOffs = signOffsOf(events, d);
    stored += c.confirmed ? 1 : 0;
    ASSERT_EQ(signOffs.size(), stored) << error;
    if (!c.confirmed) continue;
    const ArchiveEvent& e = events.back();
    EXPECT_EQ(e.kind,
              c.kind == kApproved ? ArchiveEventKind::signedApproved : ArchiveEventKind::signedReviewed);
    EXPECT_EQ(e.digest, d.recordsDigest);
    EXPECT_EQ(e.loggerId, "ROOM7");
    // It names its signer's full name and the limits its verdict was judged against: those
    // stored with the download.
    const std::string name = CurrentAccount().fullName;
    EXPECT_EQ(e.payload, "download " + d.uuid + (name.empty() ? "" : "; signer " + name) +
                             "; limits of 2026-12-01: unit=C\n" + c.comment);
    EXPECT_EQ(signOffs.back().comment, c.comment);
    // Shown in the list, on the row of that download (still chosen), not on the other one.
    const std::string shown = cellOf(kDownloads, 8, 2);
    const std::string expected = c.line + (name.empty() ? e.osUser : name + " (" + e.osUser + ")") + " on ";
    EXPECT_NE(shown.find(expected), std::string::npos) << shown;
    EXPECT_NE(shown.find(" UTC: " + std::string(c.comment)), std::string::npos) << shown;
    EXPECT_EQ(cellOf(kDownloads, 8, 1), "") << "the other download of the same records is not signed";
    EXPECT_EQ(text(idArchive, kComment), "");
  }
  EXPECT_TRUE(archive()->verify(error).ok) << error;

  // Both sign-offs are printed on the download's trip report.
  const std::string pdf = folder.file("room7.pdf");
  folder.dialogs->answerFile(pdf);
  press(kExportReport);
  const std::string report = run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(report.find("Reviewed by"), std::string::npos) << report;
  EXPECT_NE(report.find("UTC: Looked at the chart."), std::string::npos) << report;
  EXPECT_NE(report.find("Approved by"), std::string::npos) << report;
}

// A FAIL reviewed and approved stays that FAIL with its sign-offs, whatever is edited in
// VelmoLimits.ini afterwards; a download stored before its limits were kept is judged against
// the limits in force, says so, and drops the sign-offs made under other limits.
TEST_F(ArchiveWindow, ASignedVerdictStaysAsSignedWhenTheLimitsAreEditedAfterwards) {
  LimitProfile limits;
  limits.channels[0].high = 8.0;
  ASSERT_TRUE(saveLimitProfile("ROOM8", limits));
  ASSERT_TRUE(saveLimitProfile("ROOM9", limits));
  store("ROOM9", "2026-12-01T08:14:00Z", 4, 9.0, false);  // 9.0 to 9.3
  const ArchivedDownload judged = store("ROOM8", "2026-12-02T08:14:00Z", 4, 9.0);
  EXPECT_EQ(judged.limits.value_or(""), "unit=C; t1_high=8; t1_delay=0");
  openWindow();
  auto signBoth = [&](int row) {
    choose(kLoggers, row);
    for (int kind : {kReviewed, kApproved}) signOff(kind, kind == kApproved ? "Released" : "Looked at");
  };
  signBoth(1);  // ROOM8, the newest
  signBoth(2);  // ROOM9, signed under the limits in force today: high 8

  limits.channels[0].high = 10.0;
  ASSERT_TRUE(saveLimitProfile("ROOM8", limits));
  ASSERT_TRUE(saveLimitProfile("ROOM9", limits));
  openWindow();
  finishArchiveWork();
  EXPECT_EQ(cellOf(kLoggers, 6, 1), "FAIL") << "ROOM8 against the limits it was stored with";
  EXPECT_EQ(cellOf(kLoggers, 6, 2), "PASS") << "ROOM9 against today's";

  choose(kLoggers, 1);
  const std::string room8 = reportOf(folder.file("room8.pdf"));
  EXPECT_NE(room8.find("FAIL"), std::string::npos) << room8;
  EXPECT_EQ(room8.find("PASS"), std::string::npos) << room8;
  EXPECT_NE(room8.find("8.0 °C"), std::string::npos) << room8;
  EXPECT_NE(room8.find("UTC: Looked at"), std::string::npos) << room8;
  EXPECT_NE(room8.find("UTC: Released"), std::string::npos) << room8;
  EXPECT_EQ(room8.find("not recorded"), std::string::npos) << room8;
  EXPECT_NE(cellOf(kDownloads, 8, 1).find("UTC: Released"), std::string::npos) << cellOf(kDownloads, 8, 1);

  choose(kLoggers, 2);
  const std::string room9 = reportOf(folder.file("room9.pdf"));
  EXPECT_NE(room9.find("PASS"), std::string::npos) << room9;
  EXPECT_NE(room9.find("the limits at download were not recorded"), std::string::npos) << room9;
  EXPECT_NE(room9.find("; signed against those of "), std::string::npos) << room9;
  EXPECT_EQ(room9.find("Released"), std::string::npos) << "signed under other limits: " << room9;
  EXPECT_EQ(room9.find("Looked at"), std::string::npos) << room9;
  EXPECT_EQ(cellOf(kDownloads, 8, 1).find("Released"), std::string::npos) << cellOf(kDownloads, 8, 1);
  std::string error;
  EXPECT_TRUE(archive()->verify(error).ok) << error;
}

}  // namespace
