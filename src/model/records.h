// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four process-wide records: what the program knows about the connected logger, the
// records downloaded from it and the state of the serial link. One GUI thread reads and
// writes them; a test resets one by assigning a fresh instance.

#include <cstdint>

#include "core/records_view.h"

// ---- logger configuration the user edits and the program sends --------------------
struct LoggerParams {
  std::int32_t lpSampleRate = 2;  // seconds between samples, 1..43200
  char lpSamplePoints = 3;        // points code: 0 = 1000 ... 5 = 16000
  char lpStartMode = 0;           // 0 = start at lpDate/lpTime; other codes as they are
  std::uint32_t lpSchedule = 0;   // start clock value, or the start-mode code
  char lpDate[11] = {};
  char lpTime[9] = {};
  char lpRDate[11] = {};
  char lpRTime[9] = {};
  std::uint32_t rtcValue = 0;  // logger clock value to set
  char lpUnit = 'C';           // 'C' or 'F' (model 4 also 'c', 'f')
  double lpTmpHigh[3] = {};    // alarm limits in display units, per channel
  double lpTmpLow[3] = {};
  std::int32_t lpHighLimit[3] = {};  // the same limits in the logger's encoding
  std::int32_t lpLowLimit[3] = {};
  char lpSetId[12] = {};              // identifier to write, up to 11 characters
  char lpSleep = 0;                   // sleep-mode switch, 0 or 1
  std::int32_t tempCaliData[5] = {};  // temperature calibration values
  char rhCaliZstr[10] = {};           // humidity calibration zero, as text
  char rhCaliSstr[9] = {};            // humidity calibration span, as text
};

// ---- what the reply parser last decoded --------------------------------------------
struct ReplyFields {
  char eCmd = 0;                  // reply keyword last recognised
  char eId[11] = {};              // logger identifier (one token)
  char eDeviceName[12] = {};      // model code as reported
  float eVersion = 2.4f;          // firmware version from the model code's suffix
  std::int32_t eLength = 0;       // values stored in the logger (all channels)
  std::int32_t eSampleRate = 0;   // seconds between records
  std::uint32_t eSampleTime = 0;  // clock value of the first stored record
  char eUnit = 'C';               // unit letter reported by the logger
  std::int32_t eValue1 = 0;       // raw values of the record being received
  std::int32_t eValue2 = 0;
  std::int32_t eValue3 = 0;
  // Values the connected logger reported holding at its last memory status; eLength may since
  // have been taken from a loaded file, this never is.
  std::int32_t loggerHolds = 0;
};

// ---- the record store ----------------------------------------------------------------
constexpr int kStoreBytes = 192000;
constexpr int kValueAreaOffset = 64000;  // bytes: the clock array comes first

struct LoggedData {
  unsigned char* ldPtr = nullptr;       // the 192000-byte block
  std::uint32_t* rtcPtr = nullptr;      // clock value of each record
  double* vTemPtr = nullptr;            // temperature 1
  double* vTem2Ptr = nullptr;           // temperature 2, null when the model lacks it
  double* vRhPtr = nullptr;             // humidity, null when the model lacks it
  std::int32_t capacity = kMaxRecords;  // records one channel can hold in the current layout
  std::int32_t loggedLength = 0;        // records held
  float lpMaxVal[3] = {-10000.0f, -10000.0f, -10000.0f};
  float lpMinVal[3] = {10000.0f, 10000.0f, 10000.0f};
  char rtcDate[11] = {};  // date text of one record
  char rtcTime[9] = {};   // time text of one record
};

// ---- the serial link -------------------------------------------------------------------
// What the link's shells keep beside the link itself (model/link_core.h): the port's settings
// and two flags of the program.
constexpr std::uint8_t kFlagUnsaved = 0x04;        // downloaded data not yet saved
constexpr std::uint8_t kFlagSettingsClock = 0x10;  // settings panel shows the PC clock live

constexpr int kLineBufferBytes = 1028;
constexpr int kMaxLineBytes = 1024;

struct LinkState {
  std::uint8_t gFlag = 0;
  std::int32_t portNo = 1;
  std::int32_t baudRate = 9600;
  std::int32_t parity = 0;
  std::int32_t dataBits = 8;
  std::int32_t stopBits = 1;
};

inline LoggerParams loggerParams;
inline ReplyFields replyFields;
inline LoggedData loggedData;
inline LinkState linkState;

// The 192000-byte block of the record store; the same block for the whole run.
unsigned char* obtainRecordStore();

// Points the clock and channel arrays into the block by the model's channel layout.
// A layout outside the table leaves the value pointers unchanged.
void ValPtrInit(int modelIndex);

// Every clock value 0 and every double of the value area the empty marker, whatever the layout.
// Each clearing begins a new set of records.
void clearLoggedData();
// The number of the set of records in the store: it changes with every clearing.
unsigned long recordSetNumber();

// The records of the store with what the logger said of them, for the file writers.
RecordsView storedRecords();
