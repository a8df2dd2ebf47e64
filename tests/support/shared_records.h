#pragma once
// Every test starts from the shared records, settings and strings of a fresh start.

#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/records.h"

inline void resetSharedRecords() {
  loggerParams = {};
  replyFields = {};
  loggedData = {};
  linkState = {};
  currDeviceId = 1;
  resetLocalSettings();
  resetLocalStrings();
}
