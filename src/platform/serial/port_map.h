#pragma once
// How port numbers find their devices; shared by the serial layer and its tests.

#include <vector>

#include "platform/serial/rs232.h"

namespace serial_detail {

// USB adapters (ttyUSB*, ttyACM*) first, then the others, each group sorted by path: a
// logger on a USB adapter becomes COM1 even on machines with built-in ports.
std::vector<SerialDeviceInfo> orderSerialDevices(std::vector<SerialDeviceInfo> devices);

}  // namespace serial_detail
