// SPDX-License-Identifier: GPL-3.0-or-later
// Records packed into blocks of exact values: they read back as received, a memory downloaded
// again shares its blocks with the download before, a changed packed value is named by verify,
// and a checkpoint lets verify walk only what came after it.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <limits>

#include "archive/archive_fixture.h"
#include "archive/record_blocks.h"
#include "trip/excursions.h"

namespace {

long long count(ArchiveDb& db, const char* sql) {
  QSqlQuery query(QSqlDatabase::database(QString::fromStdString(db.connectionName()), false));
  if (!query.exec(sql) || !query.next()) return -1;
  return query.value(0).toLongLong();
}

bool exec(ArchiveDb& db, const QString& sql, const QVariantList& values = {}) {
  QSqlQuery query(QSqlDatabase::database(QString::fromStdString(db.connectionName()), false));
  if (!query.prepare(sql)) return false;
  for (const QVariant& v : values) query.addBindValue(v);
  return query.exec();
}

RecordSet unpacked(const std::vector<PackedBlock>& blocks) {
  RecordSet back;
  std::string error;
  for (const PackedBlock& b : blocks) EXPECT_TRUE(unpackBlock(b.bytes, back, error)) << error;
  return back;
}

// Each case: what the records hold that a block must keep exactly.
struct PackCase {
  const char* what;
  RecordSet records;
};

RecordSet regularRecords(int count, std::uint32_t first, int rate, std::vector<int> channels) {
  RecordSet r;
  r.sampleRate = rate;
  for (int i = 0; i < count; ++i) {
    r.clocks.push_back(first + static_cast<std::uint32_t>(i * rate));
    for (int c : channels) r.channels[c].push_back((i * 7 % 23 - 11) / 10.0);
  }
  return r;
}

std::vector<PackCase> packCases() {
  std::vector<PackCase> cases;
  cases.push_back({"one channel, a full memory", regularRecords(16000, 820000123u, 300, {0})});
  cases.push_back({"two temperatures and humidity", regularRecords(600, 5u, 60, {0, 1, 2})});
  RecordSet odd = regularRecords(40, 1000u, 60, {0, 2});
  odd.channels[0][1] = 10000.0 + 3;     // an error record
  odd.channels[0][2] = 10000.5;         // an error record of code 0
  odd.channels[2][3] = kEmptyValue;     // a position nothing was stored in
  odd.channels[2][4] = kAbsentChannel;  // a channel the record lacks
  odd.channels[0][5] = 8.00001;         // the display's small offset: 8.0
  odd.channels[0][6] = -214748364.8;    // the lowest tenths there are
  odd.channels[0][7] = 214748364.7;     // and the highest
  odd.channels[0][8] = -0.05000001;     // rounds to -0.1
  odd.clocks[10] = odd.clocks[9] + 7;   // a clock out of step
  odd.clocks[20] = 0;                   // and one far back
  cases.push_back({"errors, gaps, extremes and irregular clocks", odd});
  cases.push_back({"no records", RecordSet{}});
  RecordSet single = regularRecords(1, UINT32_MAX, 0, {1});
  cases.push_back({"one record at the clock's end, no interval", single});
  return cases;
}

TEST(PackedRecords, ReadBackExactlyAsReceived) {
  for (PackCase& c : packCases()) {
    SCOPED_TRACE(c.what);
    const std::vector<PackedBlock> blocks = packRecords(c.records);
    RecordSet back = unpacked(blocks);
    ASSERT_EQ(back.clocks, c.records.clocks);
    for (int ch = 0; ch < 3; ++ch) {
      ASSERT_EQ(back.channels[ch].size(), c.records.channels[ch].size()) << ch;
      for (std::size_t i = 0; i < back.channels[ch].size(); ++i) {
        const double sent = c.records.channels[ch][i], read = back.channels[ch][i];
        EXPECT_EQ(exactValueOf(read), exactValueOf(sent)) << ch << " " << i << " " << sent;
        EXPECT_EQ(read == kEmptyValue, sent == kEmptyValue) << ch << " " << i;
      }
    }
    back.sampleRate = c.records.sampleRate;
    EXPECT_EQ(recordsDigest(back.view()), recordsDigest(c.records.view()));
    for (const PackedBlock& b : blocks) {
      EXPECT_LE(b.records, kRecordsPerBlock);
      std::string bytes, error;
      ASSERT_TRUE(uncompressBlock(compressBlock(b.bytes), bytes, error)) << error;
      EXPECT_EQ(bytes, b.bytes);
    }
  }
}

TEST(PackedRecords, DamagedBytesAreRefusedNotReadPast) {
  const std::vector<PackedBlock> blocks = packRecords(regularRecords(300, 7000u, 60, {0, 2}));
  ASSERT_FALSE(blocks.empty());
  const std::string& good = blocks.front().bytes;
  const std::string stored = compressBlock(good);
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    RecordSet into;
    std::string error;
    EXPECT_FALSE(unpackBlock(std::string_view(good).substr(0, cut), into, error)) << cut;
    EXPECT_TRUE(into.clocks.empty());
  }
  for (std::size_t cut = 0; cut < stored.size(); ++cut) {
    std::string bytes, error;
    EXPECT_FALSE(uncompressBlock(std::string_view(stored).substr(0, cut), bytes, error)) << cut;
  }
  RecordSet into;
  std::string error;
  EXPECT_FALSE(unpackBlock(good + "x", into, error));
  // A block claiming more records than a block holds.
  EXPECT_FALSE(unpackBlock(std::string("\x01\x01\x81\x02\x00\x00\x00", 7), into, error));
  // A step between two clocks beyond any clock, and block numbers that would run past the largest.
  EXPECT_FALSE(unpackBlock(std::string("\x01\x00\x02\x05\x01\xfe\xff\xff\xff\xff\xff\xff\xff\xff\x01", 15),
                           into, error));
  std::vector<long long> numbers;
  EXPECT_FALSE(decodeBlockList(
      std::string("\xfe\xff\xff\xff\xff\xff\xff\xff\x7f\xfe\xff\xff\xff\xff\xff\xff\xff\x7f", 18), numbers));
  EXPECT_FALSE(decodeBlockList("\x80", numbers));
  EXPECT_FALSE(decodeBlockList(std::string(1, '\0'), numbers));  // a block number of 0
}

// A memory downloaded again a day later: the day's 288 new records change only the blocks of
// its last windows; the earlier ones are the same blocks, by name.
TEST(PackedRecords, AMemoryDownloadedAgainSharesItsEarlierBlocks) {
  const RecordSet yesterday = regularRecords(5000, 820000000u, 300, {0});
  const RecordSet today = regularRecords(5288, 820000000u, 300, {0});
  const std::vector<PackedBlock> a = packRecords(yesterday), b = packRecords(today);
  std::size_t shared = 0;
  for (const PackedBlock& x : b)
    for (const PackedBlock& y : a)
      if (x.hash == y.hash) ++shared;
  EXPECT_GE(shared, a.size() - 1);
  EXPECT_LE(b.size() - shared, 3u);
}

class PackedArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db = ArchiveDb::openSqlite(folder.file("archive.sqlite"), error);
    ASSERT_TRUE(db) << error;
  }
  // Yesterday's memory of ROOM7, and today's with 288 more records.
  std::pair<ArchivedDownload, ArchivedDownload> twoDays(int records) {
    ArchivedDownload a = sampleDownload(records + 288, 3), b = a;
    for (auto* v : {&a.records.clocks}) v->resize(static_cast<std::size_t>(records));
    for (auto& channel : a.records.channels)
      if (!channel.empty()) channel.resize(static_cast<std::size_t>(records));
    b.uuid.clear();
    return {a, b};
  }
  TempFolder folder;
  std::unique_ptr<ArchiveDb> db;
};

TEST_F(PackedArchiveTest, ADownloadSharingBlocksStoresOnlyWhatIsNewAndReadsBackWhole) {
  auto [a, b] = twoDays(15712);
  const RecordSet sentA = a.records, sentB = b.records;
  std::string error;
  ASSERT_TRUE(db->storeDownload(a, false, error)) << error;
  const long long blocksBefore = count(*db, "SELECT COUNT(*) FROM record_blocks");
  const long long bytesBefore = count(*db, "SELECT SUM(LENGTH(packed)) FROM record_blocks");
  ASSERT_TRUE(db->storeDownload(b, false, error)) << error;
  // 288 new records: a block or two of the last windows, not 16000 records again.
  EXPECT_LE(count(*db, "SELECT COUNT(*) FROM record_blocks") - blocksBefore, 3);
  EXPECT_LT(count(*db, "SELECT SUM(LENGTH(packed)) FROM record_blocks") - bytesBefore, bytesBefore / 10);
  // Exact values and error codes: a few bytes a record, compressed.
  EXPECT_LT(bytesBefore, 15712 * 3 * 3);

  for (auto [number, sent] : {std::pair{a.number, &sentA}, std::pair{b.number, &sentB}}) {
    std::optional<ArchivedDownload> back = db->load(number, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->records.count(), sent->count());
    expectSameRecords(back->records, *sent);
    EXPECT_TRUE(recordsDigestMatches(back->records.view(), back->recordsDigest));
    ASSERT_TRUE(back->packedDigest);
  }
  const ArchiveCheck check = db->verify(error);
  EXPECT_TRUE(check.ok) << check.what << error;
  EXPECT_EQ(check.records, 15712 + 16000);
  ArchiveVerifyOptions deep;
  deep.records = true;
  EXPECT_TRUE(db->verify(deep, error).ok) << error;
}

// A value changed in one packed record of an old download, its block's name recomputed too:
// verify names every download that holds the block, and nothing else.
TEST_F(PackedArchiveTest, AChangedPackedValueIsNamedInEveryDownloadHoldingIt) {
  auto [a, b] = twoDays(2000);
  std::string error;
  ArchivedDownload other = sampleDownload(500, 9, "ROOM9");
  for (ArchivedDownload* d : {&a, &other, &b}) ASSERT_TRUE(db->storeDownload(*d, false, error)) << error;
  ASSERT_TRUE(exec(*db, "DROP TRIGGER record_blocks_no_update"));
  QSqlQuery first(QSqlDatabase::database(QString::fromStdString(db->connectionName()), false));
  ASSERT_TRUE(first.exec("SELECT id, packed FROM record_blocks ORDER BY id LIMIT 1") && first.next());
  const long long id = first.value(0).toLongLong();
  const QByteArray stored = first.value(1).toByteArray();
  std::string bytes;
  ASSERT_TRUE(uncompressBlock(std::string(stored.constData(), static_cast<std::size_t>(stored.size())), bytes,
                              error));
  RecordSet block;
  ASSERT_TRUE(unpackBlock(bytes, block, error)) << error;
  block.channels[0][5] += 0.1;  // one tenth in one record
  block.sampleRate = a.records.sampleRate;
  const std::vector<PackedBlock> forged = packRecords(block);
  ASSERT_EQ(forged.size(), 1u);
  const std::string compressed = compressBlock(forged[0].bytes);
  for (bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "its name recomputed" : "its bytes only");
    ASSERT_TRUE(exec(
        *db,
        renamed ? "UPDATE record_blocks SET packed = ?, block_hash = ? WHERE id = ?"
                : "UPDATE record_blocks SET packed = ? WHERE id = ?",
        renamed
            ? QVariantList{QByteArray(compressed.data(), static_cast<qsizetype>(compressed.size())),
                           QString::fromStdString(forged[0].hash), id}
            : QVariantList{QByteArray(compressed.data(), static_cast<qsizetype>(compressed.size())), id}));
    const ArchiveCheck check = db->verify(error);
    EXPECT_FALSE(check.ok);
    std::vector<long long> named;
    for (const ArchiveCheck::Broken& broken : check.broken) named.push_back(broken.row);
    EXPECT_EQ(named, (std::vector<long long>{a.number, b.number}));
    EXPECT_NE(check.what.find("do not match"), std::string::npos) << check.what;
  }
}

TEST_F(PackedArchiveTest, ACheckpointLetsVerifyWalkOnlyWhatCameAfter) {
  std::string error;
  ArchiveVerifyOptions since;
  since.sinceCheckpoint = true;
  // No checkpoint yet: said, never taken for a sound archive.
  const ArchiveCheck none = db->verify(since, error);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.what.find("no checkpoint"), std::string::npos) << none.what;

  for (unsigned seed = 1; seed <= 4; ++seed) {
    ArchivedDownload d = sampleDownload(300, seed, "ROOM" + std::to_string(seed));
    ASSERT_TRUE(db->storeDownload(d, false, error)) << error;
  }
  ArchiveVerifyOptions checkpoint;
  checkpoint.checkpoint = true;
  const ArchiveCheck whole = db->verify(checkpoint, error);
  ASSERT_TRUE(whole.ok) << whole.what << error;
  EXPECT_EQ(whole.rows, 4);
  EXPECT_EQ(whole.checkpointRow, 5);

  ArchivedDownload later = sampleDownload(200, 8, "ROOM8");
  ASSERT_TRUE(db->storeDownload(later, false, error)) << error;
  ArchiveCheck after = db->verify(since, error);
  EXPECT_TRUE(after.ok) << after.what << error;
  EXPECT_EQ(after.fromRow, 4);
  EXPECT_EQ(after.rows, 2);  // the checkpoint and the download after it
  EXPECT_EQ(after.records, 200);
  EXPECT_FALSE(after.checkpointUtc.empty());

  // A changed row after the checkpoint is named; one before it is a whole walk's to find.
  ASSERT_TRUE(exec(*db, "DROP TRIGGER downloads_no_update"));
  ASSERT_TRUE(exec(*db, "UPDATE downloads SET host = 'elsewhere' WHERE seq = 6"));
  after = db->verify(since, error);
  EXPECT_FALSE(after.ok);
  EXPECT_EQ(after.brokenRow, 6);
  ASSERT_TRUE(
      exec(*db, "UPDATE downloads SET host = (SELECT host FROM downloads WHERE seq = 1) WHERE seq = 6"));
  ASSERT_TRUE(exec(*db, "UPDATE downloads SET logger_id = 'ROOMX' WHERE seq = 2"));
  EXPECT_TRUE(db->verify(since, error).ok);
  EXPECT_EQ(db->verify(error).brokenRow, 2);
  // The row the checkpoint verified through, changed with its hash: the walk from it is named.
  ASSERT_TRUE(exec(*db, "UPDATE downloads SET row_hash = ? WHERE seq = 4", {QString(64, 'a')}));
  after = db->verify(since, error);
  EXPECT_FALSE(after.ok);
  EXPECT_EQ(after.brokenRow, 4);
}

}  // namespace
