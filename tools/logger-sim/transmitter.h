// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logger's serial transmitter: bytes leave one after the other at the pace of the baud
// rate, ten bit times per byte (start bit, eight data bits, stop bit). Time is virtual,
// in milliseconds given by the caller, so the pace is exact however often it is asked.

#include <cstdint>
#include <deque>
#include <string>

namespace loggersim {

class Transmitter {
 public:
  explicit Transmitter(int baud) : baud_(baud > 0 ? baud : 1) {}

  // Queues bytes that may not start before `notBeforeMs`, and not before `gapMs` after the
  // bytes queued ahead of them have gone out.
  void send(std::string bytes, int64_t notBeforeMs, int64_t gapMs = 0);
  // The bytes that have gone out completely by `nowMs`.
  std::string take(int64_t nowMs);
  // Nothing queued that has not gone out yet.
  bool idle() const { return queue_.empty(); }
  // When the line is free of everything queued so far, if nothing more is queued, in
  // milliseconds rounded up; only meaningful when idle.
  int64_t freeAtMs() const { return msCeil(lineFreeBit_); }
  // When the next queued byte will have gone out, in milliseconds rounded up; -1 when idle.
  int64_t nextByteAtMs() const;
  void clear() { queue_.clear(); }

 private:
  struct Chunk {
    std::string bytes;
    size_t sent = 0;
    int64_t notBeforeBit;
    int64_t gapBits;
  };
  int64_t bitFloor(int64_t ms) const { return ms * baud_ / 1000; }
  int64_t bitCeil(int64_t ms) const { return (ms * baud_ + 999) / 1000; }
  int64_t msCeil(int64_t bit) const { return (bit * 1000 + baud_ - 1) / baud_; }
  int64_t startBit(const Chunk& chunk) const;

  static constexpr int64_t kBitsPerByte = 10;
  int64_t baud_;
  std::deque<Chunk> queue_;
  int64_t lineFreeBit_ = 0;  // bit time at which the last byte sent has gone out
};

}  // namespace loggersim
