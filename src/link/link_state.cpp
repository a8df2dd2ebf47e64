// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link_state.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <variant>

#include "config/calibration.h"
#include "config/logger_settings.h"
#include "config/settings_file.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "link/command_encoder.h"
#include "link/config_events.h"
#include "link/download_archiving.h"
#include "link/download_progress.h"
#include "link/link.h"
#include "link/port.h"
#include "model/device_model.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/logger_status.h"
#include "model/main_panel.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/panel_handles.h"
#include "platform/serial/line_reads.h"
#include "platform/serial/rs232.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"
#include "views/data_table.h"
#include "views/limits.h"
#include "views/main_chart.h"

namespace {

// The monitor's serial port as the link sees it.
class MonitorPort final : public LinkPort {
 public:
  // The port number is read from linkState at each call, so a port chosen later is used without
  // binding the link again.
  void send(std::string_view bytes) override {
    ComWrt(linkState.portNo, bytes.data(), static_cast<int>(bytes.size()));
  }
  bool isOpen() const override { return ComIsOpen(linkState.portNo) != 0; }
  // Opening through openLinkPort also sets the time-out, flushes both queues, drops a kept part
  // line and installs the CR callback again.
  void reopen() override {
    CloseCom(linkState.portNo);
    openLinkPort();
  }
  std::string takeQueued() override { return readQueuedLines(linkState.portNo, kMaxLineBytes); }
};

// What the link reports, shown in the monitor's windows.
class MonitorObserver final : public LinkObserver {
 public:
  int modelIndex() const override { return currDeviceId; }

  void identified(const Identification& i) override {
    configEvents_.identified(i.id);
    ReplyFields& r = replyFields;
    // The update calls below take no arguments, so the ID and model code have to be in replyFields
    // before them.
    copyTextCut(r.eId, sizeof r.eId, i.id);
    copyTextCut(r.eDeviceName, sizeof r.eDeviceName, i.modelCode);
    updateDeviceName();
    updateId();
    // Another model offers other choices: the settings window shows them and its stored settings.
    if (prevDeviceId != currDeviceId) {
      updatePanelLogSetting();
      RecallLogSetting();
    }
  }

  void memoryStatus(const MemoryStatus& m) override {
    ReplyFields& r = replyFields;
    // This counts values, not records; recordsInValues converts it where records are needed. 300
    // values from a logger with two values a record stand for 150 records.
    r.eLength = m.values;
    r.eSampleRate = m.sampleRate;
    r.eUnit = m.unit;
    // The conversion uses the version already held in replyFields, which this reply does not
    // bring.
    r.eSampleTime = log2Pc(m.firstClock, replyFields.eVersion);
    configEvents_.memoryReported(
        {recordsInValues(currDeviceId, m.values), m.sampleRate, m.unit, r.eSampleTime});
    updateSchedule();
    loggerStatusArrived();
  }

  // Passes the values to updatePoint through replyFields and tells the link whether a record was
  // really stored. A reply that stores nothing leaves the unsaved flag and the progress bar as
  // they were.
  bool record(const RecordReply& d, int lineBytes) override {
    ReplyFields& r = replyFields;
    // Only values the reply carries are overwritten: with a count of 2, eValue3 keeps its former
    // content.
    if (d.count >= 1) r.eValue1 = d.values[0];
    if (d.count >= 2) r.eValue2 = d.values[1];
    if (d.count >= 3) r.eValue3 = d.values[2];
    const int before = loggedData.loggedLength;
    updatePoint();
    // The length is the sign of success here: if it was 500 before updatePoint and still is,
    // nothing was stored.
    if (loggedData.loggedLength == before) return false;
    // From the first record on there is something to lose.
    linkState.gFlag |= kFlagUnsaved;
    // Must follow updatePoint, because the progress bar takes its count of finished records from
    // loggedLength.
    downloadProgressRecord(lineBytes);
    return true;
  }

  // The current model, not the reply, decides which part is copied. A model with neither kind of
  // calibration leaves loggerParams unchanged, but the arrival is still announced.
  void calibration(const CalibrationReply& c, bool forDisplay) override {
    LoggerParams& p = loggerParams;
    if (modelFacts(currDeviceId).calibration == Calibration::temperature) {
      // Copies every element of the reply without a bound of its own, so tempCaliData must be at
      // least as long as c.temperature.
      std::copy(c.temperature.begin(), c.temperature.end(), p.tempCaliData);
    } else if (modelFacts(currDeviceId).calibration == Calibration::humidity) {
      copyTextCut(p.rhCaliZstr, sizeof p.rhCaliZstr, c.zero);
      copyTextCut(p.rhCaliSstr, sizeof p.rhCaliSstr, c.span);
    }
    calibrationReplyArrived(forDisplay);
  }

  void status(bool disabled) override {
    if (disabled)
      SetLoggerDisable();
    else
      SetLoggerEnable();
  }

  // Silence is read according to the model: one marked disabledByStatus counts as disabled, any
  // other as enabled.
  void statusUnanswered() override {
    if (modelFacts(currDeviceId).disabledByStatus)
      SetLoggerDisable();
    else
      SetLoggerEnable();
  }

  void lineWhile(char command) override {
    if (command == 'C') sendUserMessage(msg10);
    if (command == 'S') sendUserMessage(msg9);
  }

  // The event record is told whether an answer came, hence the negation. The warning needs an
  // identified logger; before that, reminder() warns with warn2 instead.
  void replyWindowEnded(char command, bool unanswered) override {
    configEvents_.windowEnded(command, !unanswered);
    if (unanswered && monitorLink.handshake().identified) sendWarnMessage(warn16);
  }

  void sequenceFailed() override { MessagePopup(warn9, warn16); }
  void settingsAccepted() override { HidePanel(idSetLogger); }
  void recordsAsked() override { downloadProgressAsked(); }
  void downloadEnded(DownloadOutcome outcome) override { updateAllPoint(outcome); }

  void reminder(bool identified, bool downloading) override {
    if (!identified) sendWarnMessage(warn2);
    // While records arrive the status line says so; the reminder waits for the end.
    if ((linkState.gFlag & kFlagUnsaved) && !downloading) sendWarnMessage(warn3);
  }

  // The event record hears of the command before its text is built, so an empty text has to be
  // followed by notSent().
  std::string commandBytes(char command) override {
    configEvents_.sending(command, currDeviceId);
    std::string bytes = commandText(command);
    if (bytes.empty()) configEvents_.notSent(command);
    return bytes;
  }

 private:
  // What the logger acknowledged goes into the archive.
  ConfigEvents configEvents_;
};

// Both objects have static storage because the link goes on calling them after bindMonitorLink has
// returned.
MonitorPort monitorPort;
MonitorObserver monitorObserver;

}  // namespace

void bindMonitorLink() { monitorLink.bind(monitorPort, monitorObserver); }

void readLinkLine(int port) {
  monitorLink.bytesReceived(readNoticedLine(port, static_cast<int>(monitorLink.partLength()), kMaxLineBytes));
}

void forgetPartLine() { monitorLink.forgetPartLine(); }

void linkTick(int event) {
  if (event == EVENT_TIMER_TICK) monitorLink.tick();
}

void reportEarlyEnd(const std::string& why) {
  // Unlike expectedRecords(), this is not capped at the store's capacity: with room for 1000
  // records and 1500 announced, the message names 1500.
  const int expected = std::max(recordsInValues(replyFields.eLength), 0);
  std::string text = why.empty() ? std::string(warn8) : why + "\n" + warn8;
  // A logger that never announced its records leaves nothing to count.
  if (expected > 0 || loggedData.loggedLength > 0)
    text += "\n" +
            fillIn(moreText("RecordsArrived", "{done} of {total} records arrived."),
                   {{"done", std::to_string(loggedData.loggedLength)}, {"total", std::to_string(expected)}});
  // The status line gets the cause alone, while the pop-up adds warn8 and the record count.
  sendWarnMessage(why.empty() ? std::string(warn8) : why);
  MessagePopup(warn11, text);
}

// A download without records still takes down the bar, sets the shown logger and goes to the
// archive step; only the chart and the unsaved flag are skipped.
void finishDownload(DownloadOutcome outcome) {
  downloadProgressEnd();
  // A download that did not bring every record announced says so beside the verdict.
  setShownRecordsLogger(replyFields.eId,
                        outcome == DownloadOutcome::endedEarly || outcome == DownloadOutcome::stopped);
  // Into the archive before anything else can lose the records.
  archiveEndedDownload(outcome);
  // Whatever arrived is shown and counts as unsaved, also when the download ended early.
  if (loggedData.loggedLength > 0) {
    updateTemperatureChart();
    linkState.gFlag |= kFlagUnsaved;
  }
}

DownloadOutcome outcomeIfCutOff() {
  // Tested first, so a stop after 40 of 100 records gives stopped, not endedEarly. Without a stop,
  // 40 of 100 gives endedEarly and 100 of 100 complete.
  if (monitorLink.stopping()) return DownloadOutcome::stopped;
  if (monitorLink.recordsStored() < recordsInValues(monitorLink.announcedValues()))
    return DownloadOutcome::endedEarly;
  return DownloadOutcome::complete;
}

void updateAllPoint(DownloadOutcome outcome) {
  // Runs before any message, so the records are already handed to the archive when a pop-up opens.
  finishDownload(outcome);
  if (outcome == DownloadOutcome::noLogger) {
    // No records were announced, so none are missing: the logger never answered, or never
    // completed its identification.
    const std::string why = monitorLink.handshake().identified ? warn16 : warn2;
    sendWarnMessage(why);
    MessagePopup(warn11, why);
  } else if (outcome == DownloadOutcome::endedEarly) {
    reportEarlyEnd("");
  } else {
    sendUserMessage(msg3);
  }
}

void stopDownloadNow() {
  // With no download to abort, nothing is archived, redrawn or reported.
  if (!monitorLink.abortDownload()) return;
  finishDownload(DownloadOutcome::stopped);
  sendUserMessage(warn5);
}

int cStartCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  LinkState& l = linkState;
  if (refusedWhileDownloading()) return 0;
  if (monitorLink.stopping()) return 0;  // a stop of records nobody asked for is still running
  if (!mayClearRecords()) return 0;
  FlushInQ(l.portNo);
  InstallComCallback(l.portNo, LWRS_RXFLAG, 0, 13, comPortCharDetCallBack, nullptr);
  // The user has agreed to clear the old records by now; record() sets the flag again with the
  // first one stored. The cast is needed because ~ yields an int.
  l.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  SetLoggerDisable();
  monitorLink.startDownload();
  downloadProgressStart();
  clearLoggedData();
  loggedData.loggedLength = 0;
  ClearTemperatureChart();
  updateTable();
  sendUserMessage(warn4);
  return 0;
}

// Draws what has arrived so far but does not call finishDownload: that happens when the link
// reports the end through downloadEnded.
int cEndCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  if (!monitorLink.stopDownload()) return 0;  // no records are expected
  updateTemperatureChart();
  sendUserMessage(warn5);
  return 0;
}
