// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port.h"

#include "link/link.h"
#include "link/link_state.h"
#include "model/records.h"
#include "platform/serial/rs232.h"

namespace {
constexpr int kQueueBytes = 1024;
constexpr int kCR = 13;
}  // namespace

void prepareLinkPort() {
  const int port = linkState.portNo;
  SetComTime(port, 1.0);
  FlushInQ(port);
  FlushOutQ(port);
  // Goes with the input flush: a first part kept across it would be joined to the start of an
  // unrelated line.
  forgetPartLine();
  InstallComCallback(port, LWRS_RXFLAG, 0, kCR, comPortCharDetCallBack, nullptr);
}

int openLinkPort() {
  const LinkState& l = linkState;
  const int r =
      OpenComConfig(l.portNo, "", l.baudRate, l.parity, l.dataBits, l.stopBits, kQueueBytes, kQueueBytes);
  // The port is prepared only after a successful open; a negative code goes to the caller.
  if (r < 0) return r;
  prepareLinkPort();
  return 0;
}
