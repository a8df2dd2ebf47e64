// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/line_reads.h"

#include <algorithm>
#include <vector>

#include "platform/serial/rs232.h"

// Reads at most one line from the queue, asking for no more than is queued so that it need not
// wait. ComRdTerm leaves out the CR it stops at, so it is put back here. With maxLine 80 and kept
// 78, two bytes fill the line and get a CR too.
std::string readNoticedLine(int port, int kept, int maxLine) {
  const int queued = GetInQLen(port);
  if (queued <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(maxLine));
  const int room = maxLine - kept;
  const int want = std::min(queued, room);
  const int n = ComRdTerm(port, buffer.data(), want, 13);
  if (n < 0) return {};
  std::string bytes(buffer.data(), static_cast<std::size_t>(n));
  // Fewer bytes than asked: the read ended at a CR. A full line buffer ends its line too.
  if (n < want || n >= room) bytes += '\r';
  return bytes;
}

std::string readQueuedLines(int port, int maxLine) {
  std::string bytes;
  std::vector<char> buffer(static_cast<std::size_t>(maxLine));
  for (int budget = GetInQLen(port); budget > 0;) {
    const int want = std::min(budget, maxLine);
    const int n = ComRdTerm(port, buffer.data(), want, 13);
    if (n < 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    if (n < want) {
      bytes += '\r';
      // The extra one is the CR, taken from the queue but not counted in n. With "AB", CR, "CD"
      // queued, the budget goes from 5 to 2 and then to 0.
      budget -= n + 1;
    } else {
      budget -= n;
    }
  }
  return bytes;
}
