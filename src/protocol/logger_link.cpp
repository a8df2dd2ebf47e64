// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/logger_link.h"

#include <algorithm>
#include <variant>

#include "protocol/models.h"

namespace {

// The most values a memory status announces that the store can hold.
constexpr int kMaxRecords = 16000;

bool configurationCommand(char c) { return c == 'A' || c == 'S' || c == 'C' || c == 'J' || c == 'R'; }

// Requests are served in the order of this list, whatever the order they were asked in.
constexpr LinkRequest kServeOrder[] = {LinkRequest::setIdentifier, LinkRequest::setClock,
                                       LinkRequest::setAlarm, LinkRequest::setSettings};

char letterOf(LinkRequest r) {
  switch (r) {
    case LinkRequest::setIdentifier: return 'J';
    case LinkRequest::setClock: return 'C';
    case LinkRequest::setAlarm: return 'A';
    case LinkRequest::setSettings: return 'S';
    default: return 0;
  }
}

class NoPort final : public LinkPort {
 public:
  void send(std::string_view) override {}
  bool isOpen() const override { return false; }
  void reopen() override {}
  std::string takeQueued() override { return {}; }
};

class NoObserver final : public LinkObserver {
 public:
  int modelIndex() const override { return 1; }
};

NoPort noPort;
NoObserver noObserver;

}  // namespace

LoggerLink::LoggerLink() : port_(&noPort), observer_(&noObserver) {}

void LoggerLink::reset() {
  handshake_ = {};
  inFlight_ = 0;
  replyTicks_ = 0;
  unconfirmed_ = false;
  sequence_ = false;
  requests_.clear();
  calibration_ = CalibrationStep::none;
  phase_ = DownloadPhase::none;
  startPending_ = false;
  stopping_ = false;
  stopAsked_ = false;
  stopTicks_ = 0;
  silenceTicks_ = 0;
  handshakeTicks_ = 0;
  stored_ = 0;
  announced_ = 0;
  ticks_ = 0;
  part_.clear();
}

int LoggerLink::recordsIn(int values) const { return recordsInValues(observer_->modelIndex(), values); }

void LoggerLink::request(LinkRequest r) {
  if (r == LinkRequest::writeCalibration) {
    calibration_ = CalibrationStep::write;
  } else if (r == LinkRequest::readCalibration) {
    calibration_ = CalibrationStep::readForDisplay;
  } else if (!requested(r)) {
    requests_.push_back(r);
  }
}

bool LoggerLink::requested(LinkRequest r) const {
  if (r == LinkRequest::writeCalibration)
    return calibration_ == CalibrationStep::write || calibration_ == CalibrationStep::readBack;
  if (r == LinkRequest::readCalibration)
    return calibration_ == CalibrationStep::readForDisplay ||
           calibration_ == CalibrationStep::awaitingDisplay;
  return std::find(requests_.begin(), requests_.end(), r) != requests_.end();
}

void LoggerLink::send(char command) {
  const std::string bytes =
      configurationCommand(command) ? observer_->commandBytes(command) : std::string(1, command) + "\r";
  if (!bytes.empty()) port_->send(bytes);
  inFlight_ = command;
  observer_->commandSent(command);
}

void LoggerLink::serveRequest() {
  for (const LinkRequest r : kServeOrder) {
    const auto at = std::find(requests_.begin(), requests_.end(), r);
    if (at == requests_.end()) continue;
    requests_.erase(at);
    send(letterOf(r));
    return;
  }
  switch (calibration_) {
    case CalibrationStep::write:
      send('R');
      calibration_ = CalibrationStep::readBack;
      break;
    case CalibrationStep::readBack:
      send('r');
      calibration_ = CalibrationStep::none;
      break;
    case CalibrationStep::readForDisplay:
      send('r');
      calibration_ = CalibrationStep::awaitingDisplay;
      break;
    default: break;  // the display's reply is still awaited: nothing goes out
  }
}

void LoggerLink::chooseNextCommand() {
  replyTicks_ = 0;
  if (stopping_) {
    send('Q');  // the stop phase runs on until its ticks are over
  } else if (!handshake_.identified) {
    send('I');
  } else if (!handshake_.memoryRead) {
    send('M');
  } else if (!handshake_.statusAsked) {
    send('t');
    handshake_.statusAsked = true;
  } else if (!handshake_.enableApplied) {
    observer_->statusUnanswered();
    handshake_.enableApplied = true;
  } else if (startPending_) {
    send('D');
    startPending_ = false;
    phase_ = DownloadPhase::receiving;
    observer_->recordsAsked();
  } else if (phase_ != DownloadPhase::none) {
    // A configuration command sent into a running download would reach a logger that is
    // streaming its records (new settings erase them): it waits for the end.
  } else if (anyRequest()) {
    sequence_ = true;
    serveRequest();
    unconfirmed_ = true;
  }
}

void LoggerLink::endReplyWindow() {
  const char command = inFlight_;
  const bool failed = unconfirmed_ && command != 't';
  if (failed || !port_->isOpen()) {
    observer_->replyWindowEnded(command, failed);
    if (failed) startPending_ = false;
    port_->reopen();
  } else {
    observer_->replyWindowEnded(command, false);
  }
  if (sequence_) {
    if (unconfirmed_) {
      sequence_ = false;
      requests_.erase(std::remove(requests_.begin(), requests_.end(), LinkRequest::setSettings),
                      requests_.end());
      observer_->sequenceFailed();
    } else {
      // An alarm command is followed by the settings command of the same sequence.
      if (command != 'A') sequence_ = false;
      if (command == 'S') observer_->settingsAccepted();
    }
  }
  replyTicks_ = 0;
  inFlight_ = 0;
}

void LoggerLink::endDownload() {
  // A stop the user asked for ends the download as complete, also when its stop phase is over.
  const bool stopped = stopping_ || stopAsked_;
  // A handshake that never got as far as asking for the records is no download either.
  DownloadOutcome outcome = DownloadOutcome::complete;
  if (stopped)
    outcome = DownloadOutcome::stopped;
  else if (phase_ != DownloadPhase::receiving)
    outcome = DownloadOutcome::noLogger;
  else if (stored_ < recordsIn(announced_))
    outcome = DownloadOutcome::endedEarly;
  // The observer sees the download still running, as the records it reports were read in it.
  observer_->downloadEnded(outcome);
  phase_ = DownloadPhase::none;
  stopping_ = false;
}

void LoggerLink::tick() {
  if (inFlight_ != 0) {
    if (++replyTicks_ >= kReplyWindowTicks) endReplyWindow();
  } else {
    chooseNextCommand();
  }
  if (silenceTicks_ == 0 && phase_ != DownloadPhase::none) {
    drain();
    endDownload();
  }
  if (phase_ != DownloadPhase::none && silenceTicks_ != 0) {
    // Before "D" a slow logger's handshake is no silence, but it must come to an end.
    if (phase_ == DownloadPhase::receiving)
      --silenceTicks_;
    else if (++handshakeTicks_ >= kHandshakeTicks)
      silenceTicks_ = 0;
  }
  if (stopTicks_ == 0)
    stopping_ = false;
  else
    --stopTicks_;
  ++ticks_;
  if (ticks_ % kReminderTicks == 3) observer_->reminder(handshake_.identified, phase_ != DownloadPhase::none);
}

void LoggerLink::drain() { bytesReceived(port_->takeQueued()); }

void LoggerLink::bytesReceived(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\r') {
      const std::string line = std::move(part_);
      part_.clear();
      lineReceived(line);
      continue;
    }
    part_ += c;
    // A line that fills the buffer is a line of its own.
    if (part_.size() >= static_cast<std::size_t>(kMaxReplyLineBytes)) {
      const std::string line = std::move(part_);
      part_.clear();
      lineReceived(line);
    }
  }
}

void LoggerLink::lineReceived(std::string_view line) {
  if (line.empty()) return;
  ReplyReader reader(line);
  if (reader.noise()) return;
  for (;;) {
    ReplyContext context;
    const int model = observer_->modelIndex();
    context.valuesPerRecord = loggerDataNum(model);
    context.calibrationKind = calibrationKind(model);
    context.takeRecord = phase_ != DownloadPhase::none && !startPending_ && !stopping_;
    const auto reply = reader.next(context);
    if (!reply) break;
    if (const auto* r = std::get_if<Identification>(&*reply)) {
      handshake_.identified = true;
      observer_->identified(*r);
    } else if (const auto* m = std::get_if<MemoryStatus>(&*reply)) {
      announced_ = std::min(m->values, kMaxRecords);
      handshake_.memoryRead = true;
      observer_->memoryStatus(*m);
    } else if (const auto* d = std::get_if<RecordReply>(&*reply)) {
      // Records nobody asked for: stop the logger's stream. While a download still has its
      // request pending ("D" not sent yet, its handshake running) they are no part of it either.
      if (phase_ == DownloadPhase::none || startPending_) {
        stopping_ = true;
        stopTicks_ = kStopPhaseTicks;
      } else {
        silenceTicks_ = kRecordSilenceTicks;
        // While stopping later records are not stored.
        if (!stopping_ && observer_->record(*d, static_cast<int>(line.size()) + 1)) ++stored_;
      }
    } else if (const auto* c = std::get_if<CalibrationReply>(&*reply)) {
      const bool forDisplay = calibration_ == CalibrationStep::awaitingDisplay;
      calibration_ = CalibrationStep::none;
      observer_->calibration(*c, forDisplay);
    } else if (const auto* t = std::get_if<StatusReply>(&*reply)) {
      handshake_.enableApplied = true;
      observer_->status(t->disabled);
    }
  }
  if (inFlight_ != 0) observer_->lineWhile(inFlight_);
  if (reader.acknowledges()) {
    unconfirmed_ = false;
    // Configuration commands stay in flight until their reply window ends.
    if (!configurationCommand(inFlight_)) inFlight_ = 0;
  }
}

void LoggerLink::startDownload() {
  part_.clear();
  handshake_ = {};
  startPending_ = true;
  stopping_ = false;
  phase_ = DownloadPhase::starting;
  silenceTicks_ = kRecordSilenceTicks;
  stopAsked_ = false;
  handshakeTicks_ = 0;
  stored_ = 0;
}

bool LoggerLink::stopDownload() {
  if (silenceTicks_ == 0) return false;  // no records are expected
  stopping_ = true;
  stopTicks_ = kStopPhaseTicks;
  stopAsked_ = true;
  return true;
}

void LoggerLink::dropDownload() {
  phase_ = DownloadPhase::none;
  silenceTicks_ = 0;
  startPending_ = false;
  stopping_ = false;
  stopTicks_ = 0;
  inFlight_ = 0;
}

bool LoggerLink::abortDownload() {
  if (phase_ == DownloadPhase::none) return false;
  // The logger is told to stop streaming; what it sends after that is not read any more.
  if (port_->isOpen()) port_->send("Q\r");
  dropDownload();
  replyTicks_ = 0;
  stopAsked_ = false;
  handshakeTicks_ = 0;
  return true;
}

bool LoggerLink::portLost() {
  const bool downloading = phase_ != DownloadPhase::none;
  dropDownload();
  part_.clear();
  handshake_ = {};
  return downloading;
}
