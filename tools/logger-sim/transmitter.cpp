// SPDX-License-Identifier: GPL-3.0-or-later
#include "transmitter.h"

#include <algorithm>

namespace loggersim {

void Transmitter::send(std::string bytes, int64_t notBeforeMs, int64_t gapMs) {
  if (bytes.empty()) return;
  queue_.push_back({std::move(bytes), 0, bitCeil(notBeforeMs), bitCeil(gapMs)});
}

int64_t Transmitter::startBit(const Chunk& chunk) const {
  // A chunk that has started runs on without a pause; the next one waits for its own time.
  if (chunk.sent > 0) return lineFreeBit_;
  return std::max(chunk.notBeforeBit, lineFreeBit_ + chunk.gapBits);
}

std::string Transmitter::take(int64_t nowMs) {
  const int64_t nowBit = bitFloor(nowMs);
  std::string out;
  while (!queue_.empty()) {
    Chunk& chunk = queue_.front();
    const int64_t start = startBit(chunk);
    const int64_t due = (nowBit - start) / kBitsPerByte;  // whole bytes out since start
    if (nowBit < start || due <= 0) break;
    const size_t count = std::min(static_cast<size_t>(due), chunk.bytes.size() - chunk.sent);
    out.append(chunk.bytes, chunk.sent, count);
    chunk.sent += count;
    lineFreeBit_ = start + static_cast<int64_t>(count) * kBitsPerByte;
    if (chunk.sent < chunk.bytes.size()) break;
    queue_.pop_front();
  }
  return out;
}

int64_t Transmitter::nextByteAtMs() const {
  if (queue_.empty()) return -1;
  return msCeil(startBit(queue_.front()) + kBitsPerByte);
}

}  // namespace loggersim
