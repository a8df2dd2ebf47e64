// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Serial ports by number (1 = "COM1"). A number maps to a device path through the file
// "VelmoPorts.ini" in the program's folder (section "Ports", key "COMn"). Numbers without an
// entry are handed out to the serial devices the system lists, the PC's own ports first, then
// USB adapters, each group sorted by path; a device keeps its number for the whole session
// (by its stable name), and a device plugged in later takes the next free number.

#include <functional>
#include <string>
#include <vector>

// Results (negative = failure).
constexpr int RS232_NO_ERROR = 0;
constexpr int RS232_ERR_BAD_PORT_NUMBER = -2;  // outside 1..16
constexpr int RS232_ERR_PORT_NOT_OPEN = -3;
constexpr int RS232_ERR_NO_SUCH_DEVICE = -4;  // no device behind the number, or the path does not exist
constexpr int RS232_ERR_PERMISSION = -5;      // not allowed to open the device
constexpr int RS232_ERR_BUSY = -6;            // another program holds the device
constexpr int RS232_ERR_BAD_SETTINGS = -7;    // baud rate, parity, data or stop bits refused
constexpr int RS232_ERR_NOT_SERIAL = -8;      // the path names something that is no serial device
constexpr int RS232_ERR_TIMEOUT = -99;        // a read or write ran out of time
constexpr int RS232_ERR_WRITE = -100;
constexpr int RS232_ERR_READ = -101;
constexpr int RS232_ERR_DEVICE_LOST = -102;  // the device went away (adapter unplugged)
constexpr int RS232_ERR_OTHER = -110;

// Parity codes.
constexpr int NO_PARITY = 0;
constexpr int ODD_PARITY = 1;
constexpr int EVEN_PARITY = 2;
constexpr int MARK_PARITY = 3;
constexpr int SPACE_PARITY = 4;

constexpr int LWRS_RXFLAG = 2;  // event mask: the event character was received

constexpr int kMaxComPort = 16;

// `deviceName` empty: the device that `port` maps to. 0 on success, negative otherwise.
int OpenComConfig(int port, const std::string& deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
bool ComIsOpen(int port);
// Writes `count` bytes; returns the number written or a negative result.
int ComWrt(int port, const char* buffer, int count);
// Reads up to `maxCount` bytes, stopping after the terminator, which is removed. Waits up to
// the port's time-out for the terminator. Returns the bytes stored (terminator excluded).
int ComRdTerm(int port, char* buffer, int maxCount, int terminator);
int GetInQLen(int port);  // bytes waiting, or negative
int FlushInQ(int port);
int FlushOutQ(int port);
int SetComTime(int port, double seconds);

using ComCallbackPtr = void (*)(int port, int eventMask, void* callbackData);
// Runs `callback` on the GUI thread once for every `eventCharacter` that arrives.
int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter, ComCallbackPtr callback,
                       void* callbackData);

// Called (on the GUI thread) when an open port fails for good and is closed, with the
// port number and RS232_ERR_DEVICE_LOST or RS232_ERR_READ.
using ComLostHandler = void (*)(int port, int error);
void SetComLostHandler(ComLostHandler handler);

// What has crossed a port's number so far, over all its sessions: for a caller that puts bytes
// on the far end of the line and must know when the program has taken them in and handled
// them (the tests that play the logger).
struct ComTraffic {
  long long received = 0;    // bytes taken from the device: queued, or dropped (an over-long
                             // line, a flush, a close)
  long long sent = 0;        // bytes of the writes that went out whole
  bool noticesOwed = false;  // event-character notices or a loss report not yet delivered
};
ComTraffic GetComTraffic(int port);

// A text a user can act on for a result code.
std::string GetRS232ErrorString(int code);

// The device path that `port` maps to ("" when none).
std::string ComPortDevicePath(int port);
// Maps `port` to `path` for this run only, ahead of "VelmoPorts.ini" and the system's list
// ("" removes it). Nothing is written.
int SetComPortPathForRun(int port, const std::string& path);

struct SerialDeviceInfo {
  std::string path;         // "/dev/ttyUSB0"
  std::string description;  // what the system says of it, may be empty
  // What stays with the device when it is plugged in again ("/dev/serial/by-id/..."); empty:
  // the path, as for the PC's own ports.
  std::string stableId;
};
// The serial devices present now, in the order of their numbers.
std::vector<SerialDeviceInfo> ListSerialDevices();

// Where the devices come from; the system's list unless replaced.
using SerialDeviceLister = std::function<std::vector<SerialDeviceInfo>()>;
// Replaces the lister (an empty one restores the system's) and starts a new numbering.
void SetSerialDeviceLister(SerialDeviceLister lister);
// Saves `path` as the mapping of `port` in "VelmoPorts.ini" ("" removes it). 0 or negative.
int SetComPortMapping(int port, const std::string& path);
