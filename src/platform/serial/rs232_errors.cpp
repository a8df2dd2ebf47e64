// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "platform/serial/rs232.h"

// Turns a result code of the serial layer into a sentence for the user, through one switch that
// keeps no state. Most failures come with a hint on what to do next, and a code without a case
// still gets a text that shows its number.
std::string GetRS232ErrorString(int code) {
  switch (code) {
    case RS232_NO_ERROR: return "No error.";
    case RS232_ERR_BAD_PORT_NUMBER:
      // The upper bound is built from the constant, so the sentence follows a change of the range.
      return "The port number must be between 1 and " + std::to_string(kMaxComPort) + ".";
    case RS232_ERR_PORT_NOT_OPEN:
      return "The serial port is not open. Choose the port again in the port settings.";
    case RS232_ERR_NO_SUCH_DEVICE:
      return "No serial device is behind this port number. Check the cable and the port mapping.";
    case RS232_ERR_PERMISSION:
      // "$USER" stays literal here; the user's shell fills it in.
      return "Permission denied opening the serial device. Add your user to the 'dialout' group "
             "(sudo usermod -aG dialout $USER) and log in again.";
    case RS232_ERR_BUSY: return "The serial device is in use by another program.";
    case RS232_ERR_BAD_SETTINGS:
      return "The serial device refused the baud rate, parity, data bits or stop bits. Choose other "
             "port settings.";
    case RS232_ERR_NOT_SERIAL:
      return "This is not a serial device. Choose the serial port or USB serial adapter the logger "
             "is connected to (such as /dev/ttyUSB0).";
    case RS232_ERR_TIMEOUT:
      return "The serial device did not answer in time. Check the cable and that the logger is "
             "switched on.";
    case RS232_ERR_WRITE: return "Sending to the serial device failed. Check the cable.";
    case RS232_ERR_READ: return "Reading from the serial device failed. Check the cable.";
    case RS232_ERR_DEVICE_LOST:
      return "The serial device went away. Reconnect the cable or adapter and choose the port again.";
    case RS232_ERR_OTHER:
      return "The serial port failed for an unexpected reason. Try again or choose another port.";
    // Byte counts land here too: ComWrt returning 5 would read "Unknown serial port error (5).",
    // so callers test for a negative result first.
    default: return "Unknown serial port error (" + std::to_string(code) + ").";
  }
}
