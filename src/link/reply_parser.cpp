#include "link/reply_parser.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "config/calibration.h"
#include "config/logger_settings.h"
#include "config/settings_file.h"
#include "i18n/local_strings.h"
#include "link/download_progress.h"
#include "model/datetime.h"
#include "model/device_model.h"
#include "model/logger_status.h"
#include "model/main_panel.h"
#include "model/records.h"
#include "model/status_line.h"
#include "platform/text/text.h"
#include "protocol/models.h"

namespace {

constexpr int kMaxTokenLength = 10;

int clampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Decimal value of the leading digits, with an optional sign; 0 without digits. Only the digits
// 0 to 9 count, whatever the C library's locale: no blanks, hex, exponents or "inf".
long long leadingNumber(const char* text) {
  const bool negative = text[0] == '-';
  const char* digits = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
  long long value = 0;
  const auto [end, error] = std::from_chars(digits, digits + std::strlen(digits), value);
  if (end == digits) return 0;
  if (error == std::errc::result_out_of_range) value = LLONG_MAX;
  return negative ? -value : value;
}

void readIdentification() {
  ReplyFields& r = replyFields;
  isString(r.eId);
  isString(r.eDeviceName);
  updateDeviceName();
  updateId();
}

void readMemoryStatus() {
  ReplyFields& r = replyFields;
  r.eLength = isNumber();
  const char* rate = nextToken(false);
  if (rate == nullptr) {
    r.eSampleRate = 65536;  // a missing rate reads as 0
  } else if (rate[0] == '-' && rate[1] == '-') {
    r.eSampleRate = 32768;
  } else if (rate[0] == 0x0B) {
    r.eSampleRate = 32767;
  } else if (rate[0] == 'E') {
    r.eSampleRate = clampToInt(32767 - leadingNumber(rate + 1));
  } else {
    // A 16-bit rate sent as a negative number, and 0, wrap around.
    const long long n = leadingNumber(rate);
    r.eSampleRate = clampToInt(n > 0 ? n : n + 65536);
  }
  r.eUnit = isCharacter();
  const std::uint32_t high = static_cast<std::uint32_t>(isHexNumber());
  const std::uint32_t low = static_cast<std::uint32_t>(isHexNumber());
  r.eSampleTime = log2Pc(high * 65536u + low);
  updateSchedule();
}

void readRecord() {
  LinkState& l = linkState;
  // Records nobody asked for: stop the logger's stream. While a download still has its request
  // pending ("D" not sent yet, its handshake running) they are no part of it either.
  if (!l.fDownloadNow || l.keyStart) {
    l.keyEnd = 1;
    l.fEndCnt = 20;
    return;
  }
  l.fRecvD = 15;
  if (l.keyEnd != 0) return;  // stopping: later records are not stored
  const int values = loggerDataNum(currDeviceId);
  ReplyFields& r = replyFields;
  if (values >= 1) r.eValue1 = isNumber();
  if (values >= 2) r.eValue2 = isNumber();
  if (values >= 3) r.eValue3 = isNumber();
  const int before = loggedData.loggedLength;
  updatePoint();
  if (loggedData.loggedLength != before) {
    // From the first record on there is something to lose.
    l.gFlag |= kFlagUnsaved;
    downloadProgressRecord(l.rxLen + 1);
  }
}

void readCalibration() {
  LoggerParams& p = loggerParams;
  const bool forDisplay = linkState.keyTempCali == 4;
  if (modelFacts(currDeviceId).calibration == Calibration::temperature) {
    for (int& d : p.tempCaliData) d = isNumber();
  } else if (modelFacts(currDeviceId).calibration == Calibration::humidity) {
    isString(p.rhCaliZstr);
    isString(p.rhCaliSstr);
  }
  linkState.keyTempCali = 0;
  calibrationReplyArrived(forDisplay);
}

void readStatus() {
  linkState.gFlag |= kFlagEnableApplied;
  if (isNumber() == 1)
    SetLoggerDisable();
  else
    SetLoggerEnable();
}

bool configurationCommand(char c) { return c == 'A' || c == 'S' || c == 'C' || c == 'J' || c == 'R'; }

bool acknowledges(unsigned char first) {
  return first == '>' || (first >= 'a' && first <= 'z' && first != 'r' && first != 't');
}

}  // namespace

int delimits(char c) {
  switch (c) {
    case '\0': linkState.endOfBuf = 1; return 1;
    case '\r':
    case '\t':
    case ' ':
    case '\n': return 1;
    default: return 0;
  }
}

char* nextToken(bool restart) {
  LinkState& l = linkState;
  if (restart || l.mLast == nullptr) l.mLast = l.rxBuf;
  char* const end = l.rxBuf + sizeof l.rxBuf - 1;
  l.mPre = l.mLast;
  // The zero byte that ends the line is never stepped over: every later field reads as missing
  // instead of reading what earlier, longer lines left behind in the buffer.
  if (l.mLast >= end || *l.mLast == '\0') {
    l.endOfBuf = 1;
    return nullptr;
  }
  int passed = 0;
  while (passed < kMaxTokenLength && l.mLast < end && !delimits(*l.mLast)) {
    ++l.mLast;
    ++passed;
  }
  if (passed == 0) {
    ++l.mLast;  // a delimiter other than the zero byte
    return nullptr;
  }
  // The character after the token ends it; of a longer run the 11th character is lost.
  if (l.mLast >= end || *l.mLast == '\0')
    l.endOfBuf = 1;
  else
    *l.mLast++ = '\0';
  l.pToken = l.mPre;
  return l.mPre;
}

int lookupCommand(const char* token, const char* keyword) {
  if (token == nullptr || keyword == nullptr) return 0;
  // As many characters as the token has, the keyword's terminating zero counting as one.
  const std::size_t n = std::strlen(token);
  for (std::size_t i = 0; i < n; ++i) {
    if (token[i] != keyword[i]) return 0;
    if (keyword[i] == '\0') return 0;
  }
  return keyword[n] == '\0' ? 1 : 0;
}

int isCommand() {
  LinkState& l = linkState;
  const char* token = nextToken(l.istEvent != 0);
  l.istEvent = 0;
  if (token == nullptr) return 0;
  for (const char* keyword : {">", "i", "m", "d", "r", "t"})
    if (lookupCommand(token, keyword)) return keyword[0];
  return 0;
}

int isNumber() {
  const char* token = nextToken(false);
  if (token == nullptr) return 0;
  if (token[0] == 'E') return clampToInt(100000 + 10 * leadingNumber(token + 1));
  return clampToInt(leadingNumber(token));
}

void isString(char* destination, int capacity) {
  const char* token = nextToken(false);
  copyTextCut(destination, static_cast<std::size_t>(capacity), token == nullptr ? "" : token);
}

char isCharacter() {
  const char* token = nextToken(false);
  return token == nullptr ? 0 : token[0];
}

int hex2Dec(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

int isHexNumber() {
  const char* token = nextToken(false);
  if (token == nullptr) return 0;
  int value = 0;
  for (int i = 0; i < 4 && token[i] != '\0'; ++i) value = value * 16 + hex2Dec(token[i]);
  return value;
}

void eiPaser() {
  LinkState& l = linkState;
  const unsigned char first = static_cast<unsigned char>(l.rxBuf[0]);
  // A lone character other than the prompt is line noise.
  if (l.rxLen == 1 && first != '>') return;

  l.istEvent = 1;
  l.endOfBuf = 0;
  while (!l.endOfBuf) {
    replyFields.eCmd = static_cast<char>(isCommand());
    switch (replyFields.eCmd) {
      case 'i': {
        readIdentification();
        // Another model offers other choices: the settings window shows them and its stored
        // settings.
        if (prevDeviceId != currDeviceId) {
          updatePanelLogSetting();
          RecallLogSetting();
        }
        break;
      }
      case 'm': readMemoryStatus(); break;
      case 'd': readRecord(); break;
      case 'r': readCalibration(); break;
      case 't': readStatus(); break;
      default: break;  // the prompt, numbers and other words
    }
  }

  if (l.sendCmdChar == 'C') sendUserMessage(msg10);
  if (l.sendCmdChar == 'S') sendUserMessage(msg9);

  if (acknowledges(first)) {
    l.fCmdFail = 0;
    // Configuration commands stay outstanding until their reply window ends.
    if (!configurationCommand(l.sendCmdChar)) l.sendCmdChar = 0;
  }
}

void analysisComPortData() { eiPaser(); }
