// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A download's records as the archive keeps them: packed into blocks of exact values and
// compressed. A record's values are its whole tenths, error codes and empty or absent marks
// (core/records_view.h), never the display's doubles; the clock of a block's first record and
// the interval stand for the clocks when they are regular.
//
// A block holds the records whose logger clocks fall into one window of kRecordsPerBlock
// intervals, counted from the logger clock's zero. Where a block starts is so a matter of the
// records alone: the same records give the same blocks in every archive, and a logger's memory
// downloaded again gives, but for its last window or two, the blocks its download before gave,
// which the archive stores once and refers to.
//
// A block's bytes (before compression), all numbers as unsigned LEB128 varints:
//   format (1), channels (bit 0 temperature 1, bit 1 temperature 2, bit 2 humidity), records,
//   first clock, then either 0 and the interval (each clock is the first plus its index times
//   the interval) or 1 and each later clock's difference from the one before (zigzag); then each
//   channel's values in turn, each one of: the difference of its tenths from the channel's
//   previous tenths (zigzag, times 4), an error code times 4 plus 1, 2 for a position nothing
//   was stored in, 3 for a channel the record lacks.
// A block is named by the SHA-256 of those bytes; a download's packed digest covers the names
// of its blocks in order, so no stored value changes without its download's digest failing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records_view.h"

constexpr int kRecordsPerBlock = 256;

struct PackedBlock {
  std::string hash;   // SHA-256 of `bytes`, lower-case hex
  std::string bytes;  // packed, not compressed
  int records = 0;
};

// The records in blocks, in order.
std::vector<PackedBlock> packRecords(const RecordSet& records);
// The bytes of one block holding all of `records` (at most kRecordsPerBlock of them), wherever
// their windows fall.
std::string packedBlock(const RecordSet& records);
// "p1:" and the SHA-256 over the blocks' names in order, each followed by a line end.
std::string packedDigest(const std::vector<std::string>& blockHashes);
std::string packedDigestOf(const RecordSet& records);

// Appends a block's records to `into` (its clocks and the channels the block holds). False,
// with why, when the bytes are not a block of this format; nothing is read past them.
bool unpackBlock(std::string_view bytes, RecordSet& into, std::string& error);

// The records a block's bytes say it holds; -1 when they are no block of this format.
int packedBlockRecords(std::string_view bytes);

// The packed bytes compressed for storing (zlib), and back. Uncompressing refuses what is not
// such a block, and anything that would unpack beyond a block's largest size.
std::string compressBlock(std::string_view bytes);
bool uncompressBlock(std::string_view stored, std::string& bytes, std::string& error);

// A download's list of block numbers, as stored with it.
std::string encodeBlockList(const std::vector<long long>& numbers);
bool decodeBlockList(std::string_view stored, std::vector<long long>& numbers);
