// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/command_encoder.h"

#include <algorithm>
#include <cstring>

#include "core/datetime.h"
#include "model/device_table.h"
#include "model/records.h"
#include "protocol/commands.h"

namespace {

// The read stops at the array's end, so a field filled to its last byte without a terminator is
// taken whole.
template <std::size_t N>
std::string textOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

// ConfigEvents::sending has to read the logger parameters before this runs, because the conversion
// overwrites the clock values it notes. A repeated call with 'C' or 'S' passes the already
// converted value to pc2Log again.
std::string commandText(char code) {
  LoggerParams& p = loggerParams;
  // The clock values of the clock and settings commands are converted where they are kept.
  if (code == 'C') p.rtcValue = pc2Log(p.rtcValue, replyFields.eVersion);
  if (code == 'S') p.lpSchedule = pc2Log(p.lpSchedule, replyFields.eVersion);
  CommandValues v;
  v.identifier = textOf(p.lpSetId);
  v.sleep = p.lpSleep;
  v.clock = p.rtcValue;
  v.sampleRate = p.lpSampleRate;
  v.unit = p.lpUnit;
  // Read after the conversion above, so that the command carries the logger's way of counting.
  v.schedule = p.lpSchedule;
  v.pointsCode = p.lpSamplePoints;
  std::copy(std::begin(p.lpHighLimit), std::end(p.lpHighLimit), v.high.begin());
  std::copy(std::begin(p.lpLowLimit), std::end(p.lpLowLimit), v.low.begin());
  std::copy(std::begin(p.tempCaliData), std::end(p.tempCaliData), v.temperatureCalibration.begin());
  v.humidityZero = textOf(p.rhCaliZstr);
  v.humiditySpan = textOf(p.rhCaliSstr);
  return encodeCommand(code, currDeviceId, v);
}
