// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_blocks.h"

#include <zlib.h>

#include "platform/digest/digest.h"

namespace {

// Splits a record set into blocks by clock window, writes each block as a run of varints, names it
// by its hash, and reads such blocks back. Packing goes from packRecords through packBlock to
// packValue; unpackBlock reads the same fields in the same order through Reader, so a change on
// one side needs its counterpart on the other. Compression is a separate step outside the hash:
// stored bytes go through uncompressBlock before unpackBlock can read them. The calls share no
// state but the record set that unpackBlock extends block by block.
constexpr std::uint64_t kFormat = 1;
// No block of this format unpacks to more: every record's clock and three values at their
// longest, and the header.
constexpr std::size_t kLargestBlock = 64 + static_cast<std::size_t>(kRecordsPerBlock) * 4 * 10;

// Seven bits go into each byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02, and 0 is a single zero byte.
void putVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Moves the sign to the lowest bit so that small steps either way stay short varints: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Walks the bytes once from the front; at_ moves past what has been read and never beyond the end.
// The bytes are viewed, not copied, so they must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool varint(std::uint64_t& v) {
    v = 0;
    // Ten bytes carry 64 bits, so a number still unfinished after the tenth is refused, as is one
    // cut off by the end of the bytes. On false, v may hold part of a number.
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= bytes_.size()) return false;
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool done() const { return at_ == bytes_.size(); }
  std::string_view rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The values the channel's records hold, each as the block writes it.
void packValue(std::string& out, double value, std::int64_t& previous) {
  const ExactValue v = exactValueOf(value);
  switch (v.kind) {
    case ExactValue::Kind::tenths:
      // The lowest two bits tell the kind of value, 0 here. With a previous of 215, a value of 213
      // tenths is a step of -2, zigzag 3, written as 12. Error codes and marks leave previous
      // alone, so the next tenths continue from the last real ones.
      putVarint(out, zigzag(v.number - previous) << 2);
      previous = v.number;
      return;
    case ExactValue::Kind::error: putVarint(out, (static_cast<std::uint64_t>(v.number) << 2) | 1); return;
    case ExactValue::Kind::none: putVarint(out, value == kEmptyValue ? 2 : 3); return;
  }
}

// Needs a count of at least 1, as the first clock is read at once, and channels whose values reach
// to first + count.
std::string packBlock(const RecordSet& r, int first, int count, unsigned channels) {
  std::string out;
  putVarint(out, kFormat);
  putVarint(out, channels);
  putVarint(out, static_cast<std::uint64_t>(count));
  const std::uint32_t* clocks = r.clocks.data() + first;
  putVarint(out, clocks[0]);
  // The first two clocks set the interval to try. Clocks 100, 110, 120 are written as 100, 0, 10;
  // with 125 as the last they become 100, 1, 20, 30, the steps 10 and 15 in zigzag. A single
  // record counts as regular with interval 0, and a clock that steps back at the start goes to the
  // second form.
  const std::int64_t step = count > 1 ? static_cast<std::int64_t>(clocks[1]) - clocks[0] : 0;
  bool regular = step >= 0;
  for (int i = 1; regular && i < count; ++i)
    regular = static_cast<std::int64_t>(clocks[i]) == static_cast<std::int64_t>(clocks[0]) + i * step;
  if (regular) {
    putVarint(out, 0);
    putVarint(out, static_cast<std::uint64_t>(step));
  } else {
    putVarint(out, 1);
    for (int i = 1; i < count; ++i)
      putVarint(out, zigzag(static_cast<std::int64_t>(clocks[i]) - static_cast<std::int64_t>(clocks[i - 1])));
  }
  for (int c = 0; c < 3; ++c) {
    if ((channels & (1u << c)) == 0) continue;
    // Each channel starts again from 0, so its first tenths are written whole and the block can be
    // read without the one before it.
    std::int64_t previous = 0;
    for (int i = 0; i < count; ++i)
      packValue(out, r.channels[c][static_cast<std::size_t>(first + i)], previous);
  }
  return out;
}

}  // namespace

static unsigned channelsOf(const RecordSet& r) {
  // The channels every record holds a value of (as the records' view takes them).
  unsigned channels = 0;
  // A channel with fewer values than there are clocks is left out whole, which keeps packBlock's
  // indexes within the channels it is given.
  for (int c = 0; c < 3; ++c)
    if (!r.channels[c].empty() && r.channels[c].size() >= r.clocks.size()) channels |= 1u << c;
  return channels;
}

std::string packedBlock(const RecordSet& records) {
  return records.count() == 0 ? std::string() : packBlock(records, 0, records.count(), channelsOf(records));
}

std::vector<PackedBlock> packRecords(const RecordSet& r) {
  std::vector<PackedBlock> blocks;
  const int n = r.count();
  const unsigned channels = channelsOf(r);
  // With a sample rate of 60 the span is 15360: clocks 15300 and 15360 lie in windows 0 and 1 and
  // so in different blocks. A rate of zero or less counts as 1, which keeps the division below
  // defined.
  const std::uint64_t span =
      static_cast<std::uint64_t>(r.sampleRate > 0 ? r.sampleRate : 1) * kRecordsPerBlock;
  int first = 0;
  while (first < n) {
    const std::uint64_t window = r.clocks[static_cast<std::size_t>(first)] / span;
    // Every block takes at least one record, so the outer loop moves on. The limit on the count
    // matters when clocks lie closer than the interval or repeat: the rest of that window then
    // goes into a further block.
    int end = first + 1;
    while (end < n && end - first < kRecordsPerBlock &&
           r.clocks[static_cast<std::size_t>(end)] / span == window)
      ++end;
    PackedBlock block;
    block.records = end - first;
    // All blocks get the channels of the whole set, as unpackBlock refuses a block whose channels
    // differ from those before it.
    block.bytes = packBlock(r, first, block.records, channels);
    block.hash = Sha256Hex(block.bytes);
    blocks.push_back(std::move(block));
    first = end;
  }
  return blocks;
}

std::string packedDigest(const std::vector<std::string>& blockHashes) {
  std::string text;
  // 65 is the 64 hex digits of a SHA-256 and the line end.
  text.reserve(blockHashes.size() * 65);
  for (const std::string& h : blockHashes) {
    text += h;
    text += '\n';
  }
  return "p1:" + Sha256Hex(text);
}

std::string packedDigestOf(const RecordSet& records) {
  std::vector<std::string> names;
  for (PackedBlock& b : packRecords(records)) names.push_back(std::move(b.hash));
  return packedDigest(names);
}

// Everything is read into local vectors and appended to `into` at the very end, so a block refused
// halfway leaves the records as they were.
bool unpackBlock(std::string_view bytes, RecordSet& into, std::string& error) {
  Reader in(bytes);
  std::uint64_t format = 0, channels = 0, count = 0, first = 0, mode = 0;
  if (!in.varint(format) || format != kFormat) {
    error = "not a block of records of this program";
    return false;
  }
  // The count is checked before it is used to reserve memory, so a damaged header cannot ask for
  // more than one block's worth.
  if (!in.varint(channels) || channels > 7 || !in.varint(count) || count == 0 || count > kRecordsPerBlock ||
      !in.varint(first) || first > UINT32_MAX || !in.varint(mode) || mode > 1) {
    error = "the block's header is damaged";
    return false;
  }
  const std::size_t start = into.clocks.size();
  // A block's channels must be those of the blocks before it in the same download.
  for (int c = 0; c < 3; ++c) {
    const bool has = (channels & (1u << c)) != 0;
    // Once there are records, a channel counts as present when it holds as many values as there
    // are clocks. Without this test the channels and clocks would stop lining up by index.
    if (start > 0 && has != (into.channels[c].size() == start && !into.channels[c].empty())) {
      error = "the block's channels are not those of the blocks before it";
      return false;
    }
  }
  std::vector<std::uint32_t> clocks;
  clocks.reserve(count);
  clocks.push_back(static_cast<std::uint32_t>(first));
  std::uint64_t step = 0;
  if (mode == 0 && !in.varint(step)) {
    error = "the block's clocks are damaged";
    return false;
  }
  for (std::uint64_t i = 1; i < count; ++i) {
    std::int64_t clock = 0;
    if (mode == 0) {
      clock = static_cast<std::int64_t>(first + i * step);
    } else {
      std::uint64_t delta = 0;
      // No step between two logger clocks is longer than the clock itself.
      if (!in.varint(delta) || delta > 2 * static_cast<std::uint64_t>(UINT32_MAX)) {
        error = "the block's clocks are damaged";
        return false;
      }
      clock = static_cast<std::int64_t>(clocks.back()) + unzigzag(delta);
    }
    // The interval is tested as well as the clock, because a huge one could wrap around in the
    // multiplication and land on a clock that looks valid.
    if (clock < 0 || clock > static_cast<std::int64_t>(UINT32_MAX) || step > UINT32_MAX) {
      error = "the block's clocks are damaged";
      return false;
    }
    clocks.push_back(static_cast<std::uint32_t>(clock));
  }
  std::vector<double> values[3];
  for (int c = 0; c < 3; ++c) {
    if ((channels & (1u << c)) == 0) continue;
    std::int64_t previous = 0;
    values[c].reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t v = 0;
      if (!in.varint(v)) {
        error = "the block's values are damaged";
        return false;
      }
      switch (v & 3) {
        case 0: {
          // Previous fits in 32 bits and the step is at most 2^61 either way, so the sum cannot
          // overflow before its range is tested.
          const std::int64_t tenths = previous + unzigzag(v >> 2);
          if (tenths < INT32_MIN || tenths > INT32_MAX) {
            error = "the block's values are damaged";
            return false;
          }
          previous = tenths;
          values[c].push_back(tenthsValue(static_cast<std::int32_t>(tenths)));
          break;
        }
        case 1:
          if ((v >> 2) > INT32_MAX) {
            error = "the block's values are damaged";
            return false;
          }
          // An error record's value is above 10000; one of code 0 keeps a half above it.
          values[c].push_back(kAbsentChannel + ((v >> 2) == 0 ? 0.5 : static_cast<double>(v >> 2)));
          break;
        default:
          // The marks are exactly 2 and 3; a larger number with the same low bits, such as 6, is
          // not a value the packing writes.
          if (v > 3) {
            error = "the block's values are damaged";
            return false;
          }
          values[c].push_back(v == 2 ? kEmptyValue : kAbsentChannel);
      }
    }
  }
  if (!in.done()) {
    error = "the block holds more than its records";
    return false;
  }
  into.clocks.insert(into.clocks.end(), clocks.begin(), clocks.end());
  // Channels the block lacks have an empty vector here and gain nothing.
  for (int c = 0; c < 3; ++c)
    into.channels[c].insert(into.channels[c].end(), values[c].begin(), values[c].end());
  return true;
}

// Reads no further than the count, so a number returned here does not mean that unpackBlock will
// accept the rest.
int packedBlockRecords(std::string_view bytes) {
  Reader in(bytes);
  std::uint64_t format = 0, channels = 0, count = 0;
  if (!in.varint(format) || format != kFormat || !in.varint(channels) || !in.varint(count) || count == 0 ||
      count > kRecordsPerBlock)
    return -1;
  return static_cast<int>(count);
}

std::string compressBlock(std::string_view bytes) {
  std::string out;
  // The unpacked size goes in front of the zlib stream, so that uncompressBlock knows how much
  // room to make.
  putVarint(out, bytes.size());
  const std::size_t head = out.size();
  // Room goes in as the space available and comes back as the length written, which the second
  // resize cuts the string to.
  uLongf room = compressBound(static_cast<uLong>(bytes.size()));
  out.resize(head + room);
  compress2(reinterpret_cast<Bytef*>(out.data() + head), &room, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
  out.resize(head + room);
  return out;
}

bool uncompressBlock(std::string_view stored, std::string& bytes, std::string& error) {
  Reader in(stored);
  std::uint64_t size = 0;
  // The limit works out at 64 + 256 * 4 * 10 = 10304 bytes and is tested before the buffer is
  // made, so a damaged size cannot claim a large one.
  if (!in.varint(size) || size == 0 || size > kLargestBlock) {
    error = "the stored block is damaged";
    return false;
  }
  const std::string_view compressed = in.rest();
  bytes.resize(size);
  uLongf got = static_cast<uLongf>(size);
  uLong used = static_cast<uLong>(compressed.size());
  const int status = uncompress2(reinterpret_cast<Bytef*>(bytes.data()), &got,
                                 reinterpret_cast<const Bytef*>(compressed.data()), &used);
  // The stream must give exactly the size promised and use up all the stored bytes, so anything
  // left behind it is refused too. On false, bytes has already been resized and its content means
  // nothing.
  if (status != Z_OK || got != size || used != compressed.size()) {
    error = "the stored block does not uncompress";
    return false;
  }
  return true;
}

// Numbers 5, 6, 9 are stored as the steps 5, 1, 3, in zigzag 10, 2, 6. No count is written: the
// list ends with its bytes, and an empty list is an empty string.
std::string encodeBlockList(const std::vector<long long>& numbers) {
  std::string out;
  long long previous = 0;
  for (long long n : numbers) {
    putVarint(out, zigzag(n - previous));
    previous = n;
  }
  return out;
}

bool decodeBlockList(std::string_view stored, std::vector<long long>& numbers) {
  numbers.clear();
  Reader in(stored);
  long long previous = 0;
  while (!in.done()) {
    std::uint64_t v = 0;
    // A block's number is positive and far below 2^62, and so is every step between two.
    constexpr long long kLargest = 1LL << 62;
    if (!in.varint(v) || v > static_cast<std::uint64_t>(kLargest)) return false;
    // Both terms are bounded, previous by 2^62 and the step by 2^61, so the sum stays within a
    // long long. On false, numbers keeps those read before the bad one.
    previous += unzigzag(v);
    if (previous <= 0 || previous > kLargest) return false;
    numbers.push_back(previous);
  }
  return true;
}
