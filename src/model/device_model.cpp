#include "model/device_model.h"

#include <charconv>
#include <cstring>
#include <iterator>

#include "model/logger_status.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "platform/ui/ui.h"

namespace {

struct ModelCode {
  const char* code;
  int index;
  char leftYScalEnable;  // the chart may scale its left axis by one channel
};

// Compared in this order; the first equal code wins.
constexpr ModelCode kModelCodes[] = {
    {CONST_ID_53071, 1, 0},  {CONST_ID_5302, 1, 0},   {CONST_ID_5304, 3, 0},   {CONST_ID_5305, 4, 0},
    {CONST_ID_5341, 5, 0},   {CONST_ID_5342, 5, 0},   {CONST_ID_5343, 6, 0},   {CONST_ID_53120, 7, 0},
    {CONST_ID_53121, 7, 0},  {CONST_ID_53122, 8, 0},  {CONST_ID_5356, 9, 1},   {CONST_ID_5357, 9, 1},
    {CONST_ID_5359, 10, 1},  {CONST_ID_5364, 9, 1},   {CONST_ID_5366, 9, 1},   {CONST_ID_5367, 10, 1},
    {CONST_ID_53240, 12, 1}, {CONST_ID_53245, 12, 1}, {CONST_ID_53250, 13, 1}, {CONST_ID_53270, 14, 1},
    {CONST_ID_5362, 11, 1},  {CONST_ID_5390, 15, 0},  {CONST_ID_53301, 16, 1}, {CONST_ID_53302, 16, 1},
    {CONST_ID_53303, 17, 1}, {CONST_ID_53304, 21, 1}, {CONST_ID_53305, 21, 1}, {CONST_ID_53306, 22, 1},
    {CONST_ID_5396, 23, 1},  {CONST_ID_53410, 24, 0}, {CONST_ID_53265, 18, 0}, {CONST_ID_5376, 19, 0},
    {CONST_ID_5377, 20, 0},
};
static_assert(std::size(kModelCodes) == 33);

constexpr float kVersionWithoutSuffix = 2.4f;

// The firmware version of a code that ends in "Vx.y"; the code is cut at the 'V'.
float takeVersionSuffix(char* code) {
  const std::size_t length = std::strlen(code);
  if (length < 4 || code[length - 4] != 'V') return kVersionWithoutSuffix;
  // from_chars reads "2.1" the same whatever the user's locale.
  float version = 0.0f;
  const char* digits = code + length - 3;
  std::from_chars(digits, code + length, version);
  code[length - 4] = '\0';
  return version;
}

}  // namespace

int chkDeviceMode(char* code) {
  replyFields.eVersion = code != nullptr ? takeVersionSuffix(code) : kVersionWithoutSuffix;
  prevDeviceId = currDeviceId;

  // An unlisted logger is taken for the one-channel thermistor logger.
  currDeviceId = 1;
  fLeftYScalEnable = 0;
  if (code != nullptr) {
    for (const ModelCode& m : kModelCodes) {
      if (std::strcmp(code, m.code) == 0) {
        currDeviceId = m.index;
        fLeftYScalEnable = m.leftYScalEnable;
        break;
      }
    }
  }

  // A new logger starts with the automatic scaling of all channels, and the menu shows it.
  leftYScalMode = 255;
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kTemp, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kTemp2, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kAll, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kAll, ATTR_CHECKED, 1);
  return currDeviceId;
}

void updateDeviceName() {
  // The parser's token is at most 10 characters, but the field must end in a zero for strcmp.
  replyFields.eDeviceName[sizeof replyFields.eDeviceName - 1] = '\0';
  chkDeviceMode(replyFields.eDeviceName);
  updatePanelMonitor();
}
