// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a logger knows about its own model: how many values each record carries, which
// channels they are, how much it stores and which configuration commands it takes.

#include <span>
#include <string_view>

namespace loggersim {

// Channels of a model, in record order.
enum class ChannelLayout { temperature, temperatureHumidity, twoTemperatures, twoTemperaturesHumidity };

enum class CalibrationKind { none, temperatureFive, humidityZeroSpan };

struct ModelInfo {
  int index = 1;  // model index 1..24 of the family
  bool listed = false;
};

// Index of a model code of the family; an unlisted code behaves as index 1, the
// one-channel thermistor logger, which is also what the monitor assumes for it.
ModelInfo modelOf(std::string_view code);

ChannelLayout channelLayout(int modelIndex);
int valuesPerRecord(int modelIndex);
// Records per channel that the memory holds: 16000 values shared by the channels.
int capacityPerChannel(int modelIndex);
// Number of limit values that the alarm command carries.
int alarmValueCount(int modelIndex);
CalibrationKind calibrationKind(int modelIndex);
// Model index 1 records thermistor converter counts instead of tenths of a degree.
bool recordsThermistorCounts(int modelIndex);
// Models that store tenths of a degree Celsius whatever unit they report.
bool recordsCelsiusOnly(int modelIndex);
// Model index 5305 alone also knows the lower-case units (humidity alarm).
bool acceptsLowerCaseUnit(int modelIndex);

// All model codes of the family, in the order the family lists them.
std::span<const std::string_view> modelCodes();

}  // namespace loggersim
