// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV export: the exact bytes of each channel layout against golden files, and the save
// dialog that offers it beside the data file without counting it as saving the records.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/csv_export.h"
#include "core/datetime.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "files/data_files.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/paths/paths.h"
#include "platform/ui/ui.h"
#include "support/locale_scope.h"
#include "support/program_folder.h"
#include "support/sanitizer_environment.h"
#include "support/time_zone_scope.h"
#include "views/views_state.h"

namespace {

std::string golden(const std::string& name) {
  std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/tests/files/golden/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::uint32_t clockAt(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::uint32_t>((bRtc2Days(year, month, day) - 1) * 86400 + hour * 3600 + minute * 60 +
                                    second);
}

class CsvExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    loggedData.ldPtr = obtainRecordStore();
    std::strcpy(warn6, "Save failed");
    std::strcpy(msg5, "Saved");
    registerDataFileCallbacks();
    idMonitor = LoadPanel(0, kPanelFile, kResMonitor);
    SetDocumentsDirOverride(folder.path);
  }
  void TearDown() override {
    DiscardPanel(idMonitor);
    idMonitor = 0;
    SetDocumentsDirOverride("");
    resetLocalStrings();
  }

  // `values` holds the channels of each record in the order temperature 1, temperature 2,
  // humidity, as far as the model has them.
  static void fill(const char* id, int model, char unit, std::uint32_t first, int rate,
                   const std::vector<std::vector<double>>& values) {
    std::snprintf(replyFields.eId, sizeof replyFields.eId, "%s", id);
    currDeviceId = model;
    ValPtrInit(model);
    clearLoggedData();
    replyFields.eUnit = unit;
    replyFields.eSampleRate = rate;
    LoggedData& d = loggedData;
    for (std::size_t i = 0; i < values.size(); ++i) {
      d.rtcPtr[i] = first + static_cast<std::uint32_t>(rate * i);
      std::size_t c = 0;
      d.vTemPtr[i] = values[i][c++];
      if (d.vTem2Ptr != nullptr) d.vTem2Ptr[i] = values[i][c++];
      if (d.vRhPtr != nullptr) d.vRhPtr[i] = values[i][c++];
    }
    d.loggedLength = static_cast<std::int32_t>(values.size());
  }

  static void fillThreeChannels() {
    fill("ROOM1", 10, 'C', clockAt(2024, 1, 31, 12, 0, 0), 60,
         {{21.50001, -5.29999, 45.60001}, {10003.0, -0.04, 46.0}, {19.96, 10005.0, 10012.0}});
  }

  std::string read(const std::string& path) const {
    std::string content;
    ReadWholeFile(path, content);
    return content;
  }

  std::string statusLine() const {
    std::string s;
    GetCtrlVal(idMonitor, mainctl::kStatusLine, s);
    return s;
  }

  ProgramFolder folder;
  // The golden files were written in Central European time.
  TimeZoneScope zone{"Europe/Berlin"};
};

TEST_F(CsvExportTest, EachChannelLayoutMatchesItsGoldenFile) {
  fillThreeChannels();
  EXPECT_EQ(recordsAsCsv(storedRecords()), golden("three_channels_with_errors.csv"));

  // Temperature in Fahrenheit and humidity, across the turn of a year.
  fill("TRUCK7", 4, 'F', clockAt(2023, 12, 31, 23, 59, 0), 60, {{77.000018, 45.00001}, {10007.0, 50.0}});
  EXPECT_EQ(recordsAsCsv(storedRecords()), golden("temperature_humidity_fahrenheit.csv"));

  fill("LAB-3", 5, 'C', clockAt(2024, 2, 29, 8, 30, 15), 30, {{100.0}, {-12.34}});
  EXPECT_EQ(recordsAsCsv(storedRecords()), golden("one_channel.csv"));
}

TEST_F(CsvExportTest, NumbersUseADecimalPointWhateverTheLocale) {
  fillThreeChannels();
  for (const char* name : kCommaLocales) {
    LocaleScope locale(name);
    ASSERT_TRUE(locale.active()) << name << " is missing: run ./scripts/install-deps";
    EXPECT_EQ(recordsAsCsv(storedRecords()), golden("three_channels_with_errors.csv")) << name;
  }
}

TEST_F(CsvExportTest, CellsAndTitlesKeepTheirColumns) {
  const struct {
    const char* text;
    const char* field;
  } fields[] = {{"Humidity", "Humidity"},
                {"Temp, inside", "\"Temp, inside\""},
                {"The \"first\"", "\"The \"\"first\"\"\""},
                {"two\r\nlines", "\"two\r\nlines\""},
                // A text a spreadsheet would evaluate gets an apostrophe; a number keeps its sign.
                {"=1+2", "'=1+2"},
                {"+49 30 1234", "'+49 30 1234"},
                {"-x", "'-x"},
                {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
                {"=HYPERLINK(\"a\",1)", "\"'=HYPERLINK(\"\"a\"\",1)\""},
                {"-", "'-"},
                {"-.", "'-."},
                {"-5.2", "-5.2"},
                {"+3", "+3"},
                {"1-2", "1-2"}};
  for (const auto& f : fields) EXPECT_EQ(csvField(f.text), f.field) << f.text;

  // A channel the model has but holds no value for (the absent marker) is an empty cell
  // without an error code; an empty store is the title row alone.
  // An identifier with a comma is quoted on every row.
  fill("K,7", 9, 'C', clockAt(2024, 1, 31, 12, 0, 0), 60, {{23.5, kAbsentChannel}});
  EXPECT_EQ(recordsAsCsv(storedRecords()).substr(recordsAsCsv(storedRecords()).find("\r\n") + 2),
            "\"K,7\",1,2024-01-31 12:00:00,UTC+01:00,23.5,,\r\n");
  // An identifier that reads as a formula is text on every row.
  fill("=1+2", 9, 'C', clockAt(2024, 1, 31, 12, 0, 0), 60, {{23.5, -1.5}});
  EXPECT_EQ(recordsAsCsv(storedRecords()).substr(recordsAsCsv(storedRecords()).find("\r\n") + 2),
            "'=1+2,1,2024-01-31 12:00:00,UTC+01:00,23.5,-1.5,\r\n");
  loggedData.loggedLength = 0;
  EXPECT_EQ(recordsAsCsv(storedRecords()),
            "\xEF\xBB\xBFLogger,No.,Date and time,UTC offset,Temperature 1 (\u00B0C),Temperature 2 (\u00B0C),"
            "Error codes\r\n");
}

// Each date and time carries the PC's UTC offset at that time, across the changes of summer
// time; a time the spring change skips has the offset before it.
TEST_F(CsvExportTest, DateTimesCarryThePcsOffsetAtTheirTime) {
  fill("ROOM1", 5, 'C', clockAt(2026, 3, 29, 1, 30, 0), 3600, {{1.0}, {2.0}, {3.0}});
  const auto dateTimes = [] {
    std::vector<std::string> cells;
    const std::string csv = recordsAsCsv(storedRecords());
    for (std::size_t row = csv.find("\r\n") + 2; row < csv.size(); row = csv.find("\r\n", row) + 2) {
      // The date and time and the offset beside it.
      const std::size_t start = csv.find(',', csv.find(',', row) + 1) + 1;
      cells.push_back(csv.substr(start, csv.find(',', csv.find(',', start) + 1) - start));
    }
    return cells;
  };
  EXPECT_EQ(dateTimes(),
            (std::vector<std::string>{"2026-03-29 01:30:00,UTC+01:00", "2026-03-29 02:30:00,UTC+01:00",
                                      "2026-03-29 03:30:00,UTC+02:00"}));
  fill("ROOM1", 5, 'C', clockAt(2026, 10, 25, 1, 30, 0), 7200, {{1.0}, {2.0}});
  EXPECT_EQ(dateTimes(),
            (std::vector<std::string>{"2026-10-25 01:30:00,UTC+02:00", "2026-10-25 03:30:00,UTC+01:00"}));
  {
    TimeZoneScope newYork("America/New_York");
    EXPECT_EQ(dateTimes(),
              (std::vector<std::string>{"2026-10-25 01:30:00,UTC-04:00", "2026-10-25 03:30:00,UTC-04:00"}));
  }
}

// A spreadsheet reads the export back as it was meant: LibreOffice Calc, told only that the file
// is comma-separated UTF-8, makes dates of the date-time column, numbers of the degrees, keeps the
// degree sign and the byte order mark out of the title, and evaluates no identifier.
TEST_F(CsvExportTest, LibreOfficeReadsDatesDegreesAndNoFormula) {
  // Midnight is a date alone in the sheet's own notation.
  fill("=1+2", 10, 'C', clockAt(2024, 1, 31, 23, 59, 0), 60,
       {{21.50001, -5.29999, 45.60001}, {10003.0, -0.04, 46.0}});
  const std::string csv = folder.file("sheet.csv");
  ASSERT_TRUE(ReplaceFileWhole(csv, recordsAsCsv(storedRecords())));
  // Comma, double quote, UTF-8, from line 1, standard columns, English (US) numbers, special
  // numbers (dates) detected; the profile of its own so that no user's settings count. It reads
  // the file at the real time: the suite's faked clock is no part of what it reads, and the
  // office suite is not made to run under it.
  const std::string command = std::string(kWithoutFakedClock) +
                              "libreoffice "
                              "-env:UserInstallation=file://" +
                              folder.file("office") +
                              " --headless \"--infilter=CSV:44,34,76,1,,1033,false,true\" --convert-to fods"
                              " --outdir " +
                              folder.path + " " + csv + " > " + folder.file("office.log") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0)
      << read(folder.file("office.log")) << " (libreoffice-calc-nogui: ./scripts/install-deps)";
  const std::string sheet = read(folder.file("sheet.fods"));
  ASSERT_FALSE(sheet.empty()) << read(folder.file("office.log"));

  // Each row's cells as "type:value", the value being the date, the number or the text.
  std::vector<std::vector<std::string>> rows;
  const std::regex rowPattern(R"(<table:table-row[^>]*>([\s\S]*?)</table:table-row>)");
  const std::regex cellPattern(R"(<table:table-cell([^>]*?)(/>|>([\s\S]*?)</table:table-cell>))");
  const std::regex attribute(R"(office:(value-type|date-value|value|formula)="([^"]*)\")");
  const std::regex tags("<[^>]*>");
  for (auto r = std::sregex_iterator(sheet.begin(), sheet.end(), rowPattern); r != std::sregex_iterator();
       ++r) {
    std::vector<std::string> cells;
    const std::string row = (*r)[1];
    for (auto c = std::sregex_iterator(row.begin(), row.end(), cellPattern); c != std::sregex_iterator();
         ++c) {
      const std::string attributes = (*c)[1];
      std::string type = "empty", value;
      for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
           a != std::sregex_iterator(); ++a) {
        if ((*a)[1] == "value-type") type = (*a)[2];
        if ((*a)[1] == "date-value" || (*a)[1] == "value") value = (*a)[2];
        if ((*a)[1] == "formula") type = "formula";
      }
      if (type == "string") {
        value = std::regex_replace(std::string((*c)[3]), tags, "");
        value = std::regex_replace(value, std::regex("&apos;"), "'");
        value = std::regex_replace(value, std::regex(R"(^\s+|\s+$)"), "");
      }
      cells.push_back(type + ":" + value);
    }
    while (!cells.empty() && cells.back() == "empty:") cells.pop_back();
    if (!cells.empty()) rows.push_back(cells);
  }
  ASSERT_EQ(rows.size(), 3u) << sheet;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"string:Logger", "string:No.", "string:Date and time",
                                               "string:UTC offset", "string:Temperature 1 (\u00B0C)",
                                               "string:Temperature 2 (\u00B0C)", "string:Humidity (%RH)",
                                               "string:Error codes"}));
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"string:'=1+2", "float:1", "date:2024-01-31T23:59:00",
                                      "string:UTC+01:00", "float:21.5", "float:-5.3", "float:45.6"}));
  EXPECT_EQ(rows[2],
            (std::vector<std::string>{"string:'=1+2", "float:2", "date:2024-02-01", "string:UTC+01:00",
                                      "empty:", "float:0", "float:46", "string:E03"}));
}

TEST_F(CsvExportTest, SaveDialogOffersCsvWhichDoesNotCountAsSaving) {
  fillThreeChannels();
  linkState.gFlag = kFlagUnsaved;

  // The CSV type, chosen by its extension in any case.
  const std::string csv = folder.file("export.CSV");
  folder.dialogs->answerFile(csv);
  FireCtrlEvent(idMonitor, mainctl::kSaveFile, EVENT_COMMIT);
  ASSERT_EQ(folder.dialogs->fileRequests.size(), 1u);
  EXPECT_EQ(folder.dialogs->fileRequests[0].filterList, "ASCII files(*.txt);;CSV (*.csv)")
      << "the data file stays the first, default type";
  EXPECT_EQ(read(csv), golden("three_channels_with_errors.csv"));
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved) << "a CSV file cannot be loaded back";
  EXPECT_EQ(statusLine(), "Records exported to the CSV file. Save them as a data file to load them again.");
  EXPECT_TRUE(folder.dialogs->messageTitles().empty());

  // The data file type saves the records as before.
  const std::string data = folder.file("records.txt");
  folder.dialogs->answerFile(data);
  FireCtrlEvent(idMonitor, mainctl::kSaveFile, EVENT_COMMIT);
  EXPECT_EQ(read(data).rfind("   #10\r\n", 0), 0u);
  EXPECT_FALSE(linkState.gFlag & kFlagUnsaved);
  EXPECT_EQ(statusLine(), "Saved");

  // A CSV export that cannot be written says so, like a data file.
  const std::string blocked = folder.file("plain") + "/export.csv";
  folder.write("plain", "x");
  linkState.gFlag = kFlagUnsaved;
  folder.dialogs->answerFile(blocked);
  FireCtrlEvent(idMonitor, mainctl::kSaveFile, EVENT_COMMIT);
  EXPECT_EQ(folder.dialogs->messageTitles(), std::vector<std::string>{"Save failed"});
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
}

TEST_F(CsvExportTest, TheFileTypesOfTheDialogsAreNamedByTheLanguageFile) {
  fillThreeChannels();
  const std::string shown = langFilePath;
  folder.write("Types.lng", "[MoreTexts]\nDataFileType = Daten\nCsvFileType = Tabelle\n");
  saveString(folder.file("Types.lng").c_str(), langFilePath);
  const struct {
    int command;
    const char* types;
  } cases[] = {{mainctl::kSaveFile, "Daten(*.txt);;Tabelle (*.csv)"},
               {mainctl::kRetrieveFile, "Daten(*.txt)"}};
  for (const auto& c : cases) {
    linkState.gFlag = 0;
    folder.dialogs->fileRequests.clear();
    folder.dialogs->answerFile("");
    FireCtrlEvent(idMonitor, c.command, EVENT_COMMIT);
    ASSERT_EQ(folder.dialogs->fileRequests.size(), 1u) << c.command;
    EXPECT_EQ(folder.dialogs->fileRequests[0].filterList, c.types);
  }
  saveString(shown.c_str(), langFilePath);
  resetMoreTexts();
}

}  // namespace
