// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive.h"

#include <QString>
#include <QSysInfo>
#include <array>
#include <set>
#include <utility>

#include "archive/archive_schema.h"
#include "archive/stored_limits.h"
#include "archive/witness.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/clock/clock.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"

#ifndef VELMO_VERSION
// Used when the build defines no version; newArchivedDownload stamps this text on the downloads it
// makes.
#define VELMO_VERSION "unknown"
#endif

namespace {

// Both directions of the name search this one table, so a name made from a value reads back as
// that value. A new outcome needs a row here, or archiveOutcomeName calls it "complete".
constexpr std::array<std::pair<ArchiveOutcome, const char*>, 3> kOutcomes = {{
    {ArchiveOutcome::complete, "complete"},
    {ArchiveOutcome::stopped, "stopped"},
    {ArchiveOutcome::endedEarly, "ended early"},
}};

// The count must match the rows: one row too many does not compile, while one too few leaves a
// null name, which archiveEventKindOf would then compare with a string. Changing a text makes
// names produced with the old one come back as nullopt.
constexpr std::array<std::pair<ArchiveEventKind, const char*>, 12> kEventKinds = {{
    {ArchiveEventKind::settingsSent, "settings sent"},
    {ArchiveEventKind::clockSet, "clock set"},
    {ArchiveEventKind::identifierWritten, "identifier written"},
    {ArchiveEventKind::calibrationWritten, "calibration written"},
    {ArchiveEventKind::fileSaved, "file saved"},
    {ArchiveEventKind::fileLoaded, "file loaded"},
    {ArchiveEventKind::reportWritten, "report written"},
    {ArchiveEventKind::signedReviewed, "signed reviewed"},
    {ArchiveEventKind::signedApproved, "signed approved"},
    {ArchiveEventKind::signOffRefused, "sign-off refused"},
    {ArchiveEventKind::limitsChanged, "limits changed"},
    {ArchiveEventKind::archiveVerified, "archive verified"},
}};

constexpr const char* kArchiveFile = "archive.sqlite";
constexpr const char* kSection = "Archive";

std::string hostName() { return QSysInfo::machineHostName().toStdString(); }

// Ties the handle to a scope, so that each return of readArchiveSettings disposes of it. Do not
// copy it: both copies would dispose of the same handle.
struct IniHandle {
  IniText h = Ini_New(0);
  ~IniHandle() { Ini_Dispose(h); }
};

}  // namespace

const char* archiveOutcomeName(ArchiveOutcome outcome) {
  for (const auto& [o, name] : kOutcomes)
    if (o == outcome) return name;
  return "complete";
}

// The match is exact, case included. An unknown name gives nullopt instead of a default, so the
// caller decides what it means.
std::optional<ArchiveOutcome> archiveOutcomeOf(const std::string& name) {
  for (const auto& [o, n] : kOutcomes)
    if (name == n) return o;
  return std::nullopt;
}

// Wording for people, which the language file may replace. Use archiveOutcomeName where the text
// must be read back, since archiveOutcomeOf does not know translated words.
std::string archiveOutcomeText(ArchiveOutcome outcome) {
  switch (outcome) {
    case ArchiveOutcome::complete: return moreText("ArchiveOutcomeComplete", "complete");
    case ArchiveOutcome::stopped: return moreText("ArchiveOutcomeStopped", "stopped");
    case ArchiveOutcome::endedEarly: return moreText("ArchiveOutcomeEndedEarly", "ended early");
  }
  return {};
}

const char* archiveEventKindName(ArchiveEventKind kind) {
  for (const auto& [k, name] : kEventKinds)
    if (k == kind) return name;
  return "file saved";
}

std::optional<ArchiveEventKind> archiveEventKindOf(const std::string& name) {
  for (const auto& [k, n] : kEventKinds)
    if (name == n) return k;
  return std::nullopt;
}

ArchivedDownload newArchivedDownload(RecordSet records, const std::string& modelCode,
                                     const std::string& firmware, std::uint32_t firstClock,
                                     int recordsAnnounced, ArchiveOutcome outcome) {
  ArchivedDownload d;
  d.loggerId = records.id;
  d.modelCode = modelCode;
  d.firmware = firmware;
  // One instant gives both the UTC text and the offset, so the two cannot disagree when the clock
  // changes between calls.
  const UtcInstant now = NowInstant();
  d.downloadedUtc = UtcText(now);
  d.utcOffsetSeconds = now.utcOffsetSeconds;
  d.osUser = GetCurrentUserName();
  d.host = hostName();
  d.programVersion = VELMO_VERSION;
  d.firstClock = firstClock;
  d.recordsAnnounced = recordsAnnounced;
  d.outcome = outcome;
  // The limits are looked up by the logger's id, so this comes after loggerId is set, and the
  // download carries the profile as it is at this moment.
  d.limits = storedLimitsText(loadLimitProfile(d.loggerId));
  // Moved last, because the id is read from the records above.
  d.records = std::move(records);
  return d;
}

// Time, user and host are taken at the call, so build the event when the thing happens, not when
// it is about to be stored. Storing is left to the caller.
ArchiveEvent newArchiveEvent(ArchiveEventKind kind, const std::string& loggerId, const std::string& payload,
                             const std::string& digest) {
  ArchiveEvent e;
  e.kind = kind;
  e.loggerId = loggerId;
  e.osUser = GetCurrentUserName();
  e.host = hostName();
  e.eventUtc = archiveUtcNow();
  e.payload = payload;
  e.digest = digest;
  return e;
}

// ---- text as stored -----------------------------------------------------------------------

namespace {

// The length of the UTF-8 character at `at`; 0 when the byte there starts none.
std::size_t utf8Length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  // These bounds apply to the second byte alone; later bytes may be anything from 80 to BF. For E2
  // 82 AC the length is 3, 82 lies within 80 to BF and so does AC, so the result is 3.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only begin an overlong form of an ASCII character.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    // E0 followed by a byte below A0 would be an overlong form of a two-byte character.
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    // F4 followed by a byte above 8F would lie beyond U+10FFFF, the last code point.
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Tested before any following byte is read; a character cut off by the end of the text counts as
  // invalid.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

bool validUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8Length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Valid UTF-8 as it is, every other byte as "\xNN"; with `backslashes`, "\" as "\\".
std::string escaped(const std::string& bytes, bool backslashes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8Length(bytes, at);
    // One byte is escaped and the scan resumes at the next, so a broken sequence does not swallow
    // good text after it: the bytes E2 41 become "\xE2" followed by "A".
    if (length == 0) {
      // Unsigned, because a negative char would shift to a negative index into kHex.
      const auto b = static_cast<unsigned char>(bytes[at]);
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 0xF];
      ++at;
      continue;
    }
    if (backslashes && bytes[at] == '\\') text += '\\';
    text.append(bytes, at, length);
    at += length;
  }
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Text that needs no escaping is stored unchanged; the rest is escaped so that
// archiveBytesOfStored restores the exact bytes. A backslash forces escaping even in valid UTF-8:
// the four characters \x41 stored as they are would read back as "A".
std::string archiveStoredText(const std::string& bytes) {
  if (bytes.find('\\') == std::string::npos && validUtf8(bytes)) return bytes;
  return escaped(bytes, true);
}

std::string archiveBytesOfStored(const std::string& stored) {
  if (stored.find('\\') == std::string::npos) return stored;
  std::string bytes;
  bytes.reserve(stored.size());
  for (std::size_t at = 0; at < stored.size(); ++at) {
    // The doubled backslash is tested first and both characters are consumed, so in \\x41 the
    // second one cannot start a hex escape; the result is the literal text \x41.
    if (stored[at] == '\\' && at + 1 < stored.size() && stored[at + 1] == '\\') {
      bytes += '\\';
      ++at;
    } else if (stored[at] == '\\' && at + 3 < stored.size() && stored[at + 1] == 'x' &&
               hexDigit(stored[at + 2]) >= 0 && hexDigit(stored[at + 3]) >= 0) {
      // For "\xE2" this is 14 * 16 + 2 = 226. Skipping three here and one in the loop header
      // passes the whole escape.
      bytes += static_cast<char>(hexDigit(stored[at + 2]) * 16 + hexDigit(stored[at + 3]));
      at += 3;
    } else {
      // A lone backslash or an incomplete escape is kept literally, so decoding has no failure
      // case.
      bytes += stored[at];
    }
  }
  return bytes;
}

// For display: backslashes stay single, so the result cannot be turned back into bytes reliably
// and must not be stored in place of archiveStoredText.
std::string archiveShownText(const std::string& bytes) {
  return validUtf8(bytes) ? bytes : escaped(bytes, false);
}

// ---- the settings ------------------------------------------------------------------------

ArchiveSettings readArchiveSettings() {
  ArchiveSettings settings;
  // Set before the INI file is read, so that the early return for an unreadable file still gives a
  // path to open.
  settings.sqlitePath = MakePathname(GetUserDataDir(), kArchiveFile);
  IniHandle ini;
  if (ini.h == nullptr || Ini_ReadFromFile(ini.h, UserFileReadPath(kLocalIniName)) != 0) return settings;
  const char* text = nullptr;
  if (Ini_GetPointerToRawString(ini.h, kSection, "Database", &text) == 1) {
    // An empty entry keeps the default database. Any other unknown name is kept as an error text,
    // on which Archive::open refuses, rather than records going to a database the user did not
    // choose.
    if (equalsNoCase(text, "postgresql"))
      settings.database = ArchiveSettings::Database::postgresql;
    else if (!equalsNoCase(text, "sqlite") && text[0] != '\0')
      settings.invalid = "[Archive] Database = " + std::string(text) + " of " + kLocalIniName +
                         " is neither sqlite nor postgresql";
  }
  if (Ini_GetPointerToRawString(ini.h, kSection, "Service", &text) == 1 && text[0] != '\0')
    settings.service = text;
  return settings;
}

// ---- the configured archive --------------------------------------------------------------

std::unique_ptr<Archive> Archive::open(const ArchiveSettings& settings, std::string& error, Reach reach) {
  if (!settings.invalid.empty()) {
    error = settings.invalid;
    return nullptr;
  }
  std::unique_ptr<Archive> archive(new Archive(settings));
  // The local file is opened even when a server is configured, because store writes there first;
  // without it there is no archive at all.
  archive->local_ = ArchiveDb::openSqlite(settings.sqlitePath, error);
  if (!archive->local_) return nullptr;
  if (archive->usesServer() && reach == Reach::now) {
    // What an earlier run could not send goes now; a server that cannot be reached waits.
    std::string unreached;
    // Trouble with the server does not fail the opening: the reason stays in the archive's own
    // state, not in the caller's error, and unsent rows wait for a later sync.
    if (archive->reachServer(unreached)) archive->sentWhenOpened_ = archive->sync().sent;
  }
  return archive;
}

// Remembers why the server could not be used. A local failure says nothing about the connection
// and keeps it; any other kind drops it, so the next reachServer connects afresh.
void Archive::failed(Failure failure, const std::string& error) {
  serverFailure_ = failure;
  serverError_ = error.empty() ? std::string("the server closed the connection") : error;
  if (failure != Failure::local) server_.reset();
}

// Afterwards server_ is set exactly when the result is true. With no server configured it returns
// false and leaves error untouched.
bool Archive::reachServer(std::string& error) {
  if (!usesServer()) return false;
  if (server_) {
    std::string ignored;
    // A connection the server closed meanwhile (a restart) answers nothing: connect again.
    if (server_->schemaVersion(ignored) > 0) return true;
    server_.reset();
  }
  bool connected = false;
  // With service "lab" and role "clerk" the options read "service=lab;user=clerk"; without a role
  // the second part is left out.
  server_ = ArchiveDb::openPostgresql(
      "service=" + settings_.service + (settings_.role.empty() ? "" : ";user=" + settings_.role),
      settings_.databaseName, error, &connected);
  if (server_) {
    // Clears an earlier failure, which checkSent would otherwise report if the connection went
    // away later.
    serverError_.clear();
    serverFailure_ = Failure::none;
    return true;
  }
  // libpq's own words for a service its service file lacks.
  const bool unknown = error.find("definition of service") != std::string::npos ||
                       error.find("service file") != std::string::npos;
  // A connection the server itself turned down (a role, a password, pg_hba.conf) is a refusal
  // too: libpq gives the server's message after "FATAL:".
  const bool refused = connected || error.find("FATAL:") != std::string::npos;
  // Refusal is tested first, so a server that answered is not reported as an unknown service;
  // whatever fits neither counts as unreached.
  failed(refused ? Failure::refused : unknown ? Failure::unknownService : Failure::unreached, error);
  // Copied back because failed puts in a text of its own when the error was empty.
  error = serverError_;
  return false;
}

// One path for downloads and events: put is the ArchiveDb method that stores this kind of row, and
// its bool marks the row as waiting for the server.
template <class Row>
Archive::Stored Archive::store(Row& row, bool (ArchiveDb::*put)(Row&, bool, std::string&), Send send) {
  Stored stored;
  if (!usesServer()) {
    stored.ok = (local_.get()->*put)(row, false, stored.error);
    return stored;
  }
  // Kept here first, marked to send, under the uuid it keeps on the server: a run killed while
  // it waits on the server leaves the row here, and a row the server took already is not sent
  // twice.
  if (!(local_.get()->*put)(row, true, stored.error)) return stored;
  if (send == Send::later) {
    stored.ok = true;
    stored.where = Where::localUnsent;
    return stored;
  }
  // The parameter named send hides the method, hence this->.
  return this->send();
}

Archive::Stored Archive::send() {
  Stored stored;
  // True from the start, because the rows are already kept locally: server trouble shows in where,
  // error and refused, not as a failed store.
  stored.ok = true;
  // In the order stored, so that the server's chain keeps the order of the rows: the rows
  // stored last are sent when nothing is left.
  const Synced synced = sync();
  // All waiting rows must have gone, not just some. If three wait and the second is refused, left
  // goes from 3 to 2 and the result is localUnsent.
  if (synced.reached && synced.left == 0) {
    stored.where = Where::server;
  } else {
    stored.where = Where::localUnsent;
    stored.error = synced.error;
    stored.refused = synced.refused();
  }
  return stored;
}

Archive::Stored Archive::storeDownload(ArchivedDownload& download, Send send) {
  return store(download, &ArchiveDb::storeDownload, send);
}

Archive::Stored Archive::storeEvent(ArchiveEvent& event, Send send) {
  return store(event, &ArchiveDb::storeEvent, send);
}

Archive::Synced Archive::sync() {
  Synced synced;
  if (!usesServer()) {
    synced.reached = true;
    return synced;
  }
  std::vector<ArchiveDb::Unsent> waiting = local_->unsent(synced.error);
  // The error text is what tells a failed read from an empty list, which simply means nothing
  // waits.
  if (!synced.error.empty()) {
    synced.failure = Failure::local;
    return synced;
  }
  // Counted before connecting, so that an unreachable server still reports how many rows wait.
  synced.left = static_cast<int>(waiting.size());
  if (!reachServer(synced.error)) {
    synced.failure = serverFailure_;
    return synced;
  }
  synced.reached = true;
  // A statement the server failed on: the connection broke, or the server refused it.
  auto serverFailed = [&](const std::string& error) {
    std::string ignored;
    // The probe separates a refused statement from a broken connection, and must run before
    // failed, which drops server_. After a refusal reached stays true.
    const bool answers = server_->schemaVersion(ignored) > 0;
    failed(answers ? Failure::refused : Failure::unreached, error);
    synced.failure = serverFailure_;
    synced.error = serverError_;
    if (!answers) synced.reached = false;
    return synced;
  };
  // The first failure ends the loop instead of skipping the row, so later rows cannot overtake it
  // in the server's chain.
  for (const ArchiveDb::Unsent& row : waiting) {
    std::string error;
    const bool there = server_->holds(row.uuid, error);
    if (!error.empty()) return serverFailed(error);
    if (!there) {
      bool sent = false;
      bool read = false;
      if (row.download) {
        std::optional<ArchivedDownload> d = local_->loadByUuid(row.uuid, error);
        read = d.has_value();
        sent = d && server_->storeDownload(*d, false, error);
      } else {
        std::optional<ArchiveEvent> e = local_->eventByUuid(row.uuid, error);
        read = e.has_value();
        sent = e && server_->storeEvent(*e, false, error);
      }
      // Tested before sent, which is false in this case too: otherwise an unreadable local row
      // would be blamed on the server and its connection dropped.
      if (!read) {
        synced.failure = Failure::local;
        synced.error = "the local archive's row " + row.uuid + " cannot be read" +
                       (error.empty() ? std::string() : ": " + error);
        return synced;
      }
      if (!sent) return serverFailed(error);
      // A row the server reports as already held is still marked below, but not counted as sent by
      // this call.
      if (!server_->heldAlready()) ++synced.sent;
    }
    // This PC's witness of the server's chain: the number and hash the row has there.
    std::string unnoted;
    // Done for rows found there as well as for new ones. The result does not hold up the marking,
    // and the error text is not passed on.
    noteServerHead(*local_, *server_, row.uuid, unnoted);
    // Marked after the server took it: a row sent but not marked is found there next time.
    if (!local_->markSent(row.uuid, error) && !markedMeanwhile(*local_, row.uuid)) {
      synced.failure = Failure::local;
      synced.error = "the local archive cannot mark a row sent: " + error;
      return synced;
    }
    // Lowered after the marking, so zero means that each row listed at the start is on the server
    // and marked here.
    --synced.left;
  }
  return synced;
}

bool Archive::markedMeanwhile(ArchiveDb& local, const std::string& uuid) {
  // Another program of this PC sent and marked the row at the same time.
  std::string error;
  // A uuid that is not listed, as when the list cannot be read, gives false, and sync then reports
  // the failed marking.
  for (const ArchiveDb::Kept& row : local.kept(error))
    if (row.uuid == uuid) return row.sent;
  return false;
}

// Compares one way, local rows against the server; rows the server holds from elsewhere are not
// reported. With five rows kept, three of them held and one of the other two unsent, checked is 5,
// waiting 1 and lacking has one entry.
Archive::SentCheck Archive::checkSent(std::string& error) {
  SentCheck check;
  // Does not connect by itself: an earlier open or sync must have reached the server.
  if (!server_) {
    error = serverError_.empty() ? std::string("the server is not connected") : serverError_;
    return check;
  }
  const std::vector<ArchiveDb::Kept> kept = local_->kept(error);
  if (!error.empty()) return check;
  const std::vector<std::string> held = server_->uuids(error);
  if (!error.empty()) return check;
  const std::set<std::string> there(held.begin(), held.end());
  for (const ArchiveDb::Kept& row : kept) {
    ++check.checked;
    if (there.count(row.uuid) != 0) continue;
    // A row not yet sent is expected to be absent, so it counts as waiting and not as a loss.
    if (!row.sent) {
      ++check.waiting;
      continue;
    }
    check.lacking.push_back(std::string(row.download ? "download " : "event ") + std::to_string(row.number) +
                            " of the local archive is marked sent, but the server does not hold it (" +
                            row.uuid + ")");
  }
  return check;
}
