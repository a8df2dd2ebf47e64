// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/decoding.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/records_view.h"
#include "core/thermistor.h"
#include "platform/text/text.h"
#include "protocol/models.h"

namespace {

// Raw 235 becomes 23.50001 and -235 becomes -23.49999; the small addend disappears in a text with
// one decimal.
double tenths(std::int32_t raw) { return raw / 10.0 + 0.00001; }

bool isFahrenheit(char unit) { return unit == 'F' || unit == 'f'; }

// Error codes (10000 + n) keep their number: only measurements are converted.
double toDisplayUnit(double celsius, char unit) {
  // The strict comparison also lets an absent channel through unchanged.
  return isFahrenheit(unit) && celsius < kAbsentChannel ? celsius * 1.8 + 32.0 : celsius;
}

double thermistorValue(std::int32_t count, char unit, std::int32_t& lastValidCount) {
  // The replacement is not range-checked itself, so the caller must supply a usable first count
  // and decode the records in order.
  if (count <= 74 || count >= 5110) count = lastValidCount;
  lastValidCount = count;
  const float t = res2Temp(countToResistance(count), unit);
  // Rounds to tenths: 23.46 becomes 235.1, is cut to 235 and gives 23.5.
  return std::trunc(t * 10.0 + 0.5) / 10.0;
}

}  // namespace

float takeVersionSuffix(char* code) {
  const std::size_t length = std::strlen(code);
  // The length test comes first, so the index cannot fall before the text: "ABCV2.1" has its 'V'
  // at 3 and leaves "ABC".
  if (length < 4 || code[length - 4] != 'V') return kVersionWithoutSuffix;
  // from_chars reads "2.1" the same whatever the user's locale.
  float version = 0.0f;
  const char* digits = code + length - 3;
  // Without a readable number the version stays 0, which pc2Log and log2Pc treat as old firmware.
  std::from_chars(digits, code + length, version);
  code[length - 4] = '\0';
  return version;
}

void decodeRecord(int modelIndex, const std::int32_t raw[3], char unit, std::int32_t& lastValidCount,
                  double v[3]) {
  v[0] = v[1] = v[2] = kAbsentChannel;
  switch (modelFacts(modelIndex).decoding) {
    case Decoding::thermistor: v[0] = thermistorValue(raw[0], unit, lastValidCount); break;
    case Decoding::tempF: v[0] = toDisplayUnit(tenths(raw[0]), unit); break;
    // Humidity is the second raw value here but belongs in the third channel.
    case Decoding::tempFRh:
      v[0] = toDisplayUnit(tenths(raw[0]), unit);
      v[2] = tenths(raw[1]);
      break;
    case Decoding::temp: v[0] = tenths(raw[0]); break;
    case Decoding::tempTemp:
      v[0] = tenths(raw[0]);
      v[1] = tenths(raw[1]);
      break;
    case Decoding::tempTempRh:
      v[0] = tenths(raw[0]);
      v[1] = tenths(raw[1]);
      v[2] = tenths(raw[2]);
      break;
    case Decoding::tempRh:
      v[0] = tenths(raw[0]);
      v[2] = tenths(raw[1]);
      break;
  }
}

std::string memoryStatusLine(int values, int rate, char unit, const char* records, const char* rateWord,
                             const char* unitWord) {
  // Hours are not wrapped at a day: 90061 seconds reads 25:01:01.
  return format("%d %s, %s=%02d:%02d:%02d, %s=%c", values, records, rateWord, rate / 3600, rate % 3600 / 60,
                rate % 60, unitWord, unit);
}
