// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link to one logger, without a port, a window or a clock of its own. Its caller feeds it
// the bytes that arrive (bytesReceived) and the monitor's timer ticks (tick), and writes on the
// line what it hands over through LinkPort::send. What happens is reported to a LinkObserver.
//
// A tick first serves the command in flight, or chooses the next one:
//   - no logger identified:            "I" (identification)
//   - no memory status yet:            "M"
//   - no status asked yet:             "t" (whether logging is disabled)
//   - status unanswered:               the enable state the model's default gives
//   - a stop is running:               "Q" (before everything else, also before "I")
//   - Start pressed:                   "D" (the records), once the handshake is complete
//   - a request of the user:           "J", "C", "A", "S", "R", "r" (never during a download)
// A command waits for its reply for kReplyWindowTicks ticks. A line starting with the prompt
// or a small letter other than "r" and "t" acknowledges it; a configuration command ("A", "S",
// "C", "J", "R") stays in flight until its window ends, which judges it: unacknowledged, it
// failed and the port is opened afresh.
// A download ends kRecordSilenceTicks ticks after its last record (before "D" went out, after
// kHandshakeTicks ticks of handshake). Records that come while no download asked for them, or
// during a stop, start the stop phase: "Q", and kStopPhaseTicks ticks in which records are
// read and dropped.
//
// The old one-letter flags and where they went:
//   gFlag identified/memory/status/enable  -> handshake()  (Handshake bits)
//   sendCmdChar, cmdRecvCnt                -> inFlight(), replyTicks_
//   fCmdFail                               -> unconfirmed_ (a configuration command's verdict)
//   setLoggerStep                          -> sequence_ (a configuration sequence is running)
//   keySetId/keyClock/keySetAlarm/keySetting/keyTempCali -> the request queue (LinkRequest)
//   keyStart, fDownloadNow                 -> DownloadPhase::starting
//   "D" sent, fDownloadNow                 -> DownloadPhase::receiving
//   keyEnd, fEndCnt                        -> stopping(), stopTicks_
//   fRecvD                                 -> silenceTicks_
//   the part line                          -> part_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "protocol/link_timing.h"
#include "protocol/replies.h"

// What the user asked the logger to do, served in this order whatever the order of asking.
enum class LinkRequest {
  setIdentifier,     // "J"
  setClock,          // "C"
  setAlarm,          // "A", followed by the settings of the same sequence
  setSettings,       // "S"
  writeCalibration,  // "R", then "r" to read it back
  readCalibration,   // "r" to show the logger's calibration
};

enum class DownloadPhase {
  none,       // no download
  starting,   // Start pressed: the logger is identified again before "D"
  receiving,  // "D" sent: records arrive
};

enum class DownloadOutcome {
  complete,    // every record announced arrived
  stopped,     // the user stopped it
  endedEarly,  // fewer records arrived than announced
  noLogger,    // the handshake never got as far as asking for the records
};

// The handshake's steps; a step may come out of order (a reply that was not asked for).
struct Handshake {
  bool identified = false;
  bool memoryRead = false;
  bool statusAsked = false;
  bool enableApplied = false;
  bool complete() const { return identified && memoryRead && statusAsked && enableApplied; }
};

class LinkPort {
 public:
  virtual ~LinkPort() = default;
  virtual void send(std::string_view bytes) = 0;
  virtual bool isOpen() const = 0;
  // Closes and opens the port afresh (an unanswered command, a port that went away).
  virtual void reopen() = 0;
  // The bytes queued on the port that were not handed to bytesReceived yet.
  virtual std::string takeQueued() = 0;
};

class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  // The model index of the logger the records are read for, now: its row says how many values
  // a record carries and which calibration a calibration reply holds.
  virtual int modelIndex() const = 0;

  virtual void identified(const Identification&) {}
  virtual void memoryStatus(const MemoryStatus&) {}
  // A record of the download; true when it was stored. `lineBytes` counts its CR.
  virtual bool record(const RecordReply&, int /*lineBytes*/) { return false; }
  virtual void calibration(const CalibrationReply&, bool /*forDisplay*/) {}
  virtual void status(bool /*disabled*/) {}
  // The status was not answered: the model's default enable state applies.
  virtual void statusUnanswered() {}
  // A line arrived while `command` was in flight (after its replies were read).
  virtual void lineWhile(char /*command*/) {}
  // A command went out.
  virtual void commandSent(char /*command*/) {}
  // The reply window of `command` is over; `unanswered` for a configuration command no line
  // acknowledged.
  virtual void replyWindowEnded(char /*command*/, bool /*unanswered*/) {}
  // A configuration sequence failed, or its settings command was acknowledged.
  virtual void sequenceFailed() {}
  virtual void settingsAccepted() {}
  // "D" went out.
  virtual void recordsAsked() {}
  virtual void downloadEnded(DownloadOutcome) {}
  // The bytes of a configuration command ("J", "C", "A", "S", "R") from the values the user
  // set; empty when the model has no such command (it is still awaited, and fails).
  virtual std::string commandBytes(char /*command*/) { return {}; }
  // Every kReminderTicks ticks (at the third).
  virtual void reminder(bool /*identified*/, bool /*downloading*/) {}
};

class LoggerLink {
 public:
  // Until it is bound the link has no port (nothing is sent, the port counts as closed) and
  // nobody hears it.
  LoggerLink();
  LoggerLink(LinkPort& port, LinkObserver& observer) : port_(&port), observer_(&observer) {}
  void bind(LinkPort& port, LinkObserver& observer) {
    port_ = &port;
    observer_ = &observer;
  }

  // One timer tick.
  void tick();
  // Bytes that arrived on the line, in any pieces.
  void bytesReceived(std::string_view bytes);
  // Reads the whole lines of what is queued on the port, never waiting for the rest of one.
  void drain();

  // The user's Start: the handshake again, then the records.
  void startDownload();
  // The user's Stop: false when no records are expected.
  bool stopDownload();
  // Ends a running download at once: "Q", nothing more is read for it. False when none ran.
  bool abortDownload();
  // The port went away: what runs ends, the handshake starts again. True when a download ran.
  bool portLost();

  void request(LinkRequest r);
  bool requested(LinkRequest r) const;
  void cancelRequests() { requests_.clear(); }
  // A request of the user waits (or the calibration's reply for its window).
  bool anyRequest() const { return !requests_.empty() || calibration_ != CalibrationStep::none; }

  // A line's beginning whose CR has not come is forgotten (the input was flushed).
  void forgetPartLine() { part_.clear(); }
  std::size_t partLength() const { return part_.size(); }
  // A new logger: the handshake starts again.
  void forgetLogger() { handshake_ = {}; }
  // A loaded file stands for an identified logger whose memory was read.
  void assumeIdentified() {
    handshake_.identified = true;
    handshake_.memoryRead = true;
  }
  // The handshake as given (a port re-opened on a logger known to answer, a test).
  void assumeHandshake(const Handshake& h) { handshake_ = h; }
  // The state of a fresh start.
  void reset();

  const Handshake& handshake() const { return handshake_; }
  DownloadPhase downloadPhase() const { return phase_; }
  bool downloading() const { return phase_ != DownloadPhase::none; }
  bool stopping() const { return stopping_; }
  // Records are still expected (a download before its silence ran out).
  bool expectingRecords() const { return silenceTicks_ != 0; }
  char inFlight() const { return inFlight_; }
  // A configuration command in flight has no acknowledgement yet.
  bool unconfirmed() const { return unconfirmed_; }
  // Records stored since Start, and the records the memory status announced (all channels).
  int recordsStored() const { return stored_; }
  int announcedValues() const { return announced_; }
  // Timer ticks counted, modulo 256: the reminders come on every kReminderTicks-th.
  int ticksCounted() const { return ticks_; }

 private:
  void lineReceived(std::string_view line);
  void send(char command);
  void endReplyWindow();
  void chooseNextCommand();
  void serveRequest();
  void endDownload();
  // What runs of a download ends at once, with no outcome to report.
  void dropDownload();
  int recordsIn(int values) const;

  LinkPort* port_;
  LinkObserver* observer_;
  Handshake handshake_;
  char inFlight_ = 0;
  int replyTicks_ = 0;
  bool unconfirmed_ = false;
  bool sequence_ = false;
  std::deque<LinkRequest> requests_;
  // The calibration's step: written ("R") and read back ("r"), or read for its window.
  enum class CalibrationStep { none, write, readBack, readForDisplay, awaitingDisplay };
  CalibrationStep calibration_ = CalibrationStep::none;

  DownloadPhase phase_ = DownloadPhase::none;
  bool startPending_ = false;  // "D" not sent yet
  bool stopping_ = false;
  bool stopAsked_ = false;
  int stopTicks_ = 0;
  int silenceTicks_ = 0;
  int handshakeTicks_ = 0;
  int stored_ = 0;
  int announced_ = 0;
  std::uint8_t ticks_ = 0;
  std::string part_;
};
