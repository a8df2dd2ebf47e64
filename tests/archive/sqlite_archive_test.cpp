// SPDX-License-Identifier: GPL-3.0-or-later
// The archive on SQLite: downloads stored whole and read back, the chain and what breaks it,
// the triggers, hostile text, the schema's migration and a store that fails half-way.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>
#include <fstream>

#include "archive/archive_fixture.h"
#include "archive/child_process.h"
#include "archive/listing_checks.h"
#include "archive/row_signatures.h"
#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "trip/excursions.h"

namespace {

// Runs the SQLite archive against a real file in a folder of its own for each test. SetUp opens
// the file through ArchiveDb, the store helpers append downloads and events, and verify walks what
// was appended. Downloads and events share one run of numbers from 1, so a test's order of stores
// decides the rows it later names. Tests that change the file behind the archive's back do it
// through RawSqlite on the same path.
class SqliteArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db = ArchiveDb::openSqlite(path, error);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use db
    // without checking it for null.
    ASSERT_TRUE(db) << error;
  }
  // Stores and expects it stored.
  long long store(ArchivedDownload d) {
    // The download is taken by value: what the store fills in, such as its number, lands in this
    // copy and only the number goes back to the caller. Tests that need the other filled-in fields
    // call storeDownload themselves. The false keeps the row out of the queue of unsent rows.
    std::string error;
    EXPECT_TRUE(db->storeDownload(d, false, error)) << error;
    return d.number;
  }
  long long store(ArchiveEvent e) {
    std::string error;
    EXPECT_TRUE(db->storeEvent(e, false, error)) << error;
    return e.number;
  }
  ArchiveCheck verify() {
    std::string error;
    ArchiveCheck check = db->verify(error);
    // A chain that does not match is an answer, given in the ArchiveCheck. The error text is for a
    // walk that could not be made, so it must stay empty even in tests that expect broken rows.
    EXPECT_EQ(error, "");
    return check;
  }

  // The order of these three matters: path is built from folder, and members are destroyed in
  // reverse, so db closes the file before its folder goes.
  TempFolder folder;
  std::string path = folder.file("data/archive.sqlite");
  std::unique_ptr<ArchiveDb> db;
};

// Every time the archive records comes from the program's one clock, the time of the PC it ran
// on, never from the system's clock behind its back.
TEST_F(SqliteArchiveTest, TimesAreThoseOfTheProgramsClock) {
  // A winter, a summer and a midnight time. In a zone with daylight saving the first two have
  // different offsets from UTC, so an offset taken from today's date would fail one of them.
  const struct {
    LocalTime local;
  } cases[] = {{{2026, 12, 14, 9, 5, 3}}, {{2041, 7, 1, 23, 30, 0}}, {{2000, 1, 1, 0, 0, 0}}};
  for (const auto& c : cases) {
    // The clock has to be in place before the samples are made: the time is stamped when a
    // download or event is created, not when it is stored.
    SetClockProvider(std::make_shared<FixedClock>(c.local));
    // The expected text is worked out by Qt from the same local time, so the test holds in
    // whatever zone the PC is set to.
    const QDateTime local(QDate(c.local.year, c.local.month, c.local.day),
                          QTime(c.local.hour, c.local.minute, c.local.second), Qt::LocalTime);
    const std::string utc = local.toUTC().toString("yyyy-MM-ddTHH:mm:ssZ").toStdString();
    SCOPED_TRACE(utc);
    ArchivedDownload d = sampleDownload(3, 1);
    EXPECT_EQ(d.downloadedUtc, utc);
    EXPECT_EQ(d.utcOffsetSeconds, local.offsetFromUtc());
    const long long number = store(d);
    ArchiveEvent e = newArchiveEvent(ArchiveEventKind::fileSaved, "ROOM7", "/tmp/room7.txt");
    EXPECT_EQ(e.eventUtc, utc);
    store(e);
    std::string error;
    EXPECT_EQ(db->load(number, error)->downloadedUtc, utc) << error;
  }
  // The provider is not tied to the fixture. Without this the last case's time in 2000 would stay
  // in force for the tests after this one. The checks above are non-fatal, so a failed one still
  // reaches this line.
  SetClockProvider(nullptr);
}

// Who stored a download or noted an event is the account the program runs as, whatever the
// environment says.
TEST_F(SqliteArchiveTest, TheUserIsTheAccountNotTheEnvironment) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, since getpwuid returns storage that a later call may overwrite.
  const std::string account = entry->pw_name;
  const char* user = getenv("USER");
  // The value is copied before setenv, which may invalidate the pointer getenv gave.
  const std::string saved = user != nullptr ? user : "";
  setenv("USER", "qa.lead", 1);
  setenv("LOGNAME", "qa.lead", 1);
  // Both are made while the environment names another user, because the account is recorded at
  // creation. The environment is put back before the first check.
  ArchivedDownload d = sampleDownload(3, 2);
  const ArchiveEvent e = newArchiveEvent(ArchiveEventKind::fileSaved, "ROOM7", "/tmp/room7.txt");
  if (user != nullptr)
    setenv("USER", saved.c_str(), 1);
  else
    unsetenv("USER");
  unsetenv("LOGNAME");
  EXPECT_EQ(d.osUser, account);
  EXPECT_EQ(e.osUser, account);
  std::string error;
  EXPECT_EQ(db->load(store(d), error)->osUser, account) << error;
}

TEST_F(SqliteArchiveTest, DownloadsAreReadBackWhole) {
  struct Case {
    const char* what;
    int model;
    int count;
    ArchiveOutcome outcome;
  };
  const Case cases[] = {
      {"three channels with error records", 10, 500, ArchiveOutcome::complete},
      {"one channel, a full memory", 3, 16000, ArchiveOutcome::complete},
      {"temperature and humidity, stopped", 19, 120, ArchiveOutcome::stopped},
      {"no record at all, ended early", 23, 0, ArchiveOutcome::endedEarly},
  };
  std::vector<ArchivedDownload> stored;
  for (const Case& c : cases) {
    ArchivedDownload d = sampleDownload(c.count, static_cast<unsigned>(c.count + c.model),
                                        "L" + std::to_string(c.model), c.model);
    d.outcome = c.outcome;
    // Announced and received counts differ on purpose, 507 against 500 in the first case, so a
    // store that mixed up the two columns would be seen.
    d.recordsAnnounced = c.count + 7;
    std::string error;
    // Called directly rather than through store, so that d itself gets the number and digest
    // compared below.
    ASSERT_TRUE(db->storeDownload(d, false, error)) << c.what << ": " << error;
    stored.push_back(d);
  }
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const ArchivedDownload& d = stored[i];
    // Numbers start at 1 in a fresh archive and have no gaps, so the download at index 0 is number
    // 1.
    EXPECT_EQ(d.number, static_cast<long long>(i + 1));
    EXPECT_EQ(d.recordsDigest, recordsDigest(d.records.view()));
    std::string error;
    const std::optional<ArchivedDownload> back = db->load(d.number, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->uuid, d.uuid);
    EXPECT_EQ(back->loggerId, d.loggerId);
    EXPECT_EQ(back->modelCode, d.modelCode);
    EXPECT_EQ(back->firmware, d.firmware);
    EXPECT_EQ(back->downloadedUtc, d.downloadedUtc);
    EXPECT_EQ(back->utcOffsetSeconds, d.utcOffsetSeconds);
    EXPECT_EQ(back->osUser, d.osUser);
    EXPECT_EQ(back->host, d.host);
    EXPECT_EQ(back->programVersion, d.programVersion);
    EXPECT_EQ(back->firstClock, d.firstClock);
    EXPECT_EQ(back->recordsAnnounced, d.recordsAnnounced);
    // Compared with the case's own count, so the number read back is checked against what was
    // asked for and not against another filled-in field.
    EXPECT_EQ(back->recordsReceived, cases[i].count);
    EXPECT_EQ(back->outcome, d.outcome);
    EXPECT_EQ(back->recordsDigest, d.recordsDigest);
    EXPECT_FALSE(back->unsent);
    expectSameRecords(back->records, d.records);
    // Worked out again from the records read back: equal digests show that the stored blocks give
    // the same content, not merely that the digest column survived.
    EXPECT_EQ(recordsDigest(back->records.view()), d.recordsDigest);
  }
  std::string error;
  // An empty filter lists every download, here in the order stored, which is why the two lists can
  // be compared index by index.
  const std::vector<ArchiveListEntry> listed = db->list({}, error);
  ASSERT_EQ(listed.size(), stored.size()) << error;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].uuid, stored[i].uuid);
    EXPECT_EQ(listed[i].recordsReceived, stored[i].records.count());
    EXPECT_EQ(listed[i].records.count(), 0) << "a list holds no records";
  }
  // Only numbers 1 to 4 were given, so 99 must come back empty.
  EXPECT_FALSE(db->load(99, error));
}

TEST_F(SqliteArchiveTest, OneChainOverDownloadsAndEventsVerifies) {
  EXPECT_TRUE(verify().ok) << "an empty archive";
  store(sampleDownload(300, 1));
  store(newArchiveEvent(ArchiveEventKind::settingsSent, "ROOM7", "old: rate 60\nnew: rate 120"));
  store(sampleDownload(40, 2));
  // This is the fourth row, after download 1, event 2 and download 3. The last argument is a
  // digest carried by the event, and any recognisable text of 64 characters will do here.
  ArchiveEvent approval =
      newArchiveEvent(ArchiveEventKind::signedApproved, "ROOM7", "checked, fine", std::string(64, 'a'));
  std::string keyError;
  // Must come before the store. An approval stored without this signature is reported by verify as
  // a broken row, as the test with hostile text shows for a review.
  ASSERT_TRUE(signWithSignOffKey(approval, "the signer's password", keyError)) << keyError;
  store(approval);
  const ArchiveCheck check = verify();
  EXPECT_TRUE(check.ok) << check.what;
  EXPECT_EQ(check.rows, 4);
  std::string error;
  const std::vector<ArchiveEvent> events = db->events(error);
  ASSERT_EQ(events.size(), 2u) << error;
  // The events keep their place in the shared numbering: the first event is number 2, because a
  // download came before it.
  EXPECT_EQ(events[0].number, 2);
  EXPECT_EQ(events[0].kind, ArchiveEventKind::settingsSent);
  EXPECT_EQ(events[0].payload, "old: rate 60\nnew: rate 120");
  EXPECT_EQ(events[1].kind, ArchiveEventKind::signedApproved);
  EXPECT_EQ(events[1].digest, std::string(64, 'a'));
}

// Someone with the file in hand drops a trigger, as an attacker would, and changes a row.
TEST_F(SqliteArchiveTest, VerifyNamesTheFirstRowChangedByHand) {
  struct Case {
    const char* what;
    const char* trigger;  // dropped first
    const char* change;   // statements, or "record 2 17": the download's record changed by `record`
    long long row;        // the row verify names
    const char* table;
    // Left null for a change made by SQL. Whether it is set decides which of the two ways below
    // applies the case.
    std::function<void(RecordSet&, std::size_t)> record = nullptr;
  };
  // One step of the single decimal that packed values keep. A much smaller change, such as
  // 0.00001, would be lost in packing and leave nothing to find.
  auto value = [](RecordSet& r, std::size_t i) { r.channels[0][i] += 0.1; };
  auto clock = [](RecordSet& r, std::size_t i) { r.clocks[i] += 60; };
  // Takes the same index out of the clocks and out of each channel in use, so the columns stay
  // equally long. Channels without values are passed over, since erasing from them would be
  // undefined.
  auto removed = [](RecordSet& r, std::size_t i) {
    r.clocks.erase(r.clocks.begin() + static_cast<std::ptrdiff_t>(i));
    for (auto& channel : r.channels)
      if (!channel.empty()) channel.erase(channel.begin() + static_cast<std::ptrdiff_t>(i));
  };
  // The rows are download 1, download 2 with 200 records, event 3, and download 4 with 80 records,
  // stored as ended early so that 'complete' is a real change. The row named is not always the row
  // touched: with download 2 deleted, event 3 is named, as its link leads to nothing. With event 3
  // moved to 1000000000000, row 4 is the first whose link fails.
  const Case cases[] = {
      {"a download's identifier", "downloads_no_update",
       "UPDATE downloads SET logger_id = 'OTHER' WHERE seq = 2", 2, "downloads"},
      {"a download's outcome", "downloads_no_update",
       "UPDATE downloads SET outcome = 'complete' WHERE seq = 4", 4, "downloads"},
      {"a record's value", "record_blocks_no_update", "record 2 17", 2, "downloads", value},
      {"a record's clock", "record_blocks_no_update", "record 4 0", 4, "downloads", clock},
      {"a record removed", "record_blocks_no_update", "record 2 99", 2, "downloads", removed},
      {"an event's payload", "events_no_update", "UPDATE events SET payload = 'nothing' WHERE seq = 3", 3,
       "events"},
      {"a download removed", "downloads_no_delete",
       "PRAGMA foreign_keys = OFF; DELETE FROM downloads WHERE seq = 2", 3, "events"},
      {"a stored hash rewritten", "events_no_update", "UPDATE events SET row_hash = prev_hash WHERE seq = 3",
       3, "events"},
      // The walk goes past the gap at once, however wide.
      {"an event renumbered far past the end", "events_no_update",
       "UPDATE events SET seq = 1000000000000 WHERE seq = 3", 4, "downloads"},
      // The row's own hash is over the true link: only the link itself shows the change.
      {"a stored link to the row before rewritten", "downloads_no_update",
       "UPDATE downloads SET prev_hash = row_hash WHERE seq = 2", 2, "downloads"},
      {"the limits a download was judged against", "downloads_no_update",
       "UPDATE downloads SET limits = 'unit=F' WHERE seq = 2", 2, "downloads"},
      {"the limits taken away", "downloads_no_update", "UPDATE downloads SET limits = NULL WHERE seq = 4", 4,
       "downloads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has an archive of its own, so one case's damage and dropped trigger cannot reach
    // the next.
    TempFolder own;
    std::string error;
    {
      auto archive = ArchiveDb::openSqlite(own.file("a.sqlite"), error);
      ASSERT_TRUE(archive) << error;
      ArchivedDownload first = sampleDownload(50, 11);
      ArchivedDownload second = sampleDownload(200, 12);
      ArchiveEvent event = newArchiveEvent(ArchiveEventKind::fileSaved, "ROOM7", "/tmp/room7.txt");
      ArchivedDownload third = sampleDownload(80, 13);
      third.outcome = ArchiveOutcome::endedEarly;
      ASSERT_TRUE(archive->storeDownload(first, false, error) &&
                  archive->storeDownload(second, false, error) && archive->storeEvent(event, false, error) &&
                  archive->storeDownload(third, false, error))
          << error;
      // Shows the chain whole before the change, so a break found later can only come from the
      // change. The archive closes at the end of this scope, before the file is opened raw.
      ASSERT_TRUE(archive->verify(error).ok);
    }
    {
      RawSqlite raw(own.file("a.sqlite"));
      ASSERT_TRUE(raw.ok());
      // The change is refused while the trigger stands.
      if (c.record) {
        // "record 2 17" splits into three parts: the word, download 2 and record index 17, counted
        // from 0.
        const QStringList at = QString(c.change).split(" ");
        const long long download = at[1].toLongLong();
        const int index = at[2].toInt();
        // An empty string from RawSqlite means success, so with the trigger in place the result
        // must not be empty, and after the drop it must be.
        EXPECT_NE(raw.changePackedRecord(download, index, c.record), "");
        ASSERT_EQ(raw.run(QString("DROP TRIGGER %1").arg(c.trigger)), "");
        ASSERT_EQ(raw.changePackedRecord(download, index, c.record), "");
      } else {
        const QString change = QString(c.change).section("; ", -1);
        EXPECT_NE(raw.run(change), "");
        ASSERT_EQ(raw.run(QString("DROP TRIGGER %1").arg(c.trigger)), "");
        for (const QString& statement : QString(c.change).split("; ")) ASSERT_EQ(raw.run(statement), "");
      }
    }
    auto archive = ArchiveDb::openSqlite(own.file("a.sqlite"), error);
    ASSERT_TRUE(archive) << error;
    const ArchiveCheck check = archive->verify(error);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.brokenRow, c.row) << check.what;
    EXPECT_EQ(check.brokenTable, c.table);
    EXPECT_FALSE(check.what.empty());
    const bool rowRemoved = std::string(c.change).find("DELETE FROM downloads") != std::string::npos;
    // A deleted row leaves three to walk. A renumbered one is still there and counts, so that case
    // gives four like the others.
    EXPECT_EQ(check.rows, rowRemoved ? 3 : 4) << "every row is walked";
  }
}

// Each changed row is named, and the walk goes on past it to the end.
TEST_F(SqliteArchiveTest, VerifyNamesEveryRowThatDoesNotMatch) {
  for (unsigned seed = 1; seed <= 5; ++seed) store(sampleDownload(40, seed));
  db.reset();
  {
    RawSqlite raw(path);
    ASSERT_TRUE(raw.ok());
    ASSERT_EQ(raw.run("DROP TRIGGER downloads_no_update"), "");
    ASSERT_EQ(raw.run("DROP TRIGGER record_blocks_no_update"), "");
    // Only host changes and the stored row_hash stays, so row 3 still links to the hash it
    // expects. That is why row 2 alone is named for this change.
    ASSERT_EQ(raw.run("UPDATE downloads SET host = 'elsewhere' WHERE seq = 2"), "");
    // Adds 1 to the record at index 3 of download 4. The download's own row is untouched, so its
    // fields still match its hash and the fault is found in its block instead.
    ASSERT_EQ(raw.changePackedRecord(4, 3, [](RecordSet& r, std::size_t i) { r.channels[0][i] += 1; }), "");
  }
  std::string error;
  db = ArchiveDb::openSqlite(path, error);
  ASSERT_TRUE(db) << error;
  const ArchiveCheck check = verify();
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.rows, 5);
  // Exactly two: rows 3 and 5 follow changed rows but are themselves sound and must not be
  // reported.
  ASSERT_EQ(check.broken.size(), 2u);
  EXPECT_EQ(check.broken[0].row, 2);
  EXPECT_EQ(check.broken[0].what, "its stored hash does not match its fields");
  EXPECT_EQ(check.broken[1].row, 4);
  EXPECT_EQ(check.broken[1].what,
            "its records do not match: block 4 has changed: its bytes are not those it is named by");
}

// Identifiers that are not UTF-8 (a Latin-1 "ü", a UTF-8 name cut inside a character) and
// text with backslashes keep their exact bytes: read back, listed and verified as stored.
TEST_F(SqliteArchiveTest, IdentifierBytesThatAreNotUtf8AreKeptExactly) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  // Bytes that are not UTF-8 are shown as \xHH, while a complete character such as ü stays as it
  // is. The third case is text that already looks like such an escape: it is shown unchanged and
  // must not turn into the single byte FC on the way back. In these literals the letter H ends a
  // hex escape, as it is no hex digit.
  const Case cases[] = {
      {"K\xFCHL1", "K\\xFCHL1"}, {"K\xC3\xBCHLRAUM\xE2\x82", "K\xC3\xBCHLRAUM\\xE2\\x82"},
      {"A\\xFC", "A\\xFC"},  // a backslash and "xFC" as the logger sent them
      {"B\\\\", "B\\\\"},        {"ROOM\xEF\xBF\xBD", "ROOM\xEF\xBF\xBD"},  // a genuine U+FFFD
  };
  for (const Case& c : cases) {
    ArchivedDownload d = sampleDownload(30, 7, c.bytes);
    // The same bytes go through a second text column, so the exact keeping is not tied to the
    // identifier alone.
    d.firmware = c.bytes;
    store(d);
    store(newArchiveEvent(ArchiveEventKind::fileLoaded, c.bytes, "/tmp/" + c.bytes + ".txt"));
  }
  std::string error;
  const std::vector<ArchiveListEntry> listed = db->list({}, error);
  ASSERT_EQ(listed.size(), std::size(cases)) << error;
  const std::vector<ArchiveEvent> events = db->events(error);
  ASSERT_EQ(events.size(), std::size(cases)) << error;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listed[i].loggerId, cases[i].bytes);
    EXPECT_EQ(listed[i].firmware, cases[i].bytes);
    EXPECT_EQ(archiveShownText(listed[i].loggerId), cases[i].shown);
    EXPECT_EQ(events[i].loggerId, cases[i].bytes);
    EXPECT_EQ(events[i].payload, "/tmp/" + cases[i].bytes + ".txt");
    ArchiveFilter one;
    // The filter takes the raw bytes, not the shown text. Each identifier must find its own
    // download and no other, even those that differ only in how they would be escaped.
    one.loggerId = cases[i].bytes;
    const std::vector<ArchiveListEntry> found = db->list(one, error);
    ASSERT_EQ(found.size(), 1u) << error;
    EXPECT_EQ(found[0].number, listed[i].number);
  }
  const ArchiveCheck check = verify();
  EXPECT_TRUE(check.ok) << "row " << check.brokenRow << ": " << check.what;
  // Each case stored one download and one event, so five cases make ten rows.
  EXPECT_EQ(check.rows, 2 * static_cast<long long>(std::size(cases)));
}

// A row stored when a byte that was not UTF-8 became U+FFFD cannot be checked: it stays named,
// saying so, and the rows after it are checked all the same.
TEST_F(SqliteArchiveTest, ARowStoredWithAReplacementCharacterStaysNamed) {
  store(sampleDownload(20, 1, "K\xFCHL1"));
  store(sampleDownload(20, 2, "ROOM2"));
  store(sampleDownload(20, 3, "ROOM3"));
  db.reset();
  {
    // As such a row was stored: the hash over the bytes, the text with U+FFFD.
    RawSqlite raw(path);
    ASSERT_TRUE(raw.ok());
    ASSERT_EQ(raw.run("DROP TRIGGER downloads_no_update"), "");
    // 65533 is U+FFFD. The stored hash was taken over the byte FC, which the text no longer holds,
    // so the hash cannot be worked out again from the row.
    ASSERT_EQ(raw.run("UPDATE downloads SET logger_id = 'K' || char(65533) || 'HL1' WHERE seq = 1"), "");
    // An ordinary change in a later row, to show that the walk reaches it and that its reason is
    // not confused with the replacement character's.
    ASSERT_EQ(raw.run("UPDATE downloads SET host = 'elsewhere' WHERE seq = 3"), "");
  }
  std::string error;
  db = ArchiveDb::openSqlite(path, error);
  ASSERT_TRUE(db) << error;
  const ArchiveCheck check = verify();
  ASSERT_EQ(check.broken.size(), 2u);
  EXPECT_EQ(check.broken[0].row, 1);
  EXPECT_NE(check.broken[0].what.find("U+FFFD"), std::string::npos) << check.broken[0].what;
  EXPECT_EQ(check.broken[1].row, 3);
  // Row 3 has no replacement character, so its reason must not mention one. Row 2, between the
  // two, is not named at all.
  EXPECT_EQ(check.broken[1].what.find("U+FFFD"), std::string::npos) << check.broken[1].what;
}

TEST_F(SqliteArchiveTest, TriggersRefuseEveryChangeAndDeletion) {
  ArchivedDownload d = sampleDownload(20, 3);
  std::string error;
  // Queued as unsent and then marked sent, so that outbox and sent each hold a row. Marking adds
  // to sent and leaves the outbox row where it is, as both tables are append-only.
  ASSERT_TRUE(db->storeDownload(d, true, error)) << error;
  ASSERT_TRUE(db->markSent(d.uuid, error)) << error;
  store(newArchiveEvent(ArchiveEventKind::clockSet, "ROOM7", "2026-01-01 00:00:00"));
  RawSqlite raw(path);
  ASSERT_TRUE(raw.ok());
  struct Case {
    const char* table;
    const char* column;
  };
  const Case cases[] = {{"downloads", "logger_id"}, {"record_blocks", "block_hash"},
                        {"events", "payload"},      {"outbox", "uuid"},
                        {"sent", "sent_utc"},       {"schema_version", "applied_utc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const long long before = raw.value(QString("SELECT COUNT(*) FROM %1").arg(c.table)).toLongLong();
    // SQLite fires a trigger once for each row touched. On an empty table the UPDATE and DELETE
    // would succeed without firing it, and the test would prove nothing.
    ASSERT_GT(before, 0);
    // Appending 'x' makes the new value differ from the old one, so this is a real change to a
    // column and not a rewrite of the same value.
    const std::string update = raw.run(QString("UPDATE %1 SET %2 = %2 || 'x'").arg(c.table, c.column));
    EXPECT_NE(update.find("append-only"), std::string::npos) << update;
    const std::string remove = raw.run(QString("DELETE FROM %1").arg(c.table));
    EXPECT_NE(remove.find("append-only"), std::string::npos) << remove;
    EXPECT_EQ(raw.value(QString("SELECT COUNT(*) FROM %1").arg(c.table)).toLongLong(), before);
  }
  EXPECT_TRUE(verify().ok);
}

TEST_F(SqliteArchiveTest, HostileTextIsStoredAndListedAsText) {
  const std::string hostile = "R1'); DROP TABLE x;--";
  RawSqlite raw(path);
  // Gives the DROP TABLE in the identifier a table to hit, should the text ever be run as SQL.
  ASSERT_EQ(raw.run("CREATE TABLE x (a INTEGER)"), "");
  ArchivedDownload d = sampleDownload(10, 4, hostile);
  d.modelCode = "5359'--";
  // Set after the sample was made, so the row names an account that does not own the key it is
  // signed with. This is the first of the two broken rows expected below.
  d.osUser = "o'brien\"; DELETE FROM downloads;";
  store(d);
  // Stored without signWithSignOffKey, which makes it the second broken row.
  store(newArchiveEvent(ArchiveEventKind::signedReviewed, hostile, "'); DROP TABLE events;--"));
  // A row the filter must leave out. It is also the one row of the three that verify does not
  // name.
  store(sampleDownload(10, 5, "PLAIN"));
  std::string error;
  ArchiveFilter filter;
  filter.loggerId = hostile;
  const std::vector<ArchiveListEntry> listed = db->list(filter, error);
  ASSERT_EQ(listed.size(), 1u) << error;
  EXPECT_EQ(listed[0].loggerId, hostile);
  EXPECT_EQ(listed[0].modelCode, "5359'--");
  EXPECT_EQ(listed[0].osUser, "o'brien\"; DELETE FROM downloads;");
  const std::vector<ArchiveEvent> events = db->events(error);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload, "'); DROP TABLE events;--");
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM x").toInt(), 0) << "table x is still there";
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM downloads").toInt(), 2);
  // Stored as text, and signed as any row: the download claims another account than the one
  // whose key signed it, and the review was not signed with a password-sealed key.
  const ArchiveCheck check = verify();
  ASSERT_EQ(check.broken.size(), 2u) << check.what;
  EXPECT_NE(check.broken[0].what.find("is signed with the key of " + GetCurrentUserName()), std::string::npos)
      << check.broken[0].what;
  EXPECT_EQ(check.broken[1].what, "it is a sign-off not signed with the signer's password-sealed key");
}

TEST_F(SqliteArchiveTest, ListsByLoggerDateAndLatestInEachOrderAPageAtATime) { expectListingsOf(*db, true); }

TEST_F(SqliteArchiveTest, ALongListingGivesEachRowOnceInItsOrder) {
  RawSqlite raw(path);
  ASSERT_TRUE(raw.ok()) << raw.error();
  // The helper gets a second connection to the same file beside the archive's own, so raw has to
  // live until the call returns.
  expectLongListingsOf(*db, raw.connection());
}

TEST_F(SqliteArchiveTest, UnsentRowsWaitInOrderUntilMarkedSent) {
  // Their uuids sort against the order stored, and the event between the downloads: an order
  // by uuid or by kind fails every run.
  ArchivedDownload first = sampleDownload(5, 1);
  first.uuid = "cccccccc-0000-4000-8000-000000000003";
  ArchiveEvent event = newArchiveEvent(ArchiveEventKind::fileLoaded, "ROOM7", "/tmp/a.txt");
  event.uuid = "bbbbbbbb-0000-4000-8000-000000000002";
  ArchivedDownload second = sampleDownload(5, 2);
  second.uuid = "aaaaaaaa-0000-4000-8000-000000000001";
  std::string error;
  // The && runs the stores strictly in this order and stops at the first failure, so error holds
  // that store's text.
  ASSERT_TRUE(db->storeDownload(first, true, error) && db->storeEvent(event, true, error) &&
              db->storeDownload(second, true, error))
      << error;
  std::vector<ArchiveDb::Unsent> waiting = db->unsent(error);
  ASSERT_EQ(waiting.size(), 3u);
  EXPECT_EQ(waiting[0].uuid, first.uuid);
  EXPECT_EQ(waiting[1].uuid, event.uuid);
  // The queue mixes both kinds, and this flag tells an event from a download.
  EXPECT_FALSE(waiting[1].download);
  EXPECT_EQ(waiting[2].uuid, second.uuid);
  ASSERT_TRUE(db->markSent(first.uuid, error)) << error;
  waiting = db->unsent(error);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].uuid, event.uuid);
  const std::vector<ArchiveListEntry> listed = db->list({}, error);
  // The list holds downloads only: the first, now sent, and the second, still waiting. The event
  // is in the queue but not here.
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_FALSE(listed[0].unsent);
  EXPECT_TRUE(listed[1].unsent);
  // Marking is not repeatable: a second call for the same uuid is refused rather than quietly
  // accepted.
  EXPECT_FALSE(db->markSent(first.uuid, error)) << "marked twice";
}

TEST_F(SqliteArchiveTest, AStoreThatFailsHalfWayLeavesNothing) {
  store(sampleDownload(30, 1));
  {
    // A fault after the records' blocks are in, as a full disk would make one.
    RawSqlite raw(path);
    ASSERT_EQ(
        raw.run(
            "CREATE TRIGGER fault BEFORE INSERT ON downloads BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
        "");
  }
  // Counted after the first store and before the failing one, so the number stands for the first
  // download's blocks alone.
  const int blocks = RawSqlite(path).value("SELECT COUNT(*) FROM record_blocks").toInt();
  ArchivedDownload d = sampleDownload(3000, 2);
  std::string error;
  // Asked to queue the download as well, so the outbox is a third place where a half-made store
  // could leave something.
  EXPECT_FALSE(db->storeDownload(d, true, error));
  EXPECT_NE(error.find("disk full"), std::string::npos) << error;
  RawSqlite raw(path);
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM downloads").toInt(), 1);
  // The blocks go in before the row that fails, so an unchanged count shows that they were rolled
  // back with it.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM record_blocks").toInt(), blocks);
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM outbox").toInt(), 0);
  EXPECT_TRUE(verify().ok);
  // The next store continues the chain.
  ASSERT_EQ(raw.run("DROP TRIGGER fault"), "");
  // The same sample as the failed attempt now succeeds and gets number 2: the failure used up no
  // number.
  EXPECT_EQ(store(sampleDownload(3000, 2)), 2);
  EXPECT_TRUE(verify().ok);
}

TEST(SqliteArchiveSchemaTest, MigratesAnEmptyFileOnceAndRefusesANewerSchema) {
  TempFolder folder;
  const std::string path = folder.file("archive.sqlite");
  std::ofstream(path).close();  // an empty file, as a crash before the first write leaves
  std::string error;
  // The first pass builds the schema in the empty file. The second finds it current and must
  // change nothing, which the row count below confirms.
  for (int open = 0; open < 2; ++open) {
    auto db = ArchiveDb::openSqlite(path, error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->schemaVersion(error), ArchiveDb::kSchemaVersion);
  }
  {
    RawSqlite raw(path);
    // The table holds one row for each schema version applied, so its count equals the current
    // version. A migration run twice would leave more.
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM schema_version").toInt(), ArchiveDb::kSchemaVersion);
    EXPECT_EQ(raw.value("PRAGMA journal_mode").toString(), "wal");
    ASSERT_EQ(
        raw.run(
            QString("INSERT INTO schema_version VALUES (%1, 'later')").arg(ArchiveDb::kSchemaVersion + 1)),
        "");
  }
  // An archive that is too new gives a null pointer and an error text, not an archive opened as
  // far as it is understood.
  EXPECT_FALSE(ArchiveDb::openSqlite(path, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(SqliteArchiveSchemaTest, ProcessesMigratingAtOnceLeaveOneSchema) {
  // Which process gets to migrate first varies from run to run, so the race is repeated on a fresh
  // folder each time.
  for (int round = 0; round < 3; ++round) {
    TempFolder folder;
    const std::string path = folder.file("archive.sqlite");
    std::vector<std::unique_ptr<ChildProcess>> children;
    // All four are started before the first is waited for. Waiting inside this loop would run them
    // one after another and there would be no race.
    for (int i = 0; i < 4; ++i)
      children.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"--migrate-child", path}));
    for (auto& child : children) {
      ASSERT_TRUE(child->started());
      // Processes that lose the race must succeed too, by finding the schema already made.
      EXPECT_EQ(child->wait(), 0);
    }
    RawSqlite raw(path);
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM schema_version").toInt(), ArchiveDb::kSchemaVersion);
    EXPECT_EQ(
        raw.value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'downloads'").toInt(),
        1);
    // The number of triggers in a finished schema. A migration that adds or drops a trigger has to
    // change this figure with it.
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'").toInt(), 20);
  }
}

}  // namespace

namespace {

// The archive keeps each value as the data file writes it: a decoded reading's small offset
// (8.00001 for 8.0) is not stored, an error record keeps its code.
TEST_F(SqliteArchiveTest, ValuesAreStoredAsTheirOneDecimalValues) {
  ArchivedDownload d = sampleDownload(3, 5, "ROOM7", 5);
  // Three values for the three records: 8.00001 is to be kept as 8.0, -0.29999 as -0.3, and the
  // error code 10003 as it is.
  d.records.channels[0] = {8.0 + 0.00001, -0.3 + 0.00001, 10003.0};
  const long long number = store(d);
  RawSqlite raw(path);
  ASSERT_TRUE(raw.ok());
  // The list of blocks is one character long, so the download has a single block. The archive
  // holds nothing else, so the query for packed below needs no condition.
  EXPECT_EQ(raw.value(QString("SELECT LENGTH(blocks) FROM downloads WHERE seq = %1").arg(number)).toInt(), 1);
  const QByteArray stored = raw.value("SELECT packed FROM record_blocks").toByteArray();
  std::string bytes, why;
  // Two layers come off in turn: the compression first, then the packed form, which gives the
  // records.
  ASSERT_TRUE(
      uncompressBlock(std::string(stored.constData(), static_cast<std::size_t>(stored.size())), bytes, why))
      << why;
  RecordSet held;
  ASSERT_TRUE(unpackBlock(bytes, held, why)) << why;
  // Compared exactly, without a tolerance: unpacking must give the very double that the literal
  // -0.3 gives, or digests taken over values read back would differ.
  EXPECT_EQ(held.channels[0], (std::vector<double>{8.0, -0.3, 10003.0}));
  // The chain still holds although the download handed in had the small offsets, so what was
  // hashed at the store agrees with the rounded values read back.
  EXPECT_TRUE(verify().ok);
}

}  // namespace
