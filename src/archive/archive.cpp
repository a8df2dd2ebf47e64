// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive.h"

#include <QString>
#include <QSysInfo>
#include <array>
#include <utility>

#include "archive/archive_schema.h"
#include "archive/stored_limits.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/clock/clock.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"

#ifndef VELMO_VERSION
#define VELMO_VERSION "unknown"
#endif

namespace {

constexpr std::array<std::pair<ArchiveOutcome, const char*>, 3> kOutcomes = {{
    {ArchiveOutcome::complete, "complete"},
    {ArchiveOutcome::stopped, "stopped"},
    {ArchiveOutcome::endedEarly, "ended early"},
}};

constexpr std::array<std::pair<ArchiveEventKind, const char*>, 11> kEventKinds = {{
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
}};

constexpr const char* kArchiveFile = "archive.sqlite";
constexpr const char* kSection = "Archive";

std::string hostName() { return QSysInfo::machineHostName().toStdString(); }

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

std::optional<ArchiveOutcome> archiveOutcomeOf(const std::string& name) {
  for (const auto& [o, n] : kOutcomes)
    if (name == n) return o;
  return std::nullopt;
}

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
  const UtcInstant now = NowInstant();
  d.downloadedUtc = UtcText(now);
  d.utcOffsetSeconds = now.utcOffsetSeconds;
  d.osUser = GetCurrentUserName();
  d.host = hostName();
  d.programVersion = VELMO_VERSION;
  d.firstClock = firstClock;
  d.recordsAnnounced = recordsAnnounced;
  d.outcome = outcome;
  d.limits = storedLimitsText(loadLimitProfile(d.loggerId));
  d.records = std::move(records);
  return d;
}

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

ArchiveSettings readArchiveSettings() {
  ArchiveSettings settings;
  settings.sqlitePath = MakePathname(GetUserDataDir(), kArchiveFile);
  IniHandle ini;
  if (ini.h == nullptr || Ini_ReadFromFile(ini.h, UserFileReadPath(kLocalIniName)) != 0) return settings;
  const char* text = nullptr;
  if (Ini_GetPointerToRawString(ini.h, kSection, "Database", &text) == 1 && equalsNoCase(text, "postgresql"))
    settings.database = ArchiveSettings::Database::postgresql;
  if (Ini_GetPointerToRawString(ini.h, kSection, "Service", &text) == 1 && text[0] != '\0')
    settings.service = text;
  return settings;
}

// ---- the configured archive --------------------------------------------------------------

std::unique_ptr<Archive> Archive::open(const ArchiveSettings& settings, std::string& error) {
  std::unique_ptr<Archive> archive(new Archive(settings));
  archive->local_ = ArchiveDb::openSqlite(settings.sqlitePath, error);
  if (!archive->local_) return nullptr;
  if (archive->usesServer()) {
    // What an earlier run could not send goes now; a server that cannot be reached waits.
    std::string unreached;
    if (archive->reachServer(unreached)) archive->sync();
  }
  return archive;
}

bool Archive::reachServer(std::string& error) {
  if (!usesServer()) return false;
  if (server_) {
    std::string ignored;
    // A connection the server closed meanwhile (a restart) answers nothing: connect again.
    if (server_->schemaVersion(ignored) > 0) return true;
    server_.reset();
  }
  server_ = ArchiveDb::openPostgresql("service=" + settings_.service, settings_.databaseName, error);
  serverError_ = server_ ? std::string() : error;
  return server_ != nullptr;
}

template <class Row>
Archive::Stored Archive::store(Row& row, bool (ArchiveDb::*put)(Row&, bool, std::string&)) {
  Stored stored;
  if (!usesServer()) {
    stored.ok = (local_.get()->*put)(row, false, stored.error);
    return stored;
  }
  // Sent after what is waiting, so that the server's chain keeps the order of the rows.
  if (reachServer(stored.error)) {
    const Synced synced = sync();
    if (synced.left == 0 && server_) {
      if ((server_.get()->*put)(row, false, stored.error)) {
        stored.ok = true;
        stored.where = Where::server;
        return stored;
      }
      server_.reset();
    } else {
      stored.error = synced.error;
    }
  }
  // Kept here and sent later under the same uuid: a store the server took after all is not
  // sent twice.
  std::string error;
  stored.ok = (local_.get()->*put)(row, true, error);
  stored.where = Where::localUnsent;
  if (!stored.ok) stored.error = error;
  return stored;
}

Archive::Stored Archive::storeDownload(ArchivedDownload& download) {
  return store(download, &ArchiveDb::storeDownload);
}

Archive::Stored Archive::storeEvent(ArchiveEvent& event) { return store(event, &ArchiveDb::storeEvent); }

Archive::Synced Archive::sync() {
  Synced synced;
  if (!usesServer()) {
    synced.reached = true;
    return synced;
  }
  std::vector<ArchiveDb::Unsent> waiting = local_->unsent(synced.error);
  if (!synced.error.empty()) return synced;
  synced.left = static_cast<int>(waiting.size());
  if (!reachServer(synced.error)) return synced;
  synced.reached = true;
  for (const ArchiveDb::Unsent& row : waiting) {
    std::string error;
    const bool there = server_->holds(row.uuid, error);
    if (!error.empty()) {
      synced.error = error;
      server_.reset();
      return synced;
    }
    if (!there) {
      bool sent = false;
      if (row.download) {
        std::optional<ArchivedDownload> d = local_->loadByUuid(row.uuid, error);
        sent = d && server_->storeDownload(*d, false, error);
      } else {
        std::optional<ArchiveEvent> e = local_->eventByUuid(row.uuid, error);
        sent = e && server_->storeEvent(*e, false, error);
      }
      if (!sent) {
        synced.error = error.empty() ? "row " + row.uuid + " cannot be read" : error;
        server_.reset();
        return synced;
      }
      ++synced.sent;
    }
    // Marked after the server took it: a row sent but not marked is found there next time.
    if (!local_->markSent(row.uuid, error)) {
      synced.error = error;
      return synced;
    }
    --synced.left;
  }
  return synced;
}
