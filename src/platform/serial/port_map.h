// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How port numbers find their devices; shared by the serial layer and its tests.

#include <vector>

#include "platform/serial/rs232.h"

namespace serial_detail {

// The PC's own ports first, then USB adapters (ttyUSB*, ttyACM*), each group sorted by path:
// the search for the lowest port above COM1 then finds the adapter beside a built-in COM1.
std::vector<SerialDeviceInfo> orderSerialDevices(std::vector<SerialDeviceInfo> devices);

}  // namespace serial_detail
