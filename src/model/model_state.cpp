// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/model_state.h"

#include "i18n/i18n_state.h"
#include "i18n/local_settings.h"
#include "model/chart_window.h"
#include "model/device_model.h"
#include "model/device_table.h"
#include "model/file_name.h"
#include "model/link_core.h"
#include "model/logger_status.h"
#include "model/records.h"

// Brings the shared model records back to their defaults, loads the start-up logger parameters and
// prepares the record store. Assigning a fresh LoggedData also nulls ldPtr and the channel
// pointers, so after a reset startRecordStore() has to run to point them into the block again.
void resetModelState() {
  resetI18nState();
  loggerParams = {};
  replyFields = {};
  loggedData = {};
  linkState = {};
  monitorLink.reset();
  currDeviceId = 1;
  prevDeviceId = 1;
  fileName.clear();
  chartOffset = 0;
  chartGain = 0;
  leftYScalMode = 255;
  fLeftYScalEnable = 0;
  lastValidCount = 0;
}

void setStartUpValues() {
  LoggerParams& p = loggerParams;
  p.lpStartMode = 0;
  p.lpSamplePoints = 3;
  p.lpSampleRate = 2;
  p.lpUnit = sLocal.defaultUnit == 1 ? 'F' : 'C';
  replyFields.eUnit = p.lpUnit;
  for (int i = 0; i < 3; ++i) {
    p.lpTmpHigh[i] = sLocal.defaultHigh;
    p.lpTmpLow[i] = sLocal.defaultLow;
  }
  currDeviceId = 1;
  // A download or a stop does not outlive a start.
  monitorLink.reset();
  // Only the count drops to 0; the old values stay in the block until clearLoggedData() overwrites
  // them.
  loggedData.loggedLength = 0;
}

void startRecordStore() {
  loggedData.ldPtr = obtainRecordStore();
  // ValPtrInit() and clearLoggedData() both return early on a null ldPtr, so the block is assigned
  // first.
  ValPtrInit(currDeviceId);
  clearLoggedData();
}
