// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a stored block of records, as a block's packed bytes and as a download's list of
// blocks: nothing is read outside them, and what unpacks is records that pack into a block that
// unpacks to the same records again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive/record_blocks.h"

namespace {

#define check(holds) checkThat(holds, #holds)
void checkThat(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "does not hold: %s\n", what);
  std::abort();
}

void checkBlock(std::string_view bytes) {
  RecordSet records;
  std::string error;
  if (!unpackBlock(bytes, records, error)) {
    check(!error.empty());
    check(records.clocks.empty());
    return;
  }
  check(records.count() > 0 && records.count() <= kRecordsPerBlock);
  check(packedBlockRecords(bytes) == records.count());
  RecordSet again;
  check(unpackBlock(packedBlock(records), again, error));
  check(again.clocks == records.clocks);
  for (int c = 0; c < 3; ++c) {
    check(again.channels[c].size() == records.channels[c].size());
    for (std::size_t i = 0; i < records.channels[c].size(); ++i)
      check(exactValueOf(again.channels[c][i]) == exactValueOf(records.channels[c][i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkBlock(input);
  std::string bytes, error;
  if (uncompressBlock(input, bytes, error)) checkBlock(bytes);
  std::vector<long long> numbers;
  if (decodeBlockList(input, numbers))
    for (long long n : numbers) check(n > 0);
  return 0;
}
