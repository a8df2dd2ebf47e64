// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port settings window's controls.

namespace settingctl {
// Gives the ids that address this window's controls, running from 2 to 13 without a gap, and the
// callback names that the catalog lists beside them. Changing a number here makes it name a
// different control.
constexpr int kCommSection = 2;
constexpr int kPortNo = 3;
constexpr int kBaudRate = 4;
constexpr int kDataBits = 5;
constexpr int kParity = 6;
constexpr int kStopBits = 7;
constexpr int kAuto = 8;
constexpr int kOk = 9;
constexpr int kCancel = 10;
constexpr int kDevicePath = 11;
constexpr int kDevices = 12;
constexpr int kUseDevice = 13;

constexpr const char* kCallbacks[] = {
    "pSettingCallBack",  "sPortNoCallBack",    "sBaudRateCallBack", "sDataBitsCallBack", "sParityCallBack",
    "sStopBitsCallBack", "cUseDeviceCallBack", "cAutoCallBack",     "cOkCallBack",       "cCancelCallBack",
};
}  // namespace settingctl
