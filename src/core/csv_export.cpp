// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv_export.h"

#include <algorithm>
#include <vector>

#include "core/datetime.h"
#include "core/more_texts.h"
#include "platform/text/text.h"
#include "protocol/models.h"

namespace {

struct Column {
  const double* values;
  std::string title;
};

std::vector<Column> channelColumns(const RecordsView& d) {
  const int type = loggerType(d.model);
  const bool twoTemperatures = type == 2 || type == 3;
  const bool humidity = type == 1 || type == 3;
  const char unit = d.unit;
  // The degree sign in UTF-8, and the unit letter of the temperatures.
  const std::string degrees = std::string(" (\u00B0") + (unit == 'F' || unit == 'f' ? 'F' : 'C') + ")";
  std::vector<Column> columns;
  // An unknown layout gets no value columns; its rows still carry logger, number, time and an
  // empty error cell.
  if (type < 0 || type > 3) return columns;
  columns.push_back({d.tem, (twoTemperatures ? moreText("CsvTemperature1", "Temperature 1")
                                             : moreText("CsvTemperature", "Temperature")) +
                                degrees});
  if (twoTemperatures) columns.push_back({d.tem2, moreText("CsvTemperature2", "Temperature 2") + degrees});
  if (humidity) columns.push_back({d.rh, moreText("CsvHumidity", "Humidity") + std::string(" (%RH)")});
  return columns;
}

// A value cell; an error code goes to `errors` instead.
std::string valueCell(double value, std::string& errors) {
  // Numbers above the marker are error codes, not measurements. Codes 1 and 2 in one record end up
  // as "E01 E02".
  if (value > kAbsentChannel) {
    if (!errors.empty()) errors += ' ';
    errors += format("E%02d", errorCodeOf(value));
    return {};
  }
  if (value == kAbsentChannel) return {};  // the marker of a channel without a value
  std::string text = format("%.1f", value);
  // A small negative value such as -0.04 rounds to "-0.0".
  if (text == "-0.0") text = "0.0";
  return text;
}

// A decimal number such as "-5.2" or "+3": no formula, whatever its first sign.
bool isPlainNumber(const std::string& text) {
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

std::string csvField(const std::string& raw) {
  const bool formula =
      !raw.empty() && std::string("=+-@").find(raw[0]) != std::string::npos && !isPlainNumber(raw);
  const std::string text = formula ? "'" + raw : raw;
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string recordsAsCsv(const RecordsView& d) {
  const std::vector<Column> columns = channelColumns(d);
  // The byte order mark first: without it a spreadsheet reads the file in the PC's own code page.
  std::string out = "\xEF\xBB\xBF" + csvField(moreText("CsvLogger", "Logger")) + "," +
                    csvField(moreText("CsvNumber", "No.")) + "," +
                    csvField(moreText("CsvDateTime", "Date and time")) + "," +
                    csvField(moreText("CsvUtcOffset", "UTC offset"));
  for (const Column& c : columns) out += "," + csvField(c.title);
  out += "," + csvField(moreText("CsvErrorCodes", "Error codes")) + "\r\n";
  const int count = d.clocks == nullptr ? 0 : d.count;
  const std::string logger = csvField(d.id != nullptr ? d.id : "") + ",";
  out.reserve(out.size() + static_cast<std::size_t>(count) * (60 + logger.size()));
  UtcOffsetTexts offsets;
  for (int i = 0; i < count; ++i) {
    if (noRecordAt(d, i)) continue;  // a record number the data file skipped: no row
    // "2024-01-31T12:00:00" with a blank for the "T": the form Excel and Calc both take as a date.
    std::string when = isoDateTime(d.clocks[i]);
    if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
    out += logger + std::to_string(i + 1) + "," + when + ",UTC" + offsets.at(d.clocks[i]);
    std::string errors;
    for (const Column& c : columns) out += "," + (c.values != nullptr ? valueCell(c.values[i], errors) : "");
    out += "," + errors + "\r\n";
  }
  return out;
}
