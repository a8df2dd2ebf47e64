// Any reply line of up to 1024 bytes, in any link state and for any model: the parser must
// never read or write outside the line buffer, the shared records or the record store.

#include <cstdint>
#include <cstring>

#include "link/reply_parser.h"
#include "model/device_table.h"
#include "model/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static bool ready = false;
  if (!ready) {
    loggedData.ldPtr = obtainRecordStore();
    ready = true;
  }
  // The first bytes choose the state the line meets.
  currDeviceId = 1 + data[0] % 24;
  ValPtrInit(currDeviceId);
  linkState = {};
  linkState.fDownloadNow = data[1] & 1;
  linkState.keyEnd = (data[1] >> 1) & 1;
  linkState.sendCmdChar = static_cast<char>(data[2]);
  loggedData.loggedLength = (data[1] & 4) ? loggedData.capacity - 1 : 0;
  data += 3;
  size -= 3;
  const std::size_t n = size < static_cast<std::size_t>(kMaxLineBytes) ? size : kMaxLineBytes;
  std::memcpy(linkState.rxBuf, data, n);
  std::memset(linkState.rxBuf + n, 0, 3);
  linkState.rxLen = static_cast<std::int32_t>(n);
  eiPaser();
  return 0;
}
