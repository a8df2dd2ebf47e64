#include "link/link.h"

#include <cstring>

#include "model/datetime.h"
#include "model/panels.h"
#include "model/records.h"
#include "model/status_line.h"
#include "platform/clock/clock.h"
#include "platform/serial/rs232.h"
#include "platform/text/text.h"
#include "platform/ui/ui.h"

namespace {
// An adapter pulled out: the serial layer has closed the port; say so and run on.
void portLost(int port, int error) {
  sendWarnMessage(format("COM%d: %s", port, GetRS232ErrorString(error).c_str()));
}
}  // namespace

void linkInit() {
  // The link starts from the start-up values of the shared records.
  SetComLostHandler(portLost);
}

void comPortCharDetCallBack(int port, int, void*) {
  LinkState& l = linkState;
  if (GetInQLen(port) <= 0) return;
  const int n = ComRdTerm(port, l.rxBuf, kMaxLineBytes, 13);
  l.rxLen = n < 0 ? 0 : n;
  if (l.rxLen == 0) return;
  // The line is followed by three zero bytes: the reply scan stops at the first.
  std::memset(l.rxBuf + l.rxLen, 0, 3);
}

int timeTickCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_TIMER_TICK) return 0;
  const std::string date = dateStr();
  const std::string time = TimeStr();
  SetCtrlVal(idMonitor, mainctl::kPcDate, date);
  SetCtrlVal(idMonitor, mainctl::kPcTime, time);
  return 0;
}

void registerLinkCallbacks() { RegisterCallback("timeTickCallBack", timeTickCallBack); }
