#include "link/link_state.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "i18n/local_strings.h"
#include "i18n/more_texts.h"
#include "link/command_encoder.h"
#include "link/download_progress.h"
#include "link/link.h"
#include "link/port.h"
#include "link/reply_parser.h"
#include "model/device_table.h"
#include "model/logger_status.h"
#include "model/main_panel.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/serial/rs232.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"
#include "views/data_table.h"
#include "views/main_chart.h"

namespace {

constexpr int kReplyWindowTicks = 5;
constexpr std::uint8_t kRecordSilenceTicks = 15;
constexpr std::uint8_t kStopPhaseTicks = 20;
// A download's handshake ("I", "M", "t") may take up to three reply windows per command, also
// from a slow logger whose lines arrive in parts; a logger that answers but never completes it
// ends the download after this many ticks.
constexpr int kHandshakeTicks = 45;

// How far the current download has come.
struct DownloadProgress {
  bool recordsAsked = false;  // "D" has gone out: from now on every tick without a record counts
  bool stopAsked = false;     // the user pressed Stop
  int handshakeTicks = 0;
};
DownloadProgress download;

// The first part of a line whose CR has not come yet; the rest joins it.
char partLine[kMaxLineBytes];
int partLength = 0;

// Takes the next line from the input queue without waiting for bytes that have not arrived, and
// parses it. False when no whole line was there (a part is kept for its rest).
bool takeLine(int port) {
  const int queued = GetInQLen(port);
  if (queued <= 0) return false;
  const int want = std::min(queued, kMaxLineBytes - partLength);
  // Asking for no more than the queue holds returns at once: the read stops after a CR or when
  // the queue is empty.
  const int n = ComRdTerm(port, partLine + partLength, want, 13);
  if (n < 0) return false;
  partLength += n;
  // Fewer bytes than asked: the read ended at a CR. A full line buffer is a line of its own.
  if (n == want && partLength < kMaxLineBytes) return false;
  LinkState& l = linkState;
  std::memcpy(l.rxBuf, partLine, static_cast<std::size_t>(partLength));
  l.rxLen = partLength;
  partLength = 0;
  if (l.rxLen == 0) return true;
  // The line is followed by three zero bytes: the reply scan stops there.
  std::memset(l.rxBuf + l.rxLen, 0, 3);
  analysisComPortData();
  return true;
}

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
  } else if (l.fDownloadNow) {
    // A configuration command sent into a running download would reach a logger that is
    // streaming its records (new settings erase them): it waits for the end.
  } else if (l.keySetId || l.keyClock || l.keySetAlarm || l.keySetting || l.keyTempCali) {
    l.setLoggerStep = 1;
    linkEventHandler('k');
    l.fCmdFail = 1;
  }
}

// Reads the whole lines left of a finished download. It never waits for the rest of a line, and
// a line read here is gone when its CR notice comes. Every line takes at least its CR, so the
// bytes queued at the start bound it even while a logger keeps streaming.
void drainInput() {
  const int port = linkState.portNo;
  for (int budget = GetInQLen(port); budget > 0 && takeLine(port); --budget) {
  }
}

}  // namespace

void readLinkLine(int port) { takeLine(port); }

void forgetPartLine() { partLength = 0; }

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
        download.recordsAsked = true;
        downloadProgressAsked();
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
    if (l.fDownloadNow && l.fRecvD != 0) {
      // Before "D" a slow logger's handshake is no silence, but it must come to an end.
      if (download.recordsAsked)
        --l.fRecvD;
      else if (++download.handshakeTicks >= kHandshakeTicks)
        l.fRecvD = 0;
    }
    if (l.fEndCnt == 0)
      l.keyEnd = 0;
    else
      --l.fEndCnt;
  }
  ++l.ticks;
  if (l.ticks % 16 == 3) {
    if (!(l.gFlag & kFlagIdentified)) sendWarnMessage(warn2);
    // While records arrive the status line says so; the reminder waits for the end.
    if ((l.gFlag & kFlagUnsaved) && !l.fDownloadNow) sendWarnMessage(warn3);
  }
}

void reportEarlyEnd(const std::string& why) {
  const int expected = std::max(recordsInValues(replyFields.eLength), 0);
  std::string text = why.empty() ? std::string(warn8) : why + "\n" + warn8;
  // A logger that never announced its records leaves nothing to count.
  if (expected > 0 || loggedData.loggedLength > 0)
    text += "\n" +
            fillIn(moreText("RecordsArrived", "{done} of {total} records arrived."),
                   {{"done", std::to_string(loggedData.loggedLength)}, {"total", std::to_string(expected)}});
  sendWarnMessage(why.empty() ? std::string(warn8) : why);
  MessagePopup(warn11, text);
}

void updateAllPoint() {
  downloadProgressEnd();
  LinkState& l = linkState;
  const int expected = recordsInValues(replyFields.eLength);
  // A stop the user asked for ends the download as complete, also when its stop phase is over.
  const bool stopped = l.keyEnd != 0 || download.stopAsked;
  // A handshake that never got as far as asking for the records is no download either.
  const bool early = !stopped && (loggedData.loggedLength < expected || !download.recordsAsked);
  // Whatever arrived is shown and counts as unsaved, also when the download ended early.
  if (loggedData.loggedLength > 0) {
    updateTemperatureChart();
    l.gFlag |= kFlagUnsaved;
  }
  if (early) {
    reportEarlyEnd("");
  } else {
    sendUserMessage(msg3);
  }
}

void stopDownloadNow() {
  LinkState& l = linkState;
  if (!l.fDownloadNow) return;
  // The logger is told to stop streaming; what it sends after that is not read any more.
  if (ComIsOpen(l.portNo)) sendCommand('Q');
  downloadProgressEnd();
  l.fDownloadNow = 0;
  l.fRecvD = 0;
  l.keyStart = 0;
  l.keyEnd = 0;
  l.fEndCnt = 0;
  l.sendCmdChar = 0;
  l.cmdRecvCnt = 0;
  download = {};
  if (loggedData.loggedLength > 0) updateTemperatureChart();
  sendUserMessage(warn5);
}

int cStartCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  LinkState& l = linkState;
  if (refusedWhileDownloading()) return 0;
  if (l.keyEnd) return 0;  // a stop of records nobody asked for is still running
  if (!mayClearRecords()) return 0;
  FlushInQ(l.portNo);
  forgetPartLine();
  InstallComCallback(l.portNo, LWRS_RXFLAG, 0, 13, comPortCharDetCallBack, nullptr);
  l.gFlag &= static_cast<std::uint8_t>(~kFlagLinkProgress);
  l.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  SetLoggerDisable();
  l.keyStart = 1;
  l.keyEnd = 0;
  l.fDownloadNow = 1;
  l.fRecvD = kRecordSilenceTicks;
  download = {};
  downloadProgressStart();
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
  download.stopAsked = true;
  updateTemperatureChart();
  sendUserMessage(warn5);
  return 0;
}
