#include "link/command_encoder.h"

#include <cstdio>
#include <cstring>

#include "model/datetime.h"
#include "model/device_table.h"
#include "model/records.h"
#include "platform/serial/rs232.h"

namespace {

// Which limits the alarm command carries, by model index.
enum class AlarmForm { None, T1, T1OrRh, T1T2, T1Rh, All };

AlarmForm alarmForm(int model) {
  switch (model) {
    case 1: case 3: case 5: case 6: case 7: case 8: case 15: return AlarmForm::T1;
    case 4: return AlarmForm::T1OrRh;
    case 9: case 11: case 12: case 14: case 16: case 21: return AlarmForm::T1T2;
    case 18: case 19: case 20: case 24: return AlarmForm::T1Rh;
    case 10: case 13: case 17: case 22: case 23: return AlarmForm::All;
    default: return AlarmForm::None;
  }
}

// Formats into txBuf; false when the model has no such command.
bool formatCommand(char code) {
  LoggerParams& p = loggerParams;
  char* out = linkState.txBuf;
  const std::size_t room = sizeof linkState.txBuf;
  const int* h = p.lpHighLimit;
  const int* l = p.lpLowLimit;
  switch (code) {
    case 'I': case 'M': case 't': case 'D': case 'Q': case 'r':
      std::snprintf(out, room, "%c\r", code);
      return true;
    case 'J':
      std::snprintf(out, room, "J %s %d\r", p.lpSetId, static_cast<int>(p.lpSleep));
      return true;
    case 'C':
      p.rtcValue = pc2Log(p.rtcValue);
      std::snprintf(out, room, "C %d\r", static_cast<int>(p.rtcValue));
      return true;
    case 'S':
      p.lpSchedule = pc2Log(p.lpSchedule);
      std::snprintf(out, room, "S %d %c %d %d\r", static_cast<int>(p.lpSampleRate), p.lpUnit,
                    static_cast<int>(p.lpSchedule), static_cast<int>(p.lpSamplePoints));
      return true;
    case 'A':
      switch (alarmForm(currDeviceId)) {
        case AlarmForm::T1: std::snprintf(out, room, "A %d %d\r", h[0], l[0]); return true;
        case AlarmForm::T1OrRh:
          // A lower-case unit letter puts this model's alarm on the humidity channel.
          if (p.lpUnit < 'a') std::snprintf(out, room, "A %d %d\r", h[0], l[0]);
          else std::snprintf(out, room, "A %d %d\r", h[2], l[2]);
          return true;
        case AlarmForm::T1T2: std::snprintf(out, room, "A %d %d %d %d\r", h[0], l[0], h[1], l[1]); return true;
        case AlarmForm::T1Rh: std::snprintf(out, room, "A %d %d %d %d\r", h[0], l[0], h[2], l[2]); return true;
        case AlarmForm::All:
          std::snprintf(out, room, "A %d %d %d %d %d %d\r", h[0], l[0], h[1], l[1], h[2], l[2]);
          return true;
        case AlarmForm::None: return false;
      }
      return false;
    case 'R': {
      const int* d = p.tempCaliData;
      if (currDeviceId == 12 || currDeviceId == 13) {
        std::snprintf(out, room, "R %d %d %d %d %d\r", d[0], d[1], d[2], d[3], d[4]);
        return true;
      }
      if (currDeviceId == 18) {
        std::snprintf(out, room, "R %s %s\r", p.rhCaliZstr, p.rhCaliSstr);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace

int txCommand(const char* text) {
  return ComWrt(linkState.portNo, text, static_cast<int>(std::strlen(text)));
}

int sendCommand(char code) {
  if (!formatCommand(code)) {
    linkState.txBuf[0] = '\0';
    return 0;
  }
  return txCommand(linkState.txBuf);
}
