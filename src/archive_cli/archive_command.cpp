// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_cli/archive_command.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <utility>

#include "archive/archive.h"
#include "archive/archive_server_setup.h"
#include "archive/signing.h"
#include "archive/witness.h"
#include "archive_cli/archive_export.h"
#include "archive_cli/password_input.h"
#include "core/command_help.h"
#include "core/command_line.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/account/account.h"
#include "trip/excursions.h"

namespace {

// Turns a command line of velmo-archive into one run against an archive and an exit status.
// parseArchiveOptions fills the options or gives an error; runArchiveCommand takes options that
// parsed, loads the language, sends init straight to the server and has openArchive open what the
// other commands work on. The OpenedArchive it returns goes on to the command: list, export and
// keys use just its db, while verify, sync and sign also ask whether a configured archive was
// opened. Results go to `out` and failures to `err`, mostly as texts looked up by key whose {name}
// marks are then filled in.
std::string replaced(std::string text, const std::string& name, const std::string& value) {
  const std::string mark = "{" + name + "}";
  // The search goes on behind the value put in, so a value that holds the mark itself is left
  // alone and the loop ends. With "{n} of {n}" and "12", the mark at 0 becomes "12", the search
  // resumes at 2 and finds the second mark at 6.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
    text.replace(at, mark.size(), value);
  return text;
}

// A text with each {name} of `values` filled in.
std::string fill(std::string text, std::initializer_list<std::pair<const char*, std::string>> values) {
  for (const auto& [name, value] : values) text = replaced(std::move(text), name, value);
  return text;
}

// Printed by archiveHelpText and not read by the parser: a new command also needs its word in
// kCommandWords, its options in kCommandOptions and kOptionCommands, and a case in
// runArchiveCommand.
constexpr CommandEntry kCommandHelp[] = {
    {"list [--logger ID] [--since DATE] [--latest] [--limit N] [--before N]", "ArchiveHelpList",
     "the downloads stored, newest first: number, time (UTC), logger, model,\nrecords received of those "
     "announced, outcome and the start of the records'\ndigest; only those of one logger, those stored on or "
     "after a date\n(2026-03-01), or only the last download of each logger; at most N of them\n(--limit), "
     "or only those numbered below N (--before: the page after the\nlast number listed)"},
    {"export N --out FILE [--csv | --report]", "ArchiveHelpExport",
     "writes download N as a data file of the monitor, as CSV, or as the trip\nreport (a PDF, against the "
     "logger's saved limit profile)"},
    {"verify [--checkpoint | --since-checkpoint] [--records]", "ArchiveHelpVerify",
     "walks the chain of hashes over every download and event, checks each\ndownload's records against "
     "their digest and each row's signature; names\nevery row that does not match, and their count. With a "
     "server: the local\narchive, the server, that the server holds every row the local archive has\nsent, "
     "and each with the hash it had there when it was sent.\n--checkpoint: when all holds, also stores a "
     "signed checkpoint of the row it\nverified through; --since-checkpoint: walks only the rows after the "
     "last\ncheckpoint, from the hash it verified (a row changed before it is left\nto a whole verify); "
     "--records: also reads every download's records\nagainst their records digest, not only their packed "
     "blocks' hashes"},
    {"verify --witness HASH", "ArchiveHelpWitness",
     "confirms that the archive still holds the row with the chain head HASH that\na trip report or CSV "
     "export "
     "carries, and that the chain from it to the head is\nwhole (with a server: the server's archive)"},
    {"sign N --meaning reviewed|approved [--comment TEXT] [--password-fd FD]", "ArchiveHelpSign",
     "signs download N off as reviewed or approved, as the account this runs as;\nits password is asked on "
     "the terminal without echo, or read from the\ndescriptor FD (its first line); an approval of a download "
     "that did not\npass needs a comment; three refused passwords in a row stop the\naccount's signing for "
     "five minutes"},
    {"keys", "ArchiveHelpKeys",
     "lists the public keys enrolled in the archive: each with its account, its\nPC, what it signs (rows or "
     "sign-off) and the key in hex, as [Keys] of\n/etc/velmo/archive.ini pins them"},
    {"sync", "ArchiveHelpSync",
     "sends to the PostgreSQL server what the local archive holds and the server\nnot yet, in order, each "
     "once"},
    {"init --writer ROLE [--service NAME]", "ArchiveHelpInit",
     "run once by the owner of the server's database, and again after each new\nversion: makes the archive's "
     "tables, triggers and functions on the server of\nthe libpq service (local.ini's by default), or brings "
     "them up to date, held\nby the owner's role, and lets ROLE, the PCs' role, only add rows and "
     "read\nthem; "
     "the programs never change the server's schema themselves"},
};

// Not tied to one command: the parser reads these entries and the help prints them. The fourth
// field holds the names the parser knows the option by, where h|help stands for two spellings, and
// the fifth is there for an option that takes a value.
constexpr CommandEntry kOptionHelp[] = {
    {"--archive FILE", "ArchiveHelpFile", "use this SQLite archive instead of the one local.ini names",
     "archive", "FILE"},
    {"--help, -h", "ArchiveHelpHelp", "show this text", "h|help"},
    {"--version", "ArchiveHelpVersion", "show the program's version and licence"},
};

// The options of one command, which that command's entry above describes.
constexpr CommandEntry kCommandOptions[] = {
    {"--logger ID", "", "", "logger", "ID"},
    {"--since DATE", "", "", "since", "DATE"},
    {"--latest", "", "", "latest"},
    {"--limit N", "", "", "limit", "N"},
    {"--before N", "", "", "before", "N"},
    {"--out FILE", "", "", "out", "FILE"},
    {"--csv", "", "", "csv"},
    {"--report", "", "", "report"},
    {"--meaning reviewed|approved", "", "", "meaning", "MEANING"},
    {"--comment TEXT", "", "", "comment", "TEXT"},
    {"--password-fd FD", "", "", "password-fd", "FD"},
    {"--writer ROLE", "", "", "writer", "ROLE"},
    {"--service NAME", "", "", "service", "NAME"},
    {"--witness HASH", "", "", "witness", "HASH"},
    {"--checkpoint", "", "", "checkpoint"},
    {"--since-checkpoint", "", "", "since-checkpoint"},
    {"--records", "", "", "records"},
};

// The command each of those options belongs to.
constexpr std::pair<const char*, ArchiveOptions::Command> kOptionCommands[] = {
    {"logger", ArchiveOptions::Command::list},        {"since", ArchiveOptions::Command::list},
    {"latest", ArchiveOptions::Command::list},        {"limit", ArchiveOptions::Command::list},
    {"before", ArchiveOptions::Command::list},        {"out", ArchiveOptions::Command::exportDownload},
    {"csv", ArchiveOptions::Command::exportDownload}, {"report", ArchiveOptions::Command::exportDownload},
    {"meaning", ArchiveOptions::Command::sign},       {"comment", ArchiveOptions::Command::sign},
    {"password-fd", ArchiveOptions::Command::sign},   {"writer", ArchiveOptions::Command::init},
    {"service", ArchiveOptions::Command::init},       {"witness", ArchiveOptions::Command::verify},
    {"checkpoint", ArchiveOptions::Command::verify},  {"since-checkpoint", ArchiveOptions::Command::verify},
    {"records", ArchiveOptions::Command::verify},
};

constexpr std::pair<std::string_view, ArchiveOptions::Command> kCommandWords[] = {
    {"list", ArchiveOptions::Command::list},     {"export", ArchiveOptions::Command::exportDownload},
    {"verify", ArchiveOptions::Command::verify}, {"sync", ArchiveOptions::Command::sync},
    {"keys", ArchiveOptions::Command::keys},     {"sign", ArchiveOptions::Command::sign},
    {"init", ArchiveOptions::Command::init},
};

// Text for the help alone: the status a run ends with comes from ArchiveExit. A code changed or
// added in one of the two has to be changed in the other as well, or the help tells scripts the
// wrong number.
constexpr CommandEntry kExitHelp[] = {
    {"0", "ArchiveHelpExit0", "done"},
    {"1", "ArchiveHelpExit1", "the command line is wrong"},
    {"2", "ArchiveHelpExit2", "the archive cannot be opened, or holds no checkpoint for --since-checkpoint"},
    {"3", "ArchiveHelpExit3",
     "verify found a row that does not match its hash or its signature, or a\nwitness the archive no longer "
     "holds whole (or export, records that do not\nmatch their digest)"},
    {"4", "ArchiveHelpExit4",
     "the server cannot be reached or refused: sync could not send everything,\nor verify checked the local "
     "archive only"},
    {"5", "ArchiveHelpExit5", "the export could not be written; nothing was written"},
    {"6", "ArchiveHelpExit6", "the archive holds no download of that number"},
    {"7", "ArchiveHelpExit7", "sign: the password was refused, or the account's signing is stopped\nfor now"},
    {"8", "ArchiveHelpExit8",
     "sign: not allowed as asked (the signing authority does not let the account\nsign so, an approval "
     "without the comment it needs, a clock before the\ndownload), or the password cannot be checked, or the "
     "sign-off key\ncannot be read or made"},
    {"9", "ArchiveHelpExit9",
     "there is no archive at that path (no file, or an empty one); nothing was made"},
    {"10", "ArchiveHelpExit10",
     "init: the server's archive cannot be set up as asked (the writer role is\nmissing, is the owner or "
     "could switch the protection off, the archive's\ntables belong to another role, or a permission is "
     "missing)"},
};

// A text of the language file with "\n" marks as line ends, later lines indented.
std::string helpText(const char* key, const char* english, std::size_t indent = 0) {
  return helpLines(moreText(key, english), indent);
}

std::string padded(const std::string& text, std::size_t width) { return terminalCell(text, width); }

// "the archive cannot be read: …" on standard error.
void sayCannotRead(std::ostream& err, const std::string& error) {
  err << "velmo-archive: "
      << replaced(moreText("ArchiveCannotRead", "the archive cannot be read: {error}"), "error", error)
      << "\n";
}

// The archive a command works on: the file of --archive, or what local.ini configures.
struct OpenedArchive {
  // On success one of these two is set and owns what `db` points to, so `db` is valid as long as
  // this object lives, also after a move. A null `configured` means that a SQLite file was opened
  // directly, by --archive or as the sole local archive, and the commands take that as having no
  // server.
  std::unique_ptr<Archive> configured;
  std::unique_ptr<ArchiveDb> file;
  std::string fileName;     // the file read, when it is one
  ArchiveDb* db = nullptr;  // what list and export read
};

std::string serverFailureText(Archive::Failure failure, const std::string& error) {
  switch (failure) {
    case Archive::Failure::refused:
      return replaced(moreText("ArchiveServerRefused", "the server refused the archive: {error}"), "error",
                      error);
    case Archive::Failure::unknownService:
      return replaced(moreText("ArchiveServiceUnknown",
                               "the server's service is not known ({error}): see Service of [Archive] in "
                               "local.ini and libpq's pg_service.conf"),
                      "error", error);
    case Archive::Failure::local:
      return replaced(moreText("ArchiveLocalFailed", "the local archive failed: {error}"), "error", error);
    case Archive::Failure::none:
    // `none` gets this text too: sync comes here when rows are left or the server was not reached,
    // even if no failure was named, and the user still needs a reason.
    case Archive::Failure::unreached: break;
  }
  return replaced(moreText("ArchiveSyncFailed", "the server cannot be reached: {error}"), "error", error);
}

// Opens what the command works on, or prints why not and returns nullopt with the exit status in
// `failure`. Three ways lead to a db: a file opened to read, a file opened to write, and the
// archive local.ini configures. A server that is down is no failure here: it gives a warning, and
// the command goes on with the local archive.
std::optional<OpenedArchive> openArchive(const ArchiveOptions& o, std::ostream& err, ArchiveExit& failure) {
  OpenedArchive opened;
  std::string error;
  failure = ArchiveExit::cannotOpen;
  // With --archive, local.ini is not read here, so a mistake or a server in it cannot get in the
  // way of a file named outright.
  const ArchiveSettings settings = o.archivePath.empty() ? readArchiveSettings() : ArchiveSettings{};
  // Reading a file never writes it: --archive, and the local archive when it is the only one.
  using Command = ArchiveOptions::Command;
  // A checkpoint is stored into the archive verified.
  const bool reads = o.command == Command::list || o.command == Command::exportDownload ||
                     (o.command == Command::verify && !o.checkpoint) || o.command == Command::keys;
  // Two things decide: the command must not write, and the target must be one SQLite file. So list
  // with --archive opens to read, list with a server configured does not, and verify --checkpoint
  // does not either, since it adds a row. Settings marked invalid go to Archive::open as well,
  // instead of being read as a path.
  const bool readOnly =
      reads && (!o.archivePath.empty() ||
                (settings.invalid.empty() && settings.database == ArchiveSettings::Database::sqlite));
  if (readOnly) {
    opened.fileName = o.archivePath.empty() ? settings.sqlitePath : o.archivePath;
    ArchiveDb::ReadFailure why = ArchiveDb::ReadFailure::none;
    opened.file = ArchiveDb::openSqliteToRead(opened.fileName, error, why);
    opened.db = opened.file.get();
    // Other read failures leave `db` null and are reported further down. A missing archive gets
    // its own text and status, so that a script can tell a wrong path from a file that cannot be
    // read.
    if (why == ArchiveDb::ReadFailure::missing) {
      err << "velmo-archive: "
          << replaced(moreText("ArchiveMissing", "there is no archive: {error}"), "error", error) << "\n";
      failure = ArchiveExit::missing;
      return std::nullopt;
    }
  } else if (!o.archivePath.empty()) {
    // A sign-off is stored into the file.
    opened.fileName = o.archivePath;
    opened.file = ArchiveDb::openSqlite(o.archivePath, error);
    opened.db = opened.file.get();
  } else {
    opened.configured = Archive::open(settings, error);
    if (opened.configured) {
      // Opening tried the server once already: a server that does not answer is not waited for twice.
      if (opened.configured->usesServer() && opened.configured->server() == nullptr)
        err << "velmo-archive: "
            << replaced(
                   moreText("ArchiveServerNotUsed", "{why}: the local archive is shown"), "why",
                   serverFailureText(opened.configured->serverFailure(), opened.configured->serverError()))
            << "\n";
      opened.db = opened.configured->primary();
    }
  }
  if (opened.db == nullptr) {
    err << "velmo-archive: "
        << replaced(moreText("ArchiveCannotOpen", "the archive cannot be opened: {error}"), "error", error)
        << "\n";
    return std::nullopt;
  }
  return opened;
}

// Each download as it is read, the newest first: an archive of any size is listed in the
// memory of one page.
ArchiveExit list(const ArchiveOptions& o, ArchiveDb& db, std::ostream& out, std::ostream& err) {
  ArchiveFilter filter;
  filter.loggerId = o.loggerId;
  filter.since = o.since;
  filter.latestPerLogger = o.latest;
  filter.newestFirst = true;
  // Paging goes by number, not by offset, so downloads added meanwhile do not shift the pages.
  // With downloads 1 to 120 and --limit 50, the first page ends at 71, and --before 71 goes on
  // with 70 down to 21.
  filter.limit = o.limit;
  filter.before = o.before;
  // The heading comes with the first row, or after an empty listing: an archive that cannot be
  // read prints nothing on standard output.
  bool headed = false;
  auto heading = [&] {
    if (headed) return;
    headed = true;
    out << padded(moreText("ArchiveColumnNumber", "No."), 6)
        << padded(moreText("ArchiveColumnTime", "Downloaded (UTC)"), 20)
        << padded(moreText("ArchiveColumnLogger", "Logger"), 11)
        << padded(moreText("ArchiveColumnModel", "Model"), 11)
        << padded(moreText("ArchiveColumnRecords", "Records"), 11)
        << padded(moreText("ArchiveColumnOutcome", "Outcome"), 12)
        << moreText("ArchiveColumnDigest", "Digest") << "\n";
  };
  const std::string unsent = std::string(" ") + moreText("ArchiveUnsent", "(not yet sent to the server)");
  std::string error;
  const bool read = db.eachListed(
      filter,
      [&](const ArchiveListEntry& d) {
        heading();
        // The digest is cut to its first 16 characters; substr gives what there is when it is
        // shorter or empty.
        out << padded(std::to_string(d.number), 6) << padded(d.downloadedUtc, 20)
            << padded(archiveShownText(d.loggerId), 11) << padded(archiveShownText(d.modelCode), 11)
            << padded(std::to_string(d.recordsReceived) + "/" + std::to_string(d.recordsAnnounced), 11)
            << padded(archiveOutcomeText(d.outcome), 12) << d.recordsDigest.substr(0, 16)
            << (d.unsent ? unsent : "") << "\n";
        return true;
      },
      error);
  // A walk that fails midway leaves the rows already printed on standard output, so the exit
  // status, not the output, tells whether the list is complete.
  if (!read) {
    sayCannotRead(err, error);
    return ArchiveExit::cannotOpen;
  }
  heading();
  return ArchiveExit::ok;
}

ArchiveExit exportDownload(const ArchiveOptions& o, ArchiveDb& db, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<ArchivedDownload> d = db.load(o.number, error);
  if (!d) {
    // No download came back for one of two reasons, and `error` tells them apart: filled, the
    // archive could not be read; empty, there is no such number.
    if (!error.empty()) {
      sayCannotRead(err, error);
      return ArchiveExit::cannotOpen;
    }
    err << "velmo-archive: "
        << replaced(moreText("ArchiveNoDownload", "the archive holds no download numbered {number}"),
                    "number", std::to_string(o.number))
        << "\n";
    return ArchiveExit::noSuchDownload;
  }
  // The report's sign-offs are events of the chain.
  std::vector<ArchiveEvent> events;
  // The events are read for a report alone; the other kinds are handed an empty list, so a failure
  // to read events does not stop them.
  if (o.report) {
    events = db.events(error);
    if (!error.empty()) {
      sayCannotRead(err, error);
      return ArchiveExit::cannotOpen;
    }
  }
  // The parser refuses --csv together with --report, so the order of the tests does not matter;
  // with neither, the data file is written.
  const ArchiveExportKind kind = o.report ? ArchiveExportKind::tripReport
                                 : o.csv  ? ArchiveExportKind::csv
                                          : ArchiveExportKind::dataFile;
  // Where the download stands in the chain now, carried by a report and a CSV export.
  std::string witnessError;
  // A head that cannot be read does not stop the export. Its error goes into a variable of its
  // own, and the export then gets an empty witness instead of a text made from an unread head.
  const std::string witness = archiveWitnessText(archiveWitness(db, *d, witnessError));
  switch (exportArchivedDownload(*d, kind, events, o.outPath, error, witnessError.empty() ? witness : "")) {
    case ArchiveExportResult::written: break;
    case ArchiveExportResult::digestMismatch:
      err << "velmo-archive: "
          << replaced(moreText("ArchiveDigestMismatch",
                               "the records of download {number} do not match their digest"),
                      "number", std::to_string(o.number))
          << "\n";
      return ArchiveExit::brokenChain;
    case ArchiveExportResult::notWritten:
      err << "velmo-archive: "
          << replaced(replaced(moreText("ArchiveNotWritten", "{file}: could not be written ({error})"),
                               "file", o.outPath),
                      "error", error)
          << "\n";
      return ArchiveExit::notWritten;
  }
  // Done: said on standard output, so that a scheduled export mails nothing unless it failed.
  out << replaced(replaced(moreText("ArchiveExported", "Download {number} written to {file}"), "number",
                           std::to_string(o.number)),
                  "file", o.outPath)
      << "\n";
  return ArchiveExit::ok;
}

// Rows stored before rows were signed are no failure: they are counted once.
void sayUnsigned(const ArchiveCheck& check, const std::string& name, std::ostream& out) {
  if (check.unsignedRows == 0) return;
  out << replaced(replaced(moreText("ArchiveUnsignedRows",
                                    "{archive}: {rows} rows were stored before rows were signed, and carry "
                                    "no signature"),
                           "archive", name),
                  "rows", std::to_string(check.unsignedRows))
      << "\n";
}

// Each row of `archive` that does not match, a line each.
void sayBrokenRows(const std::vector<ArchiveCheck::Broken>& rows, const std::string& archive,
                   std::ostream& out) {
  // `what` is filled in last, so braces in that free text are not taken for marks. An empty list
  // prints nothing, which the witness check relies on: it calls this without asking first.
  for (const ArchiveCheck::Broken& row : rows)
    out << replaced(
               replaced(replaced(replaced(moreText("ArchiveBroken",
                                                   "{archive}: row {row} of {table} does not match: {what}"),
                                          "archive", archive),
                                 "row", std::to_string(row.row)),
                        "table", row.table),
               "what", row.what)
        << "\n";
}

// Walks one archive and turns the ArchiveCheck into lines and a status. With a server, verify
// calls this for the local archive and again for the server with the same options, so --checkpoint
// applies to both. `name` labels the lines to tell the two apart.
ArchiveExit verifyOne(ArchiveDb& db, const std::string& name, const ArchiveOptions& o, std::ostream& out,
                      std::ostream& err) {
  std::string error;
  ArchiveVerifyOptions options;
  options.checkpoint = o.checkpoint;
  options.sinceCheckpoint = o.sinceCheckpoint;
  options.records = o.records;
  std::size_t shown = 0;  // the length of the progress line on the terminal
  // On a terminal, the walk's progress in place on standard error: rows, records, time left.
  if (o.progressOnTerminal)
    options.progress = [&](const ArchiveVerifyProgress& p) {
      // The time left assumes that the rest goes at the pace so far: 200 of 1000 rows in 30
      // seconds gives 30 * 800 / 200 = 120 seconds. Before the first row, and once the total is
      // reached, it is 0, which also keeps the division from a zero.
      const double left =
          p.rows > 0 && p.totalRows > p.rows ? p.seconds * (p.totalRows - p.rows) / p.rows : 0;
      // The seconds are rounded up to whole minutes: 75 gives 134 / 60 = 2 and so 120, while 0
      // stays 0.
      const std::string line =
          name + ": " +
          fill(moreText("ArchiveVerifyProgress", "{rows} of {total} rows, {records} records, {left} left"),
               {{"rows", std::to_string(p.rows)},
                {"total", std::to_string(p.totalRows)},
                {"records", std::to_string(p.records)},
                {"left", tripDurationText(static_cast<long long>(left + 59) / 60 * 60)}});
      // The return to the line's start overwrites the old text, and spaces cover what a shorter
      // line would leave: after 60 characters, a line of 55 gets 5. `shown` keeps the longest
      // length, so the last wipe covers them all.
      err << "\r" << line << std::string(shown > line.size() ? shown - line.size() : 0, ' ') << std::flush;
      shown = std::max(shown, line.size());
    };
  const ArchiveCheck check = db.verify(options, error);
  // The progress line is taken away again: what stays is the result.
  if (shown > 0) err << "\r" << std::string(shown, ' ') << "\r" << std::flush;
  sayUnsigned(check, name, out);
  if (check.ok) {
    // The option is asked as well as the row: with --since-checkpoint the wording has to say that
    // just the rows after a checkpoint were walked, even where `fromRow` is 0.
    if (check.fromRow > 0 || o.sinceCheckpoint)
      out << fill(moreText(
                      "ArchiveVerifiedSince",
                      "{archive}: the chain holds after the checkpoint of {when} (row {checkpoint}, which "
                      "verified through row {from}); rows verified: {rows}"),
                  {{"archive", name},
                   {"when", check.checkpointUtc},
                   {"checkpoint", std::to_string(check.fromCheckpoint)},
                   {"from", std::to_string(check.fromRow)},
                   {"rows", std::to_string(check.rows)}})
          << "\n";
    else
      out << replaced(
                 replaced(moreText("ArchiveVerified", "{archive}: the chain holds, {rows} rows verified"),
                          "archive", name),
                 "rows", std::to_string(check.rows))
          << "\n";
    if (check.checkpointRow > 0)
      out << replaced(
                 replaced(moreText("ArchiveCheckpointStored", "{archive}: checkpoint stored as row {row}"),
                          "archive", name),
                 "row", std::to_string(check.checkpointRow))
          << "\n";
    return ArchiveExit::ok;
  }
  // Asked before the broken rows: a missing checkpoint comes with `ok` false and needs its own
  // advice, where the next test could call the archive unreadable.
  if (check.noCheckpoint) {
    err << "velmo-archive: "
        << replaced(moreText("ArchiveNoCheckpoint",
                             "{archive} holds no checkpoint yet: verify it whole with --checkpoint first"),
                    "archive", name)
        << "\n";
    return ArchiveExit::cannotOpen;
  }
  // Not ok, yet no row is named: the walk itself failed, and `error` says why. This has to stay
  // apart from a broken chain, as it says nothing about the rows.
  if (check.broken.empty()) {
    sayCannotRead(err, error);
    return ArchiveExit::cannotOpen;
  }
  sayBrokenRows(check.broken, name, out);
  out << replaced(replaced(replaced(moreText("ArchiveBrokenCount",
                                             "{archive}: {broken} of {rows} rows do not match"),
                                    "archive", name),
                           "broken", std::to_string(check.broken.size())),
                  "rows", std::to_string(check.rows))
      << "\n";
  return ArchiveExit::brokenChain;
}

// verify --witness: the archive still holds the head a report or export carries, and the chain
// from it on is whole.
ArchiveExit verifyWitness(ArchiveDb& db, const std::string& name, const std::string& hash, std::ostream& out,
                          std::ostream& err) {
  std::string error;
  const WitnessCheck check = checkWitness(db, hash, error);
  // Comes before `held`: a failed read also leaves `held` false, and would otherwise be told as a
  // history rewritten or cut.
  if (!error.empty()) {
    sayCannotRead(err, error);
    return ArchiveExit::cannotOpen;
  }
  if (!check.held) {
    out << replaced(
               replaced(moreText("ArchiveWitnessLost",
                                 "{archive}: no row holds the chain head {hash}: the history it witnessed "
                                 "was rewritten or cut"),
                        "archive", name),
               "hash", hash)
        << "\n";
    return ArchiveExit::brokenChain;
  }
  sayBrokenRows(check.brokenAfter, name, out);
  const std::string said =
      check.whole()
          ? moreText("ArchiveWitnessHeld",
                     "{archive}: row {row} holds the chain head {hash}, and the chain from it to the "
                     "head (row {head}) is whole")
          : moreText("ArchiveWitnessBroken",
                     "{archive}: row {row} holds the chain head {hash}, but the chain from it to the "
                     "head (row {head}) is not whole");
  out << replaced(replaced(replaced(replaced(said, "archive", name), "row", std::to_string(check.row)),
                           "hash", hash),
                  "head", std::to_string(check.head))
      << "\n";
  // Holding the hash is not enough: a broken row after the witness gives the broken status as
  // well.
  return check.whole() ? ArchiveExit::ok : ArchiveExit::brokenChain;
}

// With --witness, one archive is asked about that hash and the other checks are left out.
// Otherwise the local archive is walked first, then, with a server, the server's chain, the rows
// marked sent and the hashes noted when they were sent. Later steps still run after a broken row,
// so one run names what each of them finds; a failure to read in the last two steps ends the run
// there.
ArchiveExit verify(OpenedArchive& opened, const ArchiveOptions& o, std::ostream& out, std::ostream& err) {
  const std::string& witness = o.witness;
  if (!witness.empty()) {
    if (opened.configured == nullptr) return verifyWitness(*opened.db, opened.fileName, witness, out, err);
    Archive& archive = *opened.configured;
    if (archive.usesServer() && archive.server() == nullptr) {
      err << "velmo-archive: "
          << moreText("ArchiveVerifiedLocalOnly",
                      "only the local archive was checked: the server's archive was not verified")
          << "\n";
      return ArchiveExit::unreached;
    }
    if (archive.server() != nullptr)
      return verifyWitness(*archive.server(), moreText("ArchiveServer", "the server"), witness, out, err);
    return verifyWitness(archive.local(), readArchiveSettings().sqlitePath, witness, out, err);
  }
  if (opened.configured == nullptr) return verifyOne(*opened.db, opened.fileName, o, out, err);
  Archive& archive = *opened.configured;
  ArchiveExit exit = verifyOne(archive.local(), readArchiveSettings().sqlitePath, o, out, err);
  // Combines the statuses of the steps: the first failure stays, except that a broken chain
  // replaces it. So unreadable then broken gives broken, broken then unreached stays broken, and a
  // later ok changes nothing.
  auto worse = [&exit](ArchiveExit other) {
    if (exit == ArchiveExit::ok || other == ArchiveExit::brokenChain) exit = other;
  };
  if (!archive.usesServer()) return exit;
  if (archive.server() == nullptr) {
    // Opening said why; the local archive alone is not the site's archive.
    err << "velmo-archive: "
        << moreText("ArchiveVerifiedLocalOnly",
                    "only the local archive was checked: the server's archive was not verified")
        << "\n";
    // A local chain that held now ends as unreached, so that a run does not pass with the server
    // unchecked; a local failure keeps its own status.
    worse(ArchiveExit::unreached);
    return exit;
  }
  const std::string server = moreText("ArchiveServer", "the server");
  worse(verifyOne(*archive.server(), server, o, out, err));
  // What the local archive holds for the server: each row marked sent is on the server.
  std::string error;
  const Archive::SentCheck sent = archive.checkSent(error);
  if (!error.empty()) {
    sayCannotRead(err, error);
    worse(ArchiveExit::cannotOpen);
    return exit;
  }
  for (const std::string& lacking : sent.lacking) out << server << ": " << lacking << "\n";
  std::string said = moreText("ArchiveSentChecked",
                              "{archive}: {lacking} of the {checked} rows the local archive keeps for it are "
                              "marked sent and missing, {waiting} wait to be sent");
  said = replaced(said, "archive", server);
  said = replaced(said, "lacking", std::to_string(sent.lacking.size()));
  said = replaced(said, "checked", std::to_string(sent.checked));
  out << replaced(said, "waiting", std::to_string(sent.waiting)) << "\n";
  // Rows that wait to be sent do not count against the archive; a row marked sent that the server
  // lacks does.
  if (!sent.lacking.empty()) worse(ArchiveExit::brokenChain);
  // The rows this PC sent still stand on the server with the hashes they had there.
  long long heads = 0;
  // This finds what the server's own walk cannot: a chain recomputed from end to end passes that
  // walk, but no longer fits the notes. `error` is empty at this point, as checkServerHeads needs,
  // because a filled one returned above.
  const std::vector<std::string> changed = checkServerHeads(archive.local(), *archive.server(), heads, error);
  if (!error.empty()) {
    sayCannotRead(err, error);
    worse(ArchiveExit::cannotOpen);
    return exit;
  }
  for (const std::string& row : changed) out << server << ": " << row << "\n";
  said =
      moreText("ArchiveHeadsChecked",
               "{archive}: {changed} of the {checked} rows this PC sent there do not stand as it sent them");
  said = replaced(said, "archive", server);
  said = replaced(said, "changed", std::to_string(changed.size()));
  out << replaced(said, "checked", std::to_string(heads)) << "\n";
  if (!changed.empty()) worse(ArchiveExit::brokenChain);
  return exit;
}

// The keys enrolled, one line each, for a site that pins them.
ArchiveExit listKeys(ArchiveDb& db, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::vector<KeyEnrolment> keys = db.enrolments(error);
  // A failed read is told by `error`, not by an empty list: an archive without keys prints nothing
  // and still ends with ok.
  if (!error.empty()) {
    sayCannotRead(err, error);
    return ArchiveExit::cannotOpen;
  }
  for (const KeyEnrolment& k : keys)
    out << replaced(
               replaced(replaced(replaced(moreText("ArchiveKeyLine", "{account} on {host}, {use}: {key}"),
                                          "account", archiveShownText(k.account)),
                                 "host", archiveShownText(k.host)),
                        "use", k.use),
               "key", k.key)
        << "\n";
  return ArchiveExit::ok;
}

ArchiveExit sync(OpenedArchive& opened, std::ostream& out, std::ostream& err) {
  // --archive leaves `configured` null, and sqlite in local.ini has no server. Neither is an
  // error, so a scheduled sync can run on such a PC and succeed.
  if (opened.configured == nullptr || !opened.configured->usesServer()) {
    out << moreText("ArchiveNoServer", "The archive is local (Database = sqlite): nothing to send.") << "\n";
    return ArchiveExit::ok;
  }
  Archive& archive = *opened.configured;
  Archive::Synced synced = archive.sync();
  // Opening sent what waited already, when it reached the server.
  synced.sent += archive.sentWhenOpened();
  // Printed before the failures are looked at, so a partial run still says how far it came. Where
  // opening sent 5 rows and this call found none, it says 5 sent and 0 left.
  out << replaced(replaced(moreText("ArchiveSynced", "{sent} sent to the server, {left} left to send"),
                           "sent", std::to_string(synced.sent)),
                  "left", std::to_string(synced.left))
      << "\n";
  // Taken out first because it ends as an archive that cannot be opened, where the test below
  // would lay it on the server.
  if (synced.failure == Archive::Failure::local) {
    err << "velmo-archive: " << serverFailureText(synced.failure, synced.error) << "\n";
    return ArchiveExit::cannotOpen;
  }
  // Each of the three alone is a failure: a server that was reached can still refuse, and rows
  // left over mean that the server lacks part of the archive.
  if (!synced.reached || synced.left > 0 || synced.failure != Archive::Failure::none) {
    err << "velmo-archive: " << serverFailureText(synced.failure, synced.error) << "\n";
    return ArchiveExit::unreached;
  }
  return ArchiveExit::ok;
}

// Goes in a fixed order: load the download and the events, judge the download, get the password,
// then let signOffDownload decide and store. The password is asked after the reads, so nobody
// types it for a download that does not exist.
ArchiveExit signDownload(const ArchiveOptions& o, OpenedArchive& opened, std::ostream& out,
                         std::ostream& err) {
  std::string error;
  auto cannotRead = [&] {
    sayCannotRead(err, error);
    return ArchiveExit::cannotOpen;
  };
  const std::optional<ArchivedDownload> d = opened.db->load(o.number, error);
  if (!d) {
    if (!error.empty()) return cannotRead();
    err << "velmo-archive: "
        << replaced(moreText("ArchiveNoDownload", "the archive holds no download numbered {number}"),
                    "number", std::to_string(o.number))
        << "\n";
    return ArchiveExit::noSuchDownload;
  }
  const std::vector<ArchiveEvent> events = opened.db->events(error);
  if (!error.empty()) return cannotRead();

  SigningRequest request;
  // The parser lets through reviewed and approved alone and refuses sign without a meaning, so
  // false here stands for reviewed.
  request.approved = o.meaning == "approved";
  request.comment = o.comment;
  // The verdict is worked out from the archived download and its events, not asked of the user; an
  // approval of a download that did not pass needs a comment.
  request.verdict = archivedTripReport(*d, events).evaluation.overall;
  request.authority = signingAuthorityFor(opened.configured.get());
  const std::string login = CurrentAccount().login;
  // A descriptor from 0 up counts as given, so --password-fd 0 reads standard input. A negative
  // number stands for no option, and the terminal is asked.
  const std::optional<std::string> password =
      o.passwordFd >= 0 ? readPasswordLine(o.passwordFd)
                        : askPasswordOnTerminal(replaced(
                              moreText("SignPasswordPrompt", "Password for {user}: "), "user", login));
  if (!password) {
    err << "velmo-archive: "
        << moreText("SignNoPassword",
                    "no password could be read (no terminal to ask it on, or nothing on --password-fd)")
        << "\n";
    return ArchiveExit::usage;
  }
  request.password = *password;
  // Handed to signOffDownload to put the event into the archive. A configured archive takes it
  // through Archive, a file opened by itself takes it directly; either way the reason for a
  // failure lands in `why`.
  const auto store = [&](ArchiveEvent& e, std::string& why) {
    if (opened.configured != nullptr) {
      const Archive::Stored stored = opened.configured->storeEvent(e);
      why = stored.error;
      return stored.ok;
    }
    return opened.db->storeEvent(e, false, why);
  };
  const SigningResult r = signOffDownload(*d, request, events, store);
  std::fill(request.password.begin(), request.password.end(), '\0');
  switch (r.outcome) {
    case SigningOutcome::signedOff:
      // The name comes from the event that was signed, not from the login looked up above, so the
      // line names the signer as the event has it.
      out << replaced(replaced(replaced(moreText("ArchiveSigned",
                                                 "Download {number} is signed as {kind} by {user}."),
                                        "number", std::to_string(o.number)),
                               "kind",
                               request.approved ? moreText("ArchiveSignApproved", "approved")
                                                : moreText("ArchiveSignReviewed", "reviewed")),
                      "user", r.event.osUser)
          << "\n";
      return ArchiveExit::ok;
    case SigningOutcome::passwordRefused:
    case SigningOutcome::lockedOut:
      err << "velmo-archive: " << r.message << "\n";
      return ArchiveExit::signRefused;
    case SigningOutcome::commentNeeded:
    case SigningOutcome::beforeDownload:
    case SigningOutcome::notAuthorised:
    case SigningOutcome::unavailable:
      err << "velmo-archive: " << r.message << "\n";
      return ArchiveExit::signNotAllowed;
    case SigningOutcome::notStored:
      err << "velmo-archive: " << r.message << "\n";
      return ArchiveExit::cannotOpen;
  }
  return ArchiveExit::cannotOpen;
}

ArchiveExit initServer(const ArchiveOptions& o, std::ostream& out, std::ostream& err) {
  const ArchiveSettings settings = readArchiveSettings();
  // --service replaces the service alone; the database name still comes from local.ini.
  const std::string service = o.service.empty() ? settings.service : o.service;
  // "service=NAME" is a libpq connection string: the host, user and other parameters come from the
  // entry of that name in the service file, so none of them is named here.
  const ServerArchiveSetup setup = setUpServerArchive("service=" + service, settings.databaseName, o.writer);
  switch (setup.result) {
    case ServerArchiveSetup::Result::done: {
      // Equal versions mean that nothing had to change, a start from 0 that there was no archive
      // before, and the rest an update: 3 to 3 is current, 0 to 3 made, 2 to 3 updated.
      const char* key = setup.fromVersion == setup.toVersion ? "ArchiveInitCurrent"
                        : setup.fromVersion == 0             ? "ArchiveInitMade"
                                                             : "ArchiveInitUpdated";
      // Chosen by the same tests in the same order as the key: if the two came apart, a translated
      // text and the English one would tell different things.
      const char* english =
          setup.fromVersion == setup.toVersion
              ? "The archive of service {service} is up to date (schema {version}), held by {owner}; "
                "{writer} may add rows and read them."
          : setup.fromVersion == 0
              ? "The archive of service {service} is made (schema {version}), held by {owner}; {writer} may "
                "add rows and read them."
              : "The archive of service {service} is brought from schema {from} to {version}, held by "
                "{owner}; {writer} may add rows and read them.";
      std::string text = replaced(moreText(key, english), "service", service);
      text = replaced(text, "version", std::to_string(setup.toVersion));
      text = replaced(text, "from", std::to_string(setup.fromVersion));
      text = replaced(text, "owner", setup.owner);
      out << replaced(text, "writer", o.writer) << "\n";
      return ArchiveExit::ok;
    }
    // An unreached server counts as an archive that cannot be opened here, not as the unreached
    // status of sync and verify: init has no local archive to go on with.
    case ServerArchiveSetup::Result::unreached:
      err << "velmo-archive: "
          << replaced(moreText("ArchiveCannotOpen", "the archive cannot be opened: {error}"), "error",
                      setup.error)
          << "\n";
      return ArchiveExit::cannotOpen;
    case ServerArchiveSetup::Result::refused: break;
  }
  err << "velmo-archive: "
      << replaced(moreText("ArchiveInitRefused", "the archive cannot be set up: {error}"), "error",
                  setup.error)
      << "\n";
  return ArchiveExit::setupRefused;
}

}  // namespace

// Fills `options` or puts one message in `error`; the options are fit for use just when `error` is
// empty. The checks go from general to particular: the option syntax, the command and its number,
// whether each option fits the command, the values, and last what the command cannot do without.
// The messages written here are plain English and do not go through moreText.
ParsedArchiveOptions parseArchiveOptions(const std::vector<std::string>& args) {
  ParsedArchiveOptions result;
  ArchiveOptions& o = result.options;
  std::string& error = result.error;
  using Command = ArchiveOptions::Command;
  // Both tables go in at once, so an option of another command is still accepted here; the check
  // against kOptionCommands refuses it.
  const CommandLine line = parseCommandEntries({kOptionHelp, kCommandOptions}, args);
  o.help = line.isSet("help");
  if (!line.error.empty() || o.help) {
    error = line.error;
    return result;
  }
  if (!line.positional.empty()) {
    const std::string& word = line.positional[0];
    for (const auto& [name, command] : kCommandWords)
      if (word == name) o.command = command;
    if (o.command == Command::none) error = "unknown command " + word + " (see --help)";
  }
  // export and sign take one word after the command, the download number; a further word, or one
  // after another command, is refused. The loop stops at the first error.
  for (std::size_t i = 1; i < line.positional.size() && error.empty(); ++i) {
    const std::string& word = line.positional[i];
    if ((o.command == Command::exportDownload || o.command == Command::sign) && i == 1) {
      const char* end = word.data() + word.size();
      // from_chars must use up the whole word: "12x" stops before the end, "+5" does not start,
      // and a number too large for the type gives an error code. "-3" and "0" do parse and are
      // refused by the last test.
      const auto [ptr, ec] = std::from_chars(word.data(), end, o.number);
      if (ec != std::errc() || ptr != end || o.number <= 0) {
        // "12x" has stored 12 by now; 0 is the value for no number.
        o.number = 0;
        error = std::string(o.command == Command::sign ? "sign" : "export") +
                " takes a download number (see list): " + word;
      }
    } else {
      error = "unexpected " + word + " (see --help)";
    }
  }
  if (!error.empty()) return result;
  // An option missing from kOptionCommands passes this check with each command, as --archive does,
  // so a new option of one command needs an entry there.
  for (const auto& [name, command] : kOptionCommands)
    if (line.isSet(name) && o.command != command) {
      error = std::string("--") + name + " does not belong to this command (see --help)";
      return result;
    }
  // Copies the option's value and tells whether it was given. An option left out keeps the default
  // in `target`, so a call can serve as the first half of a condition.
  auto value = [&line](const char* name, std::string& target) {
    if (std::optional<std::string> v = line.value(name)) target = *v;
    return line.isSet(name);
  };
  // A count of 1 or more, when the option is given.
  auto count = [&value](const char* name, auto& target) {
    std::string text;
    if (!value(name, text)) return true;
    long long n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end || n < 1) return false;
    using Target = std::remove_reference_t<decltype(target)>;
    // A number past the target's range is cut to its maximum: 5000000000 for a 32-bit int becomes
    // 2147483647. A number past long long was already refused above.
    target = static_cast<Target>(std::min<long long>(n, std::numeric_limits<Target>::max()));
    return true;
  };
  o.latest = line.isSet("latest");
  o.checkpoint = line.isSet("checkpoint");
  o.sinceCheckpoint = line.isSet("since-checkpoint");
  o.records = line.isSet("records");
  if (o.checkpoint && o.sinceCheckpoint) {
    error = "--checkpoint and --since-checkpoint do not go together: a checkpoint follows a whole verify";
    return result;
  }

  o.csv = line.isSet("csv");
  o.report = line.isSet("report");
  value("logger", o.loggerId);
  value("comment", o.comment);
  // A single chain, in which each condition also stores its option. A good value makes its
  // condition false and the chain goes on to the next option; a bad one sets the error and leaves
  // the options after it unread. A check split off as a separate `if` could overwrite an earlier
  // error.
  if (value("archive", o.archivePath) && o.archivePath.empty())
    error = "--archive takes a file name";
  else if (value("since", o.since) &&
           !QDateTime::fromString(QString::fromStdString(o.since), Qt::ISODate).isValid())
    error = "--since takes a date such as 2026-03-01: " + o.since;
  else if (value("out", o.outPath) && o.outPath.empty())
    error = "--out takes a file name";
  else if (value("meaning", o.meaning) && o.meaning != "reviewed" && o.meaning != "approved")
    error = "--meaning takes reviewed or approved";
  else if (value("writer", o.writer) && o.writer.empty())
    error = "--writer takes a role name";
  else if (value("service", o.service) && o.service.empty())
    error = "--service takes a service name";
  else if (value("witness", o.witness) &&
           (o.witness.size() != 64 || o.witness.find_first_not_of("0123456789abcdef") != std::string::npos))
    error = "--witness takes a chain head's hash, 64 hex digits as a report or export gives it";
  else if (!count("limit", o.limit))
    error = "--limit takes how many downloads to list, a number of 1 or more: " + *line.value("limit");
  else if (!count("before", o.before))
    error = "--before takes a download number (see list): " + *line.value("before");
  else if (std::string fd; value("password-fd", fd)) {
    // 0 is allowed, a negative number is not: signDownload takes a negative descriptor as none
    // given and would ask on the terminal.
    const char* end = fd.data() + fd.size();
    const auto [ptr, ec] = std::from_chars(fd.data(), end, o.passwordFd);
    if (ec != std::errc() || ptr != end || o.passwordFd < 0)
      error = "--password-fd takes a descriptor number";
  }
  if (error.empty() && !o.witness.empty() && (o.checkpoint || o.sinceCheckpoint || o.records))
    error = "--witness checks one chain head only, without --checkpoint, --since-checkpoint or --records";
  if (!error.empty() || o.help) return result;
  if (o.command == Command::none)
    error = "a command is required: list, export, verify, sync, sign, init or keys (see --help)";
  // The number is 0 when no word followed the command, as a bad word was refused earlier.
  if (o.command == Command::sign) {
    if (o.number == 0)
      error = "sign takes a download number (see list)";
    else if (o.meaning.empty())
      error = "sign needs --meaning reviewed or --meaning approved";
  }
  // --archive passes the general check, as it is tied to no command, and so has to be refused
  // here.
  if (o.command == Command::init) {
    if (o.writer.empty())
      error = "init needs --writer ROLE, the PCs' role";
    else if (!o.archivePath.empty())
      error = "init sets up a server's archive; a SQLite archive is brought up to date when it is opened";
  }
  // Neither --csv nor --report is fine and means the data file; the two together would leave the
  // kind open.
  if (o.command == Command::exportDownload) {
    if (o.number == 0)
      error = "export takes a download number (see list)";
    else if (o.outPath.empty())
      error = "export needs --out FILE";
    else if (o.csv && o.report)
      error = "--csv and --report exclude each other";
  }
  return result;
}

// The settings are read before the language file is looked for, and the texts are reset last.
// runArchiveCommand calls this itself, archiveHelpText does not: a caller that wants the help in
// the user's language has to call it first.
void loadArchiveLanguage() {
  localInit();
  readLocalSettings();
  findLanguageFile();
  resetMoreTexts();
}

std::string archiveHelpText() {
  // kCommandColumn + 6 matches the six spaces written before each command's text, so its later
  // lines stand under the first. The other two columns are handed to commandEntriesHelp for the
  // options and the exit statuses.
  constexpr std::size_t kCommandColumn = 0;
  constexpr std::size_t kOptionColumn = 20;
  constexpr std::size_t kExitColumn = 5;
  std::string help = helpText("ArchiveHelpUsage", "Usage: velmo-archive COMMAND [options]") + "\n\n";
  help += helpText("ArchiveHelpAbout",
                   "The archive of every download: append-only, each row chained to the one before\n"
                   "by SHA-256, in a SQLite file of the user's or on the site's PostgreSQL server\n"
                   "([Archive] of local.ini). No window is needed.") +
          "\n\n";
  help += helpText("ArchiveHelpCommands", "Commands:") + "\n";
  // The heads are printed as they stand, since they are what the user types; the descriptions are
  // looked up by key.
  for (const CommandEntry& e : kCommandHelp)
    help += "  " + std::string(e.head) + "\n      " + helpText(e.key, e.english, kCommandColumn + 6) + "\n";
  help += "\n" + helpText("ArchiveHelpOptions", "Options:") + "\n";
  help += commandEntriesHelp(kOptionHelp, kOptionColumn);
  help += "\n" + helpText("ArchiveHelpExitStatus", "Exit status:") + "\n";
  help += commandEntriesHelp(kExitHelp, kExitColumn);
  help += helpText("ArchiveHelpFailures", "Each failure prints one line to standard error.") + "\n";
  return help;
}

// Expects options that parsed without an error; otherwise an export could run with number 0 or no
// path. `opened` lives here until the command returns, which keeps the db pointer handed down
// valid.
ArchiveExit runArchiveCommand(const ArchiveOptions& o, std::ostream& out, std::ostream& err) {
  // Comes first, because opening the archive can already print texts.
  loadArchiveLanguage();
  // Setting up is the owner's, on the server only: nothing local is opened for it.
  if (o.command == ArchiveOptions::Command::init) return initServer(o, out, err);
  ArchiveExit failure = ArchiveExit::cannotOpen;
  std::optional<OpenedArchive> opened = openArchive(o, err, failure);
  // openArchive has printed the reason; a message here would say it twice.
  if (!opened) return failure;
  // verify, sync and sign get the whole OpenedArchive, since they act differently when a
  // configured archive was opened; the others read one db.
  switch (o.command) {
    case ArchiveOptions::Command::list: return list(o, *opened->db, out, err);
    case ArchiveOptions::Command::exportDownload: return exportDownload(o, *opened->db, out, err);
    case ArchiveOptions::Command::verify: return verify(*opened, o, out, err);
    case ArchiveOptions::Command::sync: return sync(*opened, out, err);
    case ArchiveOptions::Command::keys: return listKeys(*opened->db, out, err);
    case ArchiveOptions::Command::sign: return signDownload(o, *opened, out, err);
    // init returned above, and the parser refuses a line without a command; should either get
    // here, it ends as wrong usage.
    case ArchiveOptions::Command::init:
    case ArchiveOptions::Command::none: break;
  }
  return ArchiveExit::usage;
}
