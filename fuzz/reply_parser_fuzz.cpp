// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes from the logger, in any state of the link and for any model: the reply reader and
// the link object must never read or write outside their own memory, and the link must keep
// its counts in their bounds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocol/logger_link.h"
#include "protocol/models.h"

namespace {

class FuzzPort final : public LinkPort {
 public:
  void send(std::string_view bytes) override { sent += bytes.size(); }
  bool isOpen() const override { return true; }
  void reopen() override {}
  std::string takeQueued() override { return {}; }
  std::size_t sent = 0;
};

class FuzzObserver final : public LinkObserver {
 public:
  int modelIndex() const override { return model; }
  bool record(const RecordReply& d, int lineBytes) override {
    if (d.count < 0 || d.count > 3 || lineBytes < 2) std::abort();
    return stored++ < channelCapacity(model);
  }
  std::string commandBytes(char command) override { return std::string(1, command) + " 0\r"; }
  int model = 1;
  int stored = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  FuzzPort port;
  FuzzObserver observer;
  // The first bytes choose the model and the state the bytes meet.
  observer.model = data[0] % kModelCount;
  const std::uint8_t state = data[1];
  LoggerLink link(port, observer);
  if (state & 1) link.startDownload();
  if (state & 2) link.assumeHandshake({true, true, true, true});
  if (state & 4) link.request(LinkRequest::readCalibration);
  if (state & 8) link.tick();
  // The rest arrives in pieces cut where a byte 0xFF stands, with a tick between them.
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\xFF');
    link.bytesReceived(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
    link.tick();
  }
  if (link.partLength() >= static_cast<std::size_t>(kMaxReplyLineBytes)) std::abort();
  if (link.recordsStored() > observer.stored) std::abort();
  return 0;
}
