// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The string store: every message, warning, word and command word the program shows,
// filled from the language file. Each is a plain zero-terminated character array that
// the rest of the program reads directly (for example `sendWarnMessage(warn16)`); all are
// empty until the language file has been read.

#include <cstddef>
#include <span>

constexpr std::size_t kMessageCapacity = 100;  // msg and warn texts, terminator included
constexpr std::size_t kWordCapacity = 30;      // w words
constexpr std::size_t kCommandCapacity = 16;   // cmd words

// ---- section "Message" ------------------------------------------------------------
extern char msg1[kMessageCapacity], msg2[kMessageCapacity], msg3[kMessageCapacity], msg4[kMessageCapacity],
    msg5[kMessageCapacity], msg6[kMessageCapacity], msg7[kMessageCapacity], msg8[kMessageCapacity],
    msg9[kMessageCapacity], msg10[kMessageCapacity], msg11[kMessageCapacity], msg12[kMessageCapacity],
    msg13[kMessageCapacity], msg14[kMessageCapacity], msg15[kMessageCapacity], msg16[kMessageCapacity];
// There are no warnings 24 to 27.
extern char warn1[kMessageCapacity], warn2[kMessageCapacity], warn3[kMessageCapacity],
    warn4[kMessageCapacity], warn5[kMessageCapacity], warn6[kMessageCapacity], warn7[kMessageCapacity],
    warn8[kMessageCapacity], warn9[kMessageCapacity], warn10[kMessageCapacity], warn11[kMessageCapacity],
    warn12[kMessageCapacity], warn13[kMessageCapacity], warn14[kMessageCapacity], warn15[kMessageCapacity],
    warn16[kMessageCapacity], warn17[kMessageCapacity], warn18[kMessageCapacity], warn19[kMessageCapacity],
    warn20[kMessageCapacity], warn21[kMessageCapacity], warn22[kMessageCapacity], warn23[kMessageCapacity],
    warn28[kMessageCapacity], warn29[kMessageCapacity], warn30[kMessageCapacity], warn31[kMessageCapacity];

// ---- section "Commands" -------------------------------------------------------------
extern char cmdCancel[kCommandCapacity], cmdExit[kCommandCapacity], cmdGo[kCommandCapacity],
    cmdOk[kCommandCapacity], cmdRecall[kCommandCapacity], cmdSet[kCommandCapacity];

// ---- words of section "MainWindow" ----------------------------------------------------
// The main window's title, set again once start-up has found the port.
extern char wMainTitle[kMessageCapacity];
extern char wRetrieveFile[kWordCapacity], wSaveFile[kWordCapacity], wDate[kWordCapacity],
    wTime[kWordCapacity];
extern char wTemperature[kWordCapacity], wTemperature2[kWordCapacity];
extern char wTemp1C[kWordCapacity], wTemp1F[kWordCapacity], wTemp2C[kWordCapacity], wTemp2F[kWordCapacity];
// Channel captions of the two-probe models that name their temperatures differently.
extern char wTemperature_53270[kWordCapacity], wTemperature2_53270[kWordCapacity];
extern char wTemp1C_53270[kWordCapacity], wTemp1F_53270[kWordCapacity], wTemp2C_53270[kWordCapacity],
    wTemp2F_53270[kWordCapacity];
extern char wHumidity[kWordCapacity], wTempC[kWordCapacity], wTempF[kWordCapacity], wRh[kWordCapacity];
extern char wCursor1[kWordCapacity], wCursor2[kWordCapacity];

// ---- words of section "Others" ----------------------------------------------------------
extern char wFile[kWordCapacity], wNotes[kWordCapacity], wRecords[kWordCapacity], wPoints[kWordCapacity],
    wIndex[kWordCapacity], wVersion[kWordCapacity];
// Slot 0: the Celsius unit word; slot 1: the Fahrenheit unit word.
extern char wDegree[2][kWordCapacity];
extern char wRhUnit[kWordCapacity], wStatistic[kWordCapacity], wUnit[kWordCapacity], wRate[kWordCapacity];

// ---- words filled when the logger settings window is captioned ----------------------------
extern char wStartMode0[kWordCapacity], wStartMode1[kWordCapacity], wStartMode2[kWordCapacity],
    wStartMode3[kWordCapacity], wStartMode4[kWordCapacity], wStartMode20[kWordCapacity];
extern char wUnit1[kWordCapacity], wUnit2[kWordCapacity], wUnit3[kWordCapacity], wUnit4[kWordCapacity];

// ---- words filled when the statistics window is captioned --------------------------------
extern char wHistogramT[kWordCapacity], wHistogramT2[kWordCapacity], wHistogramR[kWordCapacity];

// One entry of the store, for code that walks all of it.
struct StoreString {
  const char* name;     // the variable's name ("warn16", "wDegree[1]")
  const char* section;  // the language-file section that fills it
  const char* key;      // its key there
  char* text;
  std::size_t capacity;
};

// Every string of the store, in the order of the language file's sections.
std::span<const StoreString> localStringTable();

// Empties every string of the store (tests start from the state of a fresh start).
void resetLocalStrings();
