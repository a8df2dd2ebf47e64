#include "link/command_encoder.h"

#include <cstdio>
#include <cstring>

#include "core/datetime.h"
#include "model/device_table.h"
#include "model/records.h"
#include "protocol/models.h"

namespace {

// Formats into `out`; false when the model has no such command.
bool formatCommand(char code, char* out, std::size_t room) {
  LoggerParams& p = loggerParams;
  const int* h = p.lpHighLimit;
  const int* l = p.lpLowLimit;
  switch (code) {
    case 'I':
    case 'M':
    case 't':
    case 'D':
    case 'Q':
    case 'r': std::snprintf(out, room, "%c\r", code); return true;
    case 'J': std::snprintf(out, room, "J %s %d\r", p.lpSetId, static_cast<int>(p.lpSleep)); return true;
    case 'C':
      p.rtcValue = pc2Log(p.rtcValue, replyFields.eVersion);
      std::snprintf(out, room, "C %d\r", static_cast<int>(p.rtcValue));
      return true;
    case 'S':
      p.lpSchedule = pc2Log(p.lpSchedule, replyFields.eVersion);
      std::snprintf(out, room, "S %d %c %d %d\r", static_cast<int>(p.lpSampleRate), p.lpUnit,
                    static_cast<int>(p.lpSchedule), static_cast<int>(p.lpSamplePoints));
      return true;
    case 'A':
      switch (modelFacts(currDeviceId).alarm) {
        case AlarmForm::T1: std::snprintf(out, room, "A %d %d\r", h[0], l[0]); return true;
        case AlarmForm::T1OrRh:
          // A lower-case unit letter puts this model's alarm on the humidity channel.
          if (p.lpUnit < 'a')
            std::snprintf(out, room, "A %d %d\r", h[0], l[0]);
          else
            std::snprintf(out, room, "A %d %d\r", h[2], l[2]);
          return true;
        case AlarmForm::T1T2:
          std::snprintf(out, room, "A %d %d %d %d\r", h[0], l[0], h[1], l[1]);
          return true;
        case AlarmForm::T1Rh:
          std::snprintf(out, room, "A %d %d %d %d\r", h[0], l[0], h[2], l[2]);
          return true;
        case AlarmForm::All:
          std::snprintf(out, room, "A %d %d %d %d %d %d\r", h[0], l[0], h[1], l[1], h[2], l[2]);
          return true;
        case AlarmForm::None: return false;
      }
      return false;
    case 'R': {
      const int* d = p.tempCaliData;
      if (modelFacts(currDeviceId).calibration == Calibration::temperature) {
        std::snprintf(out, room, "R %d %d %d %d %d\r", d[0], d[1], d[2], d[3], d[4]);
        return true;
      }
      if (modelFacts(currDeviceId).calibration == Calibration::humidity) {
        std::snprintf(out, room, "R %s %s\r", p.rhCaliZstr, p.rhCaliSstr);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

}  // namespace

std::string commandText(char code) {
  char out[kLineBufferBytes];
  if (!formatCommand(code, out, sizeof out)) return {};
  return out;
}
