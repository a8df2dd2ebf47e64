/*
 * Renders the record store as one text: channelColumns picks the channels once, and both the
 * header row and the cells of each record run over that same list, so headings and values stay in
 * step.
 */
#include "files/csv_export.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "model/datetime.h"
#include "model/device_table.h"
#include "model/records.h"
#include "platform/text/text.h"

namespace {

struct Column {
  const double* values;
  std::string heading;
};

std::string unitSuffix(char unit) {
  if (unit == 'F' || unit == 'f') return " (°F)";
  if (unit == 'C' || unit == 'c') return " (°C)";
  return "";
}

// The channels of the model's layout, in file order.
std::vector<Column> channelColumns() {
  // The columns borrow the arrays of loggedData, so they are good only while those stay in place.
  // Beyond the first temperature the model's type decides: 2 adds the second temperature, 1 the
  // humidity, 3 both.
  const LoggedData& d = loggedData;
  const int type = loggerType(currDeviceId);
  const std::string unit = unitSuffix(replyFields.eUnit);
  std::vector<Column> columns;
  if (d.vTemPtr != nullptr) columns.push_back({d.vTemPtr, "Temperature 1" + unit});
  if ((type == 2 || type == 3) && d.vTem2Ptr != nullptr)
    columns.push_back({d.vTem2Ptr, "Temperature 2" + unit});
  if ((type == 1 || type == 3) && d.vRhPtr != nullptr) columns.push_back({d.vRhPtr, "Humidity (%RH)"});
  return columns;
}

// One decimal, as the monitor shows values, with "." whatever the locale.
void appendValue(std::string& out, double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  if (error == std::errc()) out.append(text, end);
}

std::string isoDateTime(std::uint32_t clockValue) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  cRtc2BRtc(clockValue, &year, &month, &day, &hour, &minute, &second);
  return format("%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
}

}  // namespace

std::string recordsAsCsv() {
  const LoggedData& d = loggedData;
  const std::vector<Column> columns = channelColumns();
  std::string out = "Record,Date Time";
  for (const Column& c : columns) out += "," + c.heading;
  out += ",Error\r\n";
  // Without times there is only the header row. The length is held between 0 and the capacity: 120
  // logged with a capacity of 100 gives 100 rows.
  const int count = d.rtcPtr == nullptr ? 0 : std::clamp<int>(d.loggedLength, 0, d.capacity);
  for (int i = 0; i < count; ++i) {
    out += format("%d,", i + 1);
    out += isoDateTime(d.rtcPtr[i]);
    std::string errors;
    for (const Column& c : columns) {
      out += ',';
      const double v = c.values[i];
      // A value above kAbsentChannel is an error: its code goes to the last column, which several
      // channels of one record share, as in "E03 E05".
      if (v > kAbsentChannel) {
        if (!errors.empty()) errors += ' ';
        errors += format("E%02d", errorCodeOf(v));
      } else {
        appendValue(out, v);
      }
    }
    out += "," + errors + "\r\n";
  }
  return out;
}
