#include "link/link_state.h"

#include <cstring>

#include "i18n/local_strings.h"
#include "link/command_encoder.h"
#include "link/link.h"
#include "link/port.h"
#include "link/reply_parser.h"
#include "model/device_table.h"
#include "model/main_panel.h"
#include "model/model_facts.h"
#include "model/records.h"
#include "model/status_line.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/serial/rs232.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "views/data_table.h"
#include "views/main_chart.h"

namespace {

constexpr int kReplyWindowTicks = 5;
constexpr std::uint8_t kRecordSilenceTicks = 15;
constexpr std::uint8_t kStopPhaseTicks = 20;

void send(char letter) {
  sendCommand(letter);
  linkState.sendCmdChar = letter;
}

// The reply window of the outstanding command is over.
void endReplyWindow() {
  LinkState& l = linkState;
  // An unanswered configuration command, or a port that has gone away: open it afresh.
  if ((l.fCmdFail && l.sendCmdChar != 't') || !ComIsOpen(l.portNo)) {
    if (l.fCmdFail && l.sendCmdChar != 't') {
      if (l.gFlag & kFlagIdentified) sendWarnMessage(warn16);
      l.keyStart = 0;
    }
    CloseCom(l.portNo);
    openLinkPort();
  }
  if (l.setLoggerStep != 0) {
    if (l.fCmdFail) {
      l.setLoggerStep = 0;
      l.keySetting = 0;
      MessagePopup(warn9, warn16);
    } else {
      // An alarm command is followed by the settings command of the same sequence.
      if (l.sendCmdChar != 'A') l.setLoggerStep = 0;
      if (l.sendCmdChar == 'S') HidePanel(idSetLogger);
    }
  }
  l.cmdRecvCnt = 0;
  l.sendCmdChar = 0;
}

void chooseNextCommand() {
  LinkState& l = linkState;
  l.cmdRecvCnt = 0;
  if (l.keyEnd) {
    linkEventHandler('k');
  } else if (!(l.gFlag & kFlagIdentified)) {
    linkEventHandler('n');
  } else if (!(l.gFlag & kFlagMemoryRead)) {
    linkEventHandler('s');
  } else if (!(l.gFlag & kFlagStatusQueried)) {
    linkEventHandler('t');
    l.gFlag |= kFlagStatusQueried;
  } else if (!(l.gFlag & kFlagEnableApplied)) {
    if (modelFacts(currDeviceId).disabledByStatus)
      SetLoggerDisable();
    else
      SetLoggerEnable();
    l.gFlag |= kFlagEnableApplied;
  } else if (l.keyStart) {
    linkEventHandler('k');
  } else if (l.keySetId || l.keyClock || l.keySetAlarm || l.keySetting || l.keyTempCali) {
    l.setLoggerStep = 1;
    linkEventHandler('k');
    l.fCmdFail = 1;
  }
}

// Reads what is left of a finished download. Bounded by what was queued when it began, so a
// logger that keeps streaming cannot hold the program here.
void drainInput() {
  const int port = linkState.portNo;
  int left = GetInQLen(port);
  while (left > 0 && GetInQLen(port) > 0) {
    const int before = GetInQLen(port);
    readLinkLine(port);
    const int after = GetInQLen(port);
    left -= before > after ? before - after : before;
  }
}

}  // namespace

void readLinkLine(int port) {
  LinkState& l = linkState;
  if (GetInQLen(port) <= 0) return;
  const int n = ComRdTerm(port, l.rxBuf, kMaxLineBytes, 13);
  l.rxLen = n < 0 ? 0 : n;
  if (l.rxLen == 0) return;
  // The line is followed by three zero bytes: the reply scan stops there.
  std::memset(l.rxBuf + l.rxLen, 0, 3);
  analysisComPortData();
}

void linkEventHandler(char event) {
  LinkState& l = linkState;
  switch (event) {
    case 'n': send('I'); break;
    case 's': send('M'); break;
    case 't': send('t'); break;
    case 'k':
      if (l.keyEnd) {
        send('Q');  // keyEnd stays set until the stop phase is over
      } else if (l.keyStart) {
        send('D');
        l.keyStart = 0;
      } else if (l.keySetId) {
        send('J');
        l.keySetId = 0;
      } else if (l.keyClock) {
        send('C');
        l.keyClock = 0;
      } else if (l.keySetAlarm) {
        send('A');
        l.keySetAlarm = 0;
      } else if (l.keySetting) {
        send('S');
        l.keySetting = 0;
      } else if (l.keyTempCali == 1) {
        send('R');
        l.keyTempCali = 2;
      } else if (l.keyTempCali == 2) {
        send('r');
        l.keyTempCali = 0;
      } else if (l.keyTempCali == 3) {
        send('r');
        l.keyTempCali = 4;
      }
      break;
    default: break;
  }
}

void linkTick(int event) {
  LinkState& l = linkState;
  if (event == EVENT_TIMER_TICK) {
    if (l.sendCmdChar != 0) {
      if (++l.cmdRecvCnt >= kReplyWindowTicks) endReplyWindow();
    } else {
      chooseNextCommand();
    }
    if (l.fRecvD == 0 && l.fDownloadNow) {
      drainInput();
      updateAllPoint();
      l.fDownloadNow = 0;
      l.keyEnd = 0;
    }
    // Silence counts only while the logger owes no answer: a slow logger's handshake before the
    // records start is no silence.
    if (l.fDownloadNow && l.fRecvD != 0 && l.sendCmdChar == 0) --l.fRecvD;
    if (l.fEndCnt == 0)
      l.keyEnd = 0;
    else
      --l.fEndCnt;
  }
  ++l.ticks;
  if (l.ticks % 16 == 3) {
    if (!(l.gFlag & kFlagIdentified)) sendWarnMessage(warn2);
    if (l.gFlag & kFlagUnsaved) sendWarnMessage(warn3);
  }
}

void updateAllPoint() {
  LinkState& l = linkState;
  const int values = loggerDataNum(currDeviceId);
  const int expected = values >= 2 ? replyFields.eLength / values : replyFields.eLength;
  // Nothing at all from a logger that never answered is no download either.
  const bool noLogger = loggedData.loggedLength == 0 && !(l.gFlag & kFlagIdentified);
  const bool early = (loggedData.loggedLength < expected || noLogger) && l.keyEnd == 0;
  // Whatever arrived is shown and counts as unsaved, also when the download ended early.
  if (loggedData.loggedLength > 0) {
    updateTemperatureChart();
    l.gFlag |= kFlagUnsaved;
  }
  if (early) {
    sendWarnMessage(warn8);
    MessagePopup(warn11, warn8);
  } else {
    sendUserMessage(msg3);
  }
}

int cStartCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  LinkState& l = linkState;
  if (l.keyEnd) return 0;  // a stop is still running
  if (loggedData.loggedLength != 0 && ConfirmPopup(warn9, warn10) != 1) return 0;
  FlushInQ(l.portNo);
  InstallComCallback(l.portNo, LWRS_RXFLAG, 0, 13, comPortCharDetCallBack, nullptr);
  l.gFlag &= static_cast<std::uint8_t>(~kFlagLinkProgress);
  l.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  SetLoggerDisable();
  l.keyStart = 1;
  l.keyEnd = 0;
  l.fDownloadNow = 1;
  l.fRecvD = kRecordSilenceTicks;
  clearLoggedData();
  loggedData.loggedLength = 0;
  ClearTemperatureChart();
  updateTable();
  sendUserMessage(warn4);
  return 0;
}

int cEndCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  LinkState& l = linkState;
  if (l.fRecvD == 0) return 0;  // no records are expected
  l.keyEnd = 1;
  l.fEndCnt = kStopPhaseTicks;
  updateTemperatureChart();
  sendUserMessage(warn5);
  return 0;
}
