// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the views share about the channels of the record set.

#include "model/device_table.h"
#include "model/records.h"
#include "protocol/models.h"

// The two-probe models name their temperatures with the "_53270" words.
inline bool twoProbeModel() { return modelFacts(currDeviceId).probeWords; }

// The values of channel 0 (temperature 1), 1 (temperature 2) or 2 (humidity); null when the
// record set has no such channel.
inline const double* channelValues(int channel) {
  switch (channel) {
    case 0: return loggedData.vTemPtr;
    case 1: return loggedData.vTem2Ptr;
    case 2: return loggedData.vRhPtr;
    default: return nullptr;
  }
}
