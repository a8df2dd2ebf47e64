// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/port_table.h"

#include <QCoreApplication>

namespace serial_detail {

namespace {

struct PortTable {
  std::array<PortState, kMaxComPort + 1> ports;  // index 0 unused
  ComLostHandler lostHandler = nullptr;
};

// Deliberately never destroyed: an open device at exit would otherwise tear down its socket
// notifiers after the event loop's own globals are gone. The system closes the descriptors and
// Qt discards lock files of processes that no longer run.
PortTable& table() {
  static PortTable& instance = *new PortTable();
  return instance;
}

void deliverEvents(int port);

void queueDelivery(int port) {
  PortState& p = stateOf(port);
  // While a callback runs, the loop in deliverEvents picks up what arrives meanwhile.
  if (p.deliveryQueued || p.delivering) return;
  p.deliveryQueued = true;
  QMetaObject::invokeMethod(
      p.device.get(), [port] { deliverEvents(port); }, Qt::QueuedConnection);
}

}  // namespace

PortState& stateOf(int port) { return table().ports[port]; }

ComLostHandler& lostHandler() { return table().lostHandler; }

bool validPort(int port) { return port >= 1 && port <= kMaxComPort; }

int openState(int port, PortState*& state) {
  if (!validPort(port)) return RS232_ERR_BAD_PORT_NUMBER;
  state = &stateOf(port);
  return state->open ? RS232_NO_ERROR : RS232_ERR_PORT_NOT_OPEN;
}

void forgetSession(PortState& p) {
  p.open = false;
  p.inQueue.clear();
  p.skippingLine = false;
  p.callback = nullptr;
  p.callbackData = nullptr;
  p.pendingEvents = 0;
}

void releasePort(PortState& p) {
  if (p.device != nullptr && p.device->isOpen()) {
    p.receivedBytes += p.device->bytesAvailable();
    p.device->close();
  }
  forgetSession(p);
}

void takeArrivals(int port) {
  PortState& p = stateOf(port);
  if (!p.open || !p.device->isOpen()) return;
  QSerialPort& device = *p.device;
  const char lineEnd = p.callback != nullptr ? p.eventChar : kLineEnd;
  for (qint64 available = device.bytesAvailable(); available > 0; available = device.bytesAvailable()) {
    if (p.skippingLine) {
      const QByteArray ahead = device.peek(available);
      const qsizetype end = ahead.indexOf(lineEnd);
      p.receivedBytes += device.skip(end < 0 ? ahead.size() : end + 1);
      p.skippingLine = end < 0;
      continue;
    }
    const qint64 room = p.queueBytes - p.inQueue.size();
    if (room <= 0) {
      // Whole lines wait in the device until the program reads some; a line that fills the
      // queue alone can never be read whole.
      if (p.inQueue.contains(lineEnd)) break;
      p.inQueue.clear();
      p.skippingLine = true;
      continue;
    }
    const QByteArray fresh = device.read(std::min(available, room));
    p.receivedBytes += fresh.size();
    if (p.callback != nullptr) p.pendingEvents += static_cast<int>(fresh.count(p.eventChar));
    p.inQueue.append(fresh);
  }
  if (p.pendingEvents > 0) queueDelivery(port);
}

namespace {

// One call per event character, one at a time: a callback that reads, waits or opens a modal
// window never sees itself called again before it returns.
void deliverEvents(int port) {
  PortState& p = stateOf(port);
  p.deliveryQueued = false;
  if (p.delivering) return;
  p.delivering = true;
  const unsigned session = p.session;
  takeArrivals(port);
  while (p.open && p.session == session && p.callback != nullptr && p.pendingEvents > 0) {
    --p.pendingEvents;
    p.callback(port, LWRS_RXFLAG, p.callbackData);
    takeArrivals(port);
  }
  p.delivering = false;
}

void finishLoss(int port, unsigned session) {
  PortState& p = stateOf(port);
  p.lossQueued = false;
  if (p.session != session || p.open) return;  // opened again meanwhile
  releasePort(p);
  if (lostHandler() != nullptr) lostHandler()(port, RS232_ERR_DEVICE_LOST);
}

// A device whose far end is gone reports ReadError or ResourceError, and keeps reporting it
// on every pass of the event loop until it is closed.
void onDeviceError(int port, QSerialPort::SerialPortError error) {
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
  PortState& p = stateOf(port);
  if (!p.open) return;
  p.open = false;
  p.lossQueued = true;
  const unsigned session = p.session;
  // Closing inside the device's own signal would pull its buffers away under its feet.
  QMetaObject::invokeMethod(
      p.device.get(), [port, session] { finishLoss(port, session); }, Qt::QueuedConnection);
}

}  // namespace

QSerialPort& deviceOf(int port) {
  PortState& p = stateOf(port);
  if (p.device == nullptr) {
    p.device = std::make_unique<QSerialPort>();
    QSerialPort* device = p.device.get();
    QObject::connect(device, &QSerialPort::readyRead, device, [port] { takeArrivals(port); });
    QObject::connect(device, &QSerialPort::errorOccurred, device,
                     [port](QSerialPort::SerialPortError error) { onDeviceError(port, error); });
  }
  return *p.device;
}

}  // namespace serial_detail
