// The records as CSV: the exact rows for each channel layout, error cells and codes, and "."
// as the decimal point whatever the locale.

#include <gtest/gtest.h>

#include "files/csv_export.h"
#include "model/datetime.h"
#include "model/device_table.h"
#include "model/records.h"
#include "support/locale_scope.h"
#include "views/views_state.h"

namespace {

// Three records of `model` a minute apart from 2024-01-31 23:59:00; the second has error codes.
void fill(int model, char unit) {
  resetViewsState();
  loggedData.ldPtr = obtainRecordStore();
  currDeviceId = model;
  ValPtrInit(model);
  clearLoggedData();
  const auto start = static_cast<std::uint32_t>((bRtc2Days(2024, 1, 31) - 1) * 86400 + 23 * 3600 + 59 * 60);
  const double t1[] = {21.50001, 10003.0, -0.24999};
  const double t2[] = {-5.29999, 10012.0, 18.0};
  const double rh[] = {45.60001, 55.0, 100.0};
  for (int i = 0; i < 3; ++i) {
    loggedData.rtcPtr[i] = start + 60u * static_cast<unsigned>(i);
    loggedData.vTemPtr[i] = t1[i];
    if (loggedData.vTem2Ptr) loggedData.vTem2Ptr[i] = t2[i];
    if (loggedData.vRhPtr) loggedData.vRhPtr[i] = rh[i];
  }
  loggedData.loggedLength = 3;
  replyFields.eUnit = unit;
}

TEST(CsvExportTest, RowsForEveryChannelLayout) {
  const struct {
    int model;
    char unit;
    const char* csv;
  } cases[] = {
      {5, 'F',
       "Record,Date Time,Temperature 1 (°F),Error\r\n"
       "1,2024-01-31T23:59:00,21.5,\r\n"
       "2,2024-02-01T00:00:00,,E03\r\n"
       "3,2024-02-01T00:01:00,-0.2,\r\n"},
      {18, 'C',
       "Record,Date Time,Temperature 1 (°C),Humidity (%RH),Error\r\n"
       "1,2024-01-31T23:59:00,21.5,45.6,\r\n"
       "2,2024-02-01T00:00:00,,55.0,E03\r\n"
       "3,2024-02-01T00:01:00,-0.2,100.0,\r\n"},
      {9, 'C',
       "Record,Date Time,Temperature 1 (°C),Temperature 2 (°C),Error\r\n"
       "1,2024-01-31T23:59:00,21.5,-5.3,\r\n"
       "2,2024-02-01T00:00:00,,,E03 E12\r\n"
       "3,2024-02-01T00:01:00,-0.2,18.0,\r\n"},
      {10, 'C',
       "Record,Date Time,Temperature 1 (°C),Temperature 2 (°C),Humidity (%RH),Error\r\n"
       "1,2024-01-31T23:59:00,21.5,-5.3,45.6,\r\n"
       "2,2024-02-01T00:00:00,,,55.0,E03 E12\r\n"
       "3,2024-02-01T00:01:00,-0.2,18.0,100.0,\r\n"},
  };
  for (const auto& c : cases) {
    fill(c.model, c.unit);
    EXPECT_EQ(recordsAsCsv(), c.csv) << c.model;
  }
}

TEST(CsvExportTest, AnEmptyStoreIsTheHeaderRowAlone) {
  fill(9, 'C');
  loggedData.loggedLength = 0;
  EXPECT_EQ(recordsAsCsv(), "Record,Date Time,Temperature 1 (°C),Temperature 2 (°C),Error\r\n");
}

TEST(CsvExportTest, NumbersUseADecimalPointWhateverTheLocale) {
  for (const char* name : kCommaLocales) {
    LocaleScope locale(name);
    ASSERT_TRUE(locale.active()) << name << " is missing: run ./scripts/install-deps";
    fill(18, 'C');
    EXPECT_NE(recordsAsCsv().find("1,2024-01-31T23:59:00,21.5,45.6,\r\n"), std::string::npos) << name;
  }
}

}  // namespace
