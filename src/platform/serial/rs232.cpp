// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/rs232.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/serial/port_table.h"

using namespace serial_detail;

namespace {

constexpr int kWriteTimeoutMs = 1000;
// Blocking waits are cut into slices so that a device lost in the middle ends the wait soon.
constexpr int kWaitSliceMs = 50;

std::optional<QSerialPort::Parity> qtParity(int parity) {
  switch (parity) {
    case NO_PARITY: return QSerialPort::NoParity;
    case ODD_PARITY: return QSerialPort::OddParity;
    case EVEN_PARITY: return QSerialPort::EvenParity;
    case MARK_PARITY: return QSerialPort::MarkParity;
    case SPACE_PARITY: return QSerialPort::SpaceParity;
    default: return std::nullopt;
  }
}

// Qt reports a device held by another program (its lock file, or exclusive mode) as a
// permission error, like a device the user may not open; only the file's access rights
// tell the two apart.
int openFailure(QSerialPort::SerialPortError error, const QString& path) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ResourceError: return RS232_ERR_NO_SUCH_DEVICE;
    case QSerialPort::PermissionError:
      return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0 ? RS232_ERR_BUSY
                                                                             : RS232_ERR_PERMISSION;
    case QSerialPort::UnsupportedOperationError: return RS232_ERR_BAD_SETTINGS;
    default: return RS232_ERR_OTHER;
  }
}

// Every serial port is a terminal device. Asked only once an open or its settings have
// failed, so that a working port is never opened twice (some loggers take their power from
// the modem lines, which an extra open and close would toggle).
bool isTerminal(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // cannot tell: the first error stands
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  return terminal;
}

// A file, a folder, a fifo or a socket: nothing there could be a port.
bool isCharacterDevice(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

int clampedSize(qsizetype size) {
  return static_cast<int>(std::min<qsizetype>(size, std::numeric_limits<int>::max()));
}

}  // namespace

int OpenComConfig(int port, const std::string& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int /*outputQueueSize*/) {
  // The output queue is the device's own: a write waits until it has gone out.
  if (!validPort(port)) return RS232_ERR_BAD_PORT_NUMBER;
  const auto parityMode = qtParity(parity);
  if (baudRate <= 0 || baudRate > std::numeric_limits<qint32>::max() || !parityMode || dataBits < 5 ||
      dataBits > 8 || (stopBits != 1 && stopBits != 2)) {
    return RS232_ERR_BAD_SETTINGS;
  }
  // Arrivals and losses are reported through the event loop.
  if (QCoreApplication::instance() == nullptr) return RS232_ERR_OTHER;

  PortState& p = stateOf(port);
  releasePort(p);
  const std::string mapped = deviceName.empty() ? ComPortDevicePath(port) : deviceName;
  const QFileInfo info(QString::fromStdString(mapped));
  if (mapped.empty() || !info.exists()) return RS232_ERR_NO_SUCH_DEVICE;
  // The real name, so that the lock file is the one other programs use for this device.
  const QString path = info.canonicalFilePath();
  if (!isCharacterDevice(path)) return RS232_ERR_NOT_SERIAL;

  QSerialPort& device = deviceOf(port);
  // Back to settings every device accepts, so that the last session's cannot fail the open.
  device.setBaudRate(QSerialPort::Baud9600);
  device.setDataBits(QSerialPort::Data8);
  device.setParity(QSerialPort::NoParity);
  device.setStopBits(QSerialPort::OneStop);
  device.setFlowControl(QSerialPort::NoFlowControl);
  device.setPortName(path);
  if (!device.open(QIODevice::ReadWrite)) {
    // A device that is no terminal (the null device) fails as if it refused the settings.
    const int failure = openFailure(device.error(), path);
    const bool settingsOrUnknown = failure == RS232_ERR_BAD_SETTINGS || failure == RS232_ERR_OTHER;
    return settingsOrUnknown && !isTerminal(path) ? RS232_ERR_NOT_SERIAL : failure;
  }
  const bool accepted = device.setBaudRate(static_cast<qint32>(baudRate)) &&
                        device.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
                        device.setParity(*parityMode) &&
                        device.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
  if (!accepted) {
    const bool terminal = ::isatty(static_cast<int>(device.handle())) == 1;
    device.close();
    return terminal ? RS232_ERR_BAD_SETTINGS : RS232_ERR_NOT_SERIAL;
  }
  // Some loggers take their power from these lines. Ports without them (pseudo-terminals)
  // refuse the request, which is no reason to refuse the port.
  device.setDataTerminalReady(true);
  device.setRequestToSend(true);
  device.clearError();

  forgetSession(p);
  p.open = true;
  ++p.session;
  p.timeoutSeconds = kDefaultTimeoutSeconds;
  p.queueBytes = inputQueueSize > 0 ? inputQueueSize : kDefaultQueueBytes;
  device.setReadBufferSize(p.queueBytes);
  return RS232_NO_ERROR;
}

int CloseCom(int port) {
  if (!validPort(port)) return RS232_ERR_BAD_PORT_NUMBER;
  PortState& p = stateOf(port);
  const bool wasOpen = p.open;
  releasePort(p);
  return wasOpen ? RS232_NO_ERROR : RS232_ERR_PORT_NOT_OPEN;
}

bool ComIsOpen(int port) { return validPort(port) && stateOf(port).open; }

int ComWrt(int port, const char* buffer, int count) {
  PortState* p = nullptr;
  if (const int rc = openState(port, p); rc != RS232_NO_ERROR) return rc;
  if (count < 0 || (count > 0 && buffer == nullptr)) return RS232_ERR_WRITE;
  if (count == 0) return 0;
  QSerialPort& device = *p->device;
  if (device.write(buffer, count) != count) {
    device.clear(QSerialPort::Output);
    return RS232_ERR_WRITE;
  }
  const QDeadlineTimer deadline(kWriteTimeoutMs);
  while (p->open && device.bytesToWrite() > 0 && !deadline.hasExpired()) {
    device.clearError();
    const int slice = static_cast<int>(std::min<qint64>(kWaitSliceMs, deadline.remainingTime()));
    if (!device.waitForBytesWritten(slice) && device.error() != QSerialPort::NoError &&
        device.error() != QSerialPort::TimeoutError) {
      break;
    }
  }
  if (!p->open) return RS232_ERR_WRITE;
  if (device.bytesToWrite() > 0) {
    // Nothing half-sent should trickle out later, mixed into the next command.
    device.clear(QSerialPort::Output);
    return RS232_ERR_TIMEOUT;
  }
  p->sentBytes += count;
  return count;
}

int ComRdTerm(int port, char* buffer, int maxCount, int terminator) {
  PortState* p = nullptr;
  if (const int rc = openState(port, p); rc != RS232_NO_ERROR) return rc;
  if (maxCount < 0 || (maxCount > 0 && buffer == nullptr)) return RS232_ERR_READ;
  const char term = static_cast<char>(terminator);
  const QDeadlineTimer deadline(static_cast<qint64>(std::llround(p->timeoutSeconds * 1000.0)));
  takeArrivals(port);
  qsizetype stored = 0;
  qsizetype taken = 0;
  for (;;) {
    const QByteArray& queue = p->inQueue;
    // A terminator right after `maxCount` bytes still ends this read: it is not stored.
    const qsizetype reach = std::min<qsizetype>(queue.size(), qsizetype{maxCount} + 1);
    const auto* found = static_cast<const char*>(std::memchr(queue.constData(), term, reach));
    if (found != nullptr) {
      stored = found - queue.constData();
      taken = stored + 1;
      break;
    }
    if (queue.size() >= maxCount || !p->open || deadline.hasExpired()) {
      stored = taken = std::min<qsizetype>(queue.size(), maxCount);
      break;
    }
    p->device->clearError();
    p->device->waitForReadyRead(static_cast<int>(std::min<qint64>(kWaitSliceMs, deadline.remainingTime())));
    takeArrivals(port);
  }
  if (stored > 0) std::memcpy(buffer, p->inQueue.constData(), static_cast<std::size_t>(stored));
  p->inQueue.remove(0, taken);
  return static_cast<int>(stored);
}

int GetInQLen(int port) {
  PortState* p = nullptr;
  if (const int rc = openState(port, p); rc != RS232_NO_ERROR) return rc;
  takeArrivals(port);
  return clampedSize(p->inQueue.size());
}

int FlushInQ(int port) {
  PortState* p = nullptr;
  if (const int rc = openState(port, p); rc != RS232_NO_ERROR) return rc;
  p->receivedBytes += p->device->bytesAvailable();
  p->device->clear(QSerialPort::Input);
  p->inQueue.clear();
  p->pendingEvents = 0;  // their lines are gone
  return RS232_NO_ERROR;
}

int FlushOutQ(int port) {
  PortState* p = nullptr;
  if (const int rc = openState(port, p); rc != RS232_NO_ERROR) return rc;
  p->device->clear(QSerialPort::Output);
  return RS232_NO_ERROR;
}

int SetComTime(int port, double seconds) {
  PortState* p = nullptr;
  if (const int rc = openState(port, p); rc != RS232_NO_ERROR) return rc;
  p->timeoutSeconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 3600.0) : 0.0;
  return RS232_NO_ERROR;
}

int InstallComCallback(int port, int eventMask, int /*notifyCount*/, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData) {
  PortState* p = nullptr;
  if (const int rc = openState(port, p); rc != RS232_NO_ERROR) return rc;
  // Bytes that came before this call are not announced.
  takeArrivals(port);
  if (callback == nullptr || (eventMask & LWRS_RXFLAG) == 0) {
    p->callback = nullptr;
    p->callbackData = nullptr;
    p->pendingEvents = 0;
    return RS232_NO_ERROR;
  }
  const char eventChar = static_cast<char>(eventCharacter);
  // Replacing the callback for the same character keeps the notices still owed.
  if (p->callback == nullptr || p->eventChar != eventChar) p->pendingEvents = 0;
  p->callback = callback;
  p->callbackData = callbackData;
  p->eventChar = eventChar;
  return RS232_NO_ERROR;
}

void SetComLostHandler(ComLostHandler handler) { lostHandler() = handler; }

ComTraffic GetComTraffic(int port) {
  if (!validPort(port)) return {};
  const PortState& p = stateOf(port);
  return {p.receivedBytes, p.sentBytes,
          p.pendingEvents > 0 || p.deliveryQueued || p.delivering || p.lossQueued};
}
