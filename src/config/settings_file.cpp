// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/settings_file.h"

#include <cmath>
#include <string>

#include "config/config_state.h"
#include "config/settings_window.h"
#include "core/datetime.h"
#include "model/device_table.h"
#include "model/records.h"
#include "panels/logger_settings_panel.h"
#include "panels/panel_handles.h"
#include "platform/clock/clock.h"
#include "platform/ini/ini.h"
#include "platform/paths/paths.h"
#include "platform/ui/ui.h"

namespace {

constexpr char kSettingsFile[] = "VelmoSetting.ini";

using namespace setloggerctl;

constexpr const char* kLimitKeys[3][2] = {
    {"TEMP_HI", "TEMP_LO"}, {"TEMP2_HI", "TEMP2_LO"}, {"RH_HI", "RH_LO"}};

struct IniHandle {
  IniText h = Ini_New(1);
  ~IniHandle() { Ini_Dispose(h); }
};

std::string sectionName() { return "#" + std::to_string(currDeviceId); }

int intOf(int control, bool position) {
  int v = 0;
  if (position)
    GetCtrlIndex(idSetLogger, control, v);
  else
    GetCtrlVal(idSetLogger, control, v);
  return v;
}

std::string textOf(int control) {
  std::string t;
  GetCtrlVal(idSetLogger, control, t);
  return t;
}

void recallPosition(IniText h, const std::string& section, const char* key, int ring) {
  int position = 0, count = 0;
  GetNumListItems(idSetLogger, ring, count);
  if (Ini_GetInt(h, section, key, &position) == 1 && position >= 0 && position < count)
    SetCtrlIndex(idSetLogger, ring, position);
}

void recallValue(IniText h, const std::string& section, const char* key, int field) {
  int v = 0;
  if (Ini_GetInt(h, section, key, &v) == 1) SetCtrlVal(idSetLogger, field, v);
}

// A missing key, or one that is no finite number, leaves the limit as it was.
void recallLimit(IniText h, const std::string& section, const char* key, double& limit) {
  double v = 0.0;
  if (Ini_GetDouble(h, section, key, &v) == 1 && std::isfinite(v)) limit = v;
}

}  // namespace

std::string settingsFilePath() { return UserFileReadPath(kSettingsFile); }

void SaveLogSetting2File() {
  if (idSetLogger <= 0) return;
  IniHandle ini;
  Ini_ReadFromFile(ini.h, settingsFilePath());  // a missing file starts empty
  const std::string s = sectionName();
  // The section is written anew, so that a key left out now does not linger from before.
  Ini_RemoveSection(ini.h, s);
  Ini_PutInt(ini.h, s, "POINTS", intOf(kPoints, true));
  Ini_PutInt(ini.h, s, "Rate_Hour", intOf(kHours, false));
  Ini_PutInt(ini.h, s, "Rate_Min", intOf(kMinutes, false));
  Ini_PutInt(ini.h, s, "Rate_Sec", intOf(kSeconds, false));
  Ini_PutInt(ini.h, s, "Mode", intOf(kStartMode, true));
  Ini_PutInt(ini.h, s, "CHANNEL", intOf(kAlarmChannel, true));
  for (int ch = 0; ch < 3; ++ch) {
    Ini_PutDouble(ini.h, s, kLimitKeys[ch][0], loggerParams.lpTmpHigh[ch]);
    Ini_PutDouble(ini.h, s, kLimitKeys[ch][1], loggerParams.lpTmpLow[ch]);
  }
  // A start date or time that is no clock value (possible while another start mode is
  // chosen) leaves the schedule out rather than storing a wrapped number.
  std::uint32_t schedule = 0;
  if (rtc2CRtc(textOf(kStartDate).c_str(), textOf(kStartTime).c_str(), &schedule) == 0)
    Ini_PutDouble(ini.h, s, "Schedule", static_cast<double>(schedule));
  Ini_WriteToFile(ini.h, UserFileWritePath(kSettingsFile));  // a file that cannot be written is not reported
}

namespace {

void recallSavedSettings() {
  IniHandle ini;
  if (Ini_ReadFromFile(ini.h, settingsFilePath()) != 0) return;
  const std::string s = sectionName();
  if (!Ini_SectionExists(ini.h, s)) return;
  recallPosition(ini.h, s, "POINTS", kPoints);
  recallValue(ini.h, s, "Rate_Hour", kHours);
  recallValue(ini.h, s, "Rate_Min", kMinutes);
  recallValue(ini.h, s, "Rate_Sec", kSeconds);
  recallPosition(ini.h, s, "Mode", kStartMode);
  followStartMode();
  for (int ch = 0; ch < 3; ++ch) {
    recallLimit(ini.h, s, kLimitKeys[ch][0], loggerParams.lpTmpHigh[ch]);
    recallLimit(ini.h, s, kLimitKeys[ch][1], loggerParams.lpTmpLow[ch]);
  }
  showLimitsOf(currAlarmChannel);
  double stored = 0.0;
  std::uint32_t now = 0;
  if (Ini_GetDouble(ini.h, s, "Schedule", &stored) != 1 || !(stored >= 0.0 && stored < 4294967296.0)) return;
  if (rtc2CRtc(dateStr(), TimeStr().c_str(), &now) != 0) return;
  const auto schedule = static_cast<std::uint32_t>(stored);
  if (schedule < now) return;  // a start in the past: the fields keep today and now
  char date[11], time[9];
  cRtc2Rtc(schedule, date, time);
  SetCtrlVal(idSetLogger, kStartDate, date);
  SetCtrlVal(idSetLogger, kStartTime, time);
}

}  // namespace

void RecallLogSetting() {
  if (idSetLogger <= 0) return;
  recallSavedSettings();
  showMemoryLasts();
}
