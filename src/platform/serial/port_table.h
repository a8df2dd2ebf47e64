// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of the numbered ports and how the device's notices reach it; shared by the
// files of the serial layer.

#include <QByteArray>
#include <QSerialPort>
#include <array>
#include <memory>

#include "platform/serial/rs232.h"

namespace serial_detail {

constexpr double kDefaultTimeoutSeconds = 1.0;
constexpr int kDefaultQueueBytes = 1024;
constexpr char kLineEnd = '\r';

struct PortState {
  std::unique_ptr<QSerialPort> device;  // made on the first open, reused afterwards
  bool open = false;                    // the program's view: false as soon as the device is lost
  unsigned session = 0;                 // counts opens, so that a late loss notice of an old one is dropped
  QByteArray inQueue;
  int queueBytes = kDefaultQueueBytes;  // the most inQueue holds
  bool skippingLine = false;            // the line arriving was too long: dropped up to its end
  double timeoutSeconds = kDefaultTimeoutSeconds;
  ComCallbackPtr callback = nullptr;
  void* callbackData = nullptr;
  char eventChar = '\0';
  int pendingEvents = 0;  // event characters received and not yet reported
  bool deliveryQueued = false;
  bool delivering = false;
  bool lossQueued = false;  // the device failed; its loss is reported on a later pass
  // Counted over every session of the number, for GetComTraffic.
  long long receivedBytes = 0;
  long long sentBytes = 0;
};

PortState& stateOf(int port);
ComLostHandler& lostHandler();
bool validPort(int port);
// 0 with `state` set, or the result to hand back.
int openState(int port, PortState*& state);

// The device of `port`, made and wired to the notices on first use.
QSerialPort& deviceOf(int port);
// Moves what the device has received into the port's queue and counts the event characters.
// The queue takes no more than its size; the rest waits in the device (whose own buffer is
// as small), except a line too long for the queue, which is dropped whole up to its end. Runs inside the
// device's signals and inside blocking waits, so it never calls back.
void takeArrivals(int port);
// Ends the session's state (queue, callback) without touching the device.
void forgetSession(PortState& p);
// Closes the device and ends the session.
void releasePort(PortState& p);

}  // namespace serial_detail
