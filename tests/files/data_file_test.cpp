// SPDX-License-Identifier: GPL-3.0-or-later
// Data files: the exact lines, the display form of paths, saving whole or not at all, and
// loading back every kind of file a user may pick.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "files/data_files.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/paths/paths.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "support/locale_scope.h"
#include "support/program_folder.h"
#include "views/views_state.h"

namespace {

// Exactly 10000.0 is still a number, and only values above it turn into E codes, with the fraction
// dropped: 10003.9 gives E03. -5.25 is an exact half in binary and goes to the even digit, -5.2.
TEST(DataFileFormatTest, ValueFields) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{23.5, "  23.5"},  {100.0, " 100.0"}, {-5.25, "  -5.2"}, {10000.0, " 10000.0"},
               {10003.0, " E03"}, {10003.9, " E03"}, {10005.0, " E05"}, {10123.0, " E123"}};
  for (const auto& c : cases) EXPECT_EQ(BuildFileValStr(c.value), c.text) << c.value;
  // 90 is 1 * 60 + 30, and 3725 is 1 * 3600 + 2 * 60 + 5.
  EXPECT_EQ(sampleRateText(90), "00:01:30");
  EXPECT_EQ(sampleRateText(3725), "01:02:05");
}

// The limit is 36 characters. A longer path keeps its whole file name behind ".../", and the
// folder gets what is left, 32 less the length of the name: 20 + 4 + 12 = 36 for the path of 37. A
// name of more than 32 characters loses its folder altogether and is itself cut to 29 characters
// and three dots.
TEST(DataFileFormatTest, PathsAreShortenedAroundTheFileName) {
  const std::string p36 = "/home/user/Documents/Velmo/a1234.txt";
  // The samples must sit exactly at the limit and one past it, so their lengths are asserted
  // before the results mean anything.
  ASSERT_EQ(p36.size(), 36u);
  EXPECT_EQ(FileNamePrintOut(p36), p36);
  const std::string name12 = "abcd1234.txt";
  const std::string path37 = std::string(37 - 13, 'x') + "/" + name12;
  ASSERT_EQ(path37.size(), 37u);
  EXPECT_EQ(FileNamePrintOut(path37), path37.substr(0, 20) + ".../" + name12);
  EXPECT_EQ(FileNamePrintOut(path37).size(), 36u);
  const std::string name40 = std::string(36, 'n') + ".txt";
  EXPECT_EQ(FileNamePrintOut("/data/" + name40), name40.substr(0, 29) + "...");
  // A name of 32 characters leaves no room for the folder.
  const std::string name32 = std::string(28, 'm') + ".txt";
  EXPECT_EQ(FileNamePrintOut("/some/long/folder/" + name32), ".../" + name32);
}

TEST(DataFileFormatTest, PathsAreShortenedByCharactersNotBytes) {
  // std::string(n, c) repeats a single byte only, and the marked letters take two bytes each in
  // UTF-8.
  auto repeat = [](const std::string& unit, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
  };
  // A cut counted in bytes would go wrong visibly here: 29 bytes of two-byte letters end in the
  // middle of the fifteenth letter and leave invalid UTF-8.
  const std::string ae = "\xC3\xA4", e = "\xC3\xA9", o = "\xC3\xB6";  // a, e and o with marks
  // 31 characters in 55 bytes: short enough to be shown whole.
  const std::string fits = "/daten/" + repeat(ae, 20) + ".txt";
  EXPECT_EQ(FileNamePrintOut(fits), fits);
  // A name of 44 characters: its first 29 characters, whole, and the dots.
  EXPECT_EQ(FileNamePrintOut("/daten/" + repeat(e, 40) + ".txt"), repeat(e, 29) + "...");
  // A short name keeps 32 - 8 characters of the folder in front of it.
  EXPECT_EQ(FileNamePrintOut("/" + repeat(o, 30) + "/data.txt"), "/" + repeat(o, 23) + ".../data.txt");
  // A name of exactly 33 characters is cut like any longer one; 32 leave room for the dots.
  const std::string name33 = std::string(29, 'k') + ".txt";
  ASSERT_EQ(name33.size(), 33u);
  EXPECT_EQ(FileNamePrintOut("/folder/" + name33), name33.substr(0, 29) + "...");
  const std::string name32 = repeat(ae, 28) + ".txt";
  EXPECT_EQ(FileNamePrintOut("/folder/" + name32), ".../" + name32);
}

TEST(DataFileFormatTest, AValueIsTheFiniteDecimalNumberItsTextBeginsWith) {
  // The longest decimal number at the start of the text counts and the rest is ignored, so "1e" is
  // 1 and "0x10" is the 0 before the x. The words for infinity and NaN and the hex form, which
  // strtod would accept, give 0, and so does a number too large for a double. After a leading
  // capital E only decimal digits are added to 10000, hence 10000 for "Einf".
  const struct {
    const char* text;
    double value;
  } cases[] = {{"23.5", 23.5},    {"-3.1x", -3.1},  {"+2.5", 2.5},   {".5", 0.5},       {"-.25", -0.25},
               {"7.", 7.0},       {"1e2", 100.0},   {"1e", 1.0},     {"2.5e+", 2.5},    {"abc", 0.0},
               {"", 0.0},         {"-", 0.0},       {".", 0.0},      {"inf", 0.0},      {"-inf", 0.0},
               {"Infinity", 0.0}, {"nan", 0.0},     {"-NaN", 0.0},   {"0x10", 0.0},     {"-1e999", 0.0},
               {"1e999", 0.0},    {"E05", 10005.0}, {"E7", 10007.0}, {"Einf", 10000.0}, {"E0x10", 10000.0}};
  for (const auto& c : cases) {
    const double v = GetFileVal(c.text);
    EXPECT_TRUE(std::isfinite(v)) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

TEST(DataFileFormatTest, ValuesHeaderWordsAndRates) {
  EXPECT_DOUBLE_EQ(GetFileVal("E05"), 10005.0);
  EXPECT_DOUBLE_EQ(GetFileVal("E7"), 10007.0);
  EXPECT_DOUBLE_EQ(GetFileVal("23.5"), 23.5);
  EXPECT_DOUBLE_EQ(GetFileVal("-3.1x"), -3.1);
  EXPECT_DOUBLE_EQ(GetFileVal("abc"), 0.0);
  // A rate is either three parts with colons or a count followed by "sec.". Two parts, a negative
  // part or hours beyond the range of int are refused.
  const struct {
    const char* line;
    bool ok;
    int seconds;
  } rates[] = {{"Sample_Rate= 01:00:00", true, 3600},
               {"Sample_Rate= 00:01:30", true, 90},
               {"Sample_Rate= 60sec.", true, 60},
               {"Sample_Rate=", false, 0},
               {"Sample_Rate= xx", false, 0},
               {"Sample_Rate= 12:3", false, 0},
               {"Sample_Rate= 99999999999999:00:00", false, 0},
               {"Sample_Rate= 00:-1:00", false, 0}};
  for (const auto& r : rates) {
    int s = -1;
    EXPECT_EQ(parseSampleRate(r.line, s), r.ok) << r.line;
    if (r.ok) {
      EXPECT_EQ(s, r.seconds) << r.line;
    }
  }
  // The flags are what parseDataFile needs to choose a model: a number after "#" names it, a bare
  // "#" stands for the current model, and a line without "#" means model 1.
  EXPECT_EQ(parseModelLine("   #9").index, 9);
  EXPECT_FALSE(parseModelLine("#").known);
  EXPECT_FALSE(parseModelLine("9").hasHash);
}

// Runs saving and loading against the real globals, a loaded main panel and a folder of its own,
// with scripted answers to the dialogs. Tests usually call fill() to build a record set, write it,
// wipe the globals and read the file back, so that what they check can only have come from the
// file.
class DataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    loggedData.ldPtr = obtainRecordStore();
    sLocal.dateFormat = 2;
    // Known texts in place of translated ones, so that tests can compare them: "Saved" is expected
    // on the status line and "Save failed" as a message title.
    std::strcpy(warn6, "Save failed");
    std::strcpy(warn9, "Warning");
    std::strcpy(msg5, "Saved");
    registerDataFileCallbacks();
    idMonitor = LoadPanel(0, kPanelFile, kResMonitor);
    scalMenuHandle = LoadMenuBar(0, kPanelFile, kResScaleMenuBar);
    // Saving proposes a folder below the documents directory and creates it, so the directory is
    // pointed at the test's own folder to keep the user's documents out of it.
    SetDocumentsDirOverride(folder.path);
  }
  void TearDown() override {
    // The panel, the menu bar, the override and the texts are globals that outlive the fixture, so
    // they are given back here. The folder member is destroyed only after TearDown, when nothing
    // points to it through the override any more.
    DiscardPanel(idMonitor);
    DiscardMenuBar(scalMenuHandle);
    idMonitor = scalMenuHandle = 0;
    SetDocumentsDirOverride("");
    resetLocalStrings();
  }

  // A record set of `model` with `count` records a minute apart from 2024-01-31 12:00:00.
  void fill(int model, int count) {
    // ValPtrInit has to run before any value is stored, because the channel pointers depend on the
    // model. Channels the model lacks have a null pointer, hence the tests on vTem2Ptr and vRhPtr
    // below.
    currDeviceId = model;
    ValPtrInit(model);
    clearLoggedData();
    // 2024-01-31 12:00:00 as seconds from 2000-01-01, whose day number is 1.
    const std::uint32_t start = static_cast<std::uint32_t>((bRtc2Days(2024, 1, 31) - 1) * 86400 + 12 * 3600);
    for (int i = 0; i < count; ++i) {
      loggedData.rtcPtr[i] = start + 60u * static_cast<unsigned>(i);
      loggedData.vTemPtr[i] = 20.0 + i * 0.1;
      if (loggedData.vTem2Ptr) loggedData.vTem2Ptr[i] = -5.0 - i * 0.2;
      if (loggedData.vRhPtr) loggedData.vRhPtr[i] = 45.0 + i;
    }
    // Written whatever the count is, so the store must have at least two places. With a count of 0
    // or 1 the value lies beyond loggedLength and is not part of the record set.
    loggedData.vTemPtr[1] = 10003.0;  // an error record
    loggedData.loggedLength = count;
    replyFields.eSampleRate = 60;
    // The total counts values and not lines: two records of a model with two channels make 4.
    replyFields.eLength = count * loggerDataNum(model);
    replyFields.eUnit = 'C';
    std::strcpy(replyFields.eId, "ROOM1");
  }

  // The result of ReadWholeFile is not checked, so a file that cannot be read shows only in the
  // caller's comparison of the text.
  std::string read(const std::string& path) {
    std::string content;
    ReadWholeFile(path, content);
    return content;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so its path is valid in
  // both.
  ProgramFolder folder;
};

TEST_F(DataFileTest, FileHoldsTheHeaderAndRecordLinesExactly) {
  // The second -5.2 comes from fill(), which gives the second channel -5.0 - 1 * 0.2. The other
  // values are replaced below, so that the text has both a plain number and an error code. The
  // Date line is not taken from the records, which are of 2024.
  fill(9, 2);
  loggedData.vTemPtr[0] = 23.5;
  loggedData.vTem2Ptr[0] = 21.0;
  loggedData.vTemPtr[1] = 10005.0;
  replyFields.eSampleRate = 90;
  replyFields.eLength = 4;
  const std::string path = folder.file("golden.txt");
  ASSERT_TRUE(writeDataFile(path));
  EXPECT_EQ(read(path),
            "   #9\r\n"
            "Date: 2026-12-14\r\n"
            "ID= ROOM1\r\n"
            "Sample_Rate= 00:01:30\r\n"
            "Total_Records= 4\r\n"
            "Unit: C\r\n"
            "    1  2024-01-31 12:00:00  23.5  21.0\r\n"
            "    2  2024-01-31 12:01:00 E05  -5.2\r\n");
}

TEST_F(DataFileTest, SavedFilesLoadBackForEveryLayoutAndDateOrder) {
  // The models differ in their channels, so the lines carry different numbers of values. Each file
  // is read under the same date order it was written in, since that order is a program setting and
  // not part of the header.
  for (int model : {1, 4, 9, 10}) {
    for (int order : {0, 1, 2}) {
      sLocal.dateFormat = static_cast<signed char>(order);
      fill(model, 30);
      // Exactly 10000 is the largest value written as a number, so it must come back as 10000.0
      // and not as an error code.
      loggedData.vTemPtr[5] = 10000.0;
      // Copies are needed because the file is loaded into the same store that is cleared below.
      std::vector<double> t1(loggedData.vTemPtr, loggedData.vTemPtr + 30);
      std::vector<std::uint32_t> clock(loggedData.rtcPtr, loggedData.rtcPtr + 30);
      const std::string path = folder.file("round.txt");
      ASSERT_TRUE(writeDataFile(path));
      // Model 3 is none of those saved. With the store cleared and the reply fields emptied as
      // well, the checks below can pass only if the load sets everything again.
      currDeviceId = 3;
      clearLoggedData();
      loggedData.loggedLength = 0;
      replyFields = {};
      ASSERT_EQ(readDataFile(path), 0);
      SCOPED_TRACE("model " + std::to_string(model) + " order " + std::to_string(order));
      EXPECT_EQ(currDeviceId, model);
      EXPECT_EQ(loggedData.loggedLength, 30);
      EXPECT_EQ(replyFields.eSampleRate, 60);
      // The total is again in values, 30 records times the channels of the model, although
      // loggedLength counts records.
      EXPECT_EQ(replyFields.eLength, 30 * loggerDataNum(model));
      EXPECT_EQ(replyFields.eUnit, 'C');
      EXPECT_STREQ(replyFields.eId, "") << "a loaded file names no logger";
      for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(loggedData.rtcPtr[i], clock[i]) << i;
        // The file keeps one decimal, so the saved value is rounded the same way before comparing.
        // The error record at index 1 is a whole number and passes through unchanged.
        EXPECT_NEAR(loggedData.vTemPtr[i], std::round(t1[i] * 10) / 10, 1e-9) << i;
      }
      EXPECT_DOUBLE_EQ(loggedData.vTemPtr[1], 10003.0);
      if (loggedData.vRhPtr) {
        // The humidity of record i is 45 + i, so the last of 30 has 74.
        EXPECT_NEAR(loggedData.vRhPtr[29], 74.0, 1e-9);
      }
      // After a load the link reports a logger as identified and its memory as read, though the
      // data came from a file.
      EXPECT_TRUE(monitorLink.handshake().identified && monitorLink.handshake().memoryRead);
      EXPECT_EQ(fileName, path);
    }
  }
}

TEST_F(DataFileTest, RecordsDatedFrom2100OnLoadBackAsWritten) {
  // A minute apart from 2099-12-31 23:59:00 across the turn of the century, then the end of
  // February 2100 (no leap day) and the largest clock value there is.
  std::uint32_t turn = 0;
  // The text is year first, which works because SetUp has chosen date order 2 and the loop below
  // has not changed it yet.
  ASSERT_EQ(rtc2CRtc("2099-12-31", "23:59:00", &turn), 0);
  std::vector<std::uint32_t> clocks;
  for (std::uint32_t i = 0; i < 30; ++i) clocks.push_back(turn + 60 * i);
  // turn + 60 is 2100-01-01 00:00:00, so 58 days later is 28 February and 59 days later is 1
  // March. That midnight is 36525 days after 2000-01-01, or 3155760000 seconds, which is more than
  // a signed 32-bit int holds.
  for (std::uint32_t d = 58; d <= 60; ++d) clocks.push_back(turn + 60 + 86400 * d);
  clocks.push_back(0xFFFFFFFFu);
  // 30 + 3 + 1 = 34 clocks, so the largest one is record 34 in the text searched below.
  const int count = static_cast<int>(clocks.size());
  for (int order : {0, 1, 2}) {
    SCOPED_TRACE("order " + std::to_string(order));
    sLocal.dateFormat = static_cast<signed char>(order);
    fill(10, count);
    // fill() sets clocks from 2024, so these must be copied in after it.
    std::copy(clocks.begin(), clocks.end(), loggedData.rtcPtr);
    const std::string path = folder.file("century.txt");
    ASSERT_TRUE(writeDataFile(path));
    // The dates searched for are written year first, as only order 2 does. The other orders are
    // checked by the clocks alone.
    if (order == 2) {
      const std::string text = read(path);
      for (const char* written : {"    2  2100-01-01 00:00:00", "   31  2100-02-28 00:00:00",
                                  "   32  2100-03-01 00:00:00", "   34  2136-02-07 06:28:15"})
        EXPECT_NE(text.find(written), std::string::npos) << written;
    }
    clearLoggedData();
    loggedData.loggedLength = 0;
    ASSERT_EQ(readDataFile(path), 0);
    // Stops the test on a wrong count, because the next line reads count clocks from the store.
    ASSERT_EQ(loggedData.loggedLength, count);
    EXPECT_EQ(std::vector<std::uint32_t>(loggedData.rtcPtr, loggedData.rtcPtr + count), clocks);
  }
}

TEST_F(DataFileTest, NumbersUseADecimalPointWhateverTheLocale) {
  for (const char* name : kCommaLocales) {
    LocaleScope locale(name);
    // Without the locale the loop would prove nothing, so a missing one is a failure and not a
    // skip.
    ASSERT_TRUE(locale.active()) << name << " is missing: run ./scripts/install-deps";
    SCOPED_TRACE(name);
    EXPECT_EQ(BuildFileValStr(23.5), "  23.5");
    EXPECT_DOUBLE_EQ(GetFileVal("23.5"), 23.5);
    fill(9, 2);
    loggedData.vTemPtr[0] = 23.5;
    loggedData.vTem2Ptr[0] = -1.5;
    const std::string path = folder.file("locale.txt");
    ASSERT_TRUE(writeDataFile(path));
    // With the line end included, the text matches only if both values are the last on their line
    // and have a point. A comma in either would break the match.
    EXPECT_NE(read(path).find("  23.5  -1.5\r\n"), std::string::npos) << read(path);
    // Without clearing, the values from before the save would still be in the store and satisfy
    // the checks even if nothing had been read.
    clearLoggedData();
    ASSERT_EQ(readDataFile(path), 0);
    EXPECT_DOUBLE_EQ(loggedData.vTemPtr[0], 23.5);
    EXPECT_DOUBLE_EQ(loggedData.vTem2Ptr[0], -1.5);
  }
}

TEST_F(DataFileTest, NonFiniteAndNonDecimalValuesLoadAsZero) {
  // The same odd words as in the GetFileVal test, now through a whole file, with one good prefix
  // and one error code in the last record to show that the reading goes on behind them.
  folder.write("odd.txt",
               "   #9\r\nDate: x\r\nID= Y\r\nSample_Rate= 00:00:10\r\nTotal_Records= 4\r\nUnit: C\r\n"
               "1 2024-01-01 00:00:00 inf -inf\r\n2 2024-01-01 00:00:10 nan 0x10\r\n"
               "3 2024-01-01 00:00:20 -1e999 1e999\r\n4 2024-01-01 00:00:30 12.5abc E05\r\n");
  ASSERT_EQ(readDataFile(folder.file("odd.txt")), 0);
  ASSERT_EQ(loggedData.loggedLength, 4);
  const double t1[] = {0.0, 0.0, 0.0, 12.5}, t2[] = {0.0, 0.0, 0.0, 10005.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(loggedData.vTemPtr[i], t1[i]) << i;
    EXPECT_DOUBLE_EQ(loggedData.vTem2Ptr[i], t2[i]) << i;
  }
  // The highest and lowest value of both channels are worked out from the records, so one infinite
  // or NaN value let through would show here too.
  for (int c = 0; c < 2; ++c) {
    EXPECT_TRUE(std::isfinite(loggedData.lpMaxVal[c])) << c;
    EXPECT_TRUE(std::isfinite(loggedData.lpMinVal[c])) << c;
  }
}

TEST_F(DataFileTest, ALoadRenewsTheWholeChartEvenForFewOrNoRecords) {
  auto chartPlots = [] {
    // Starting from -1 lets neither the check for 0 plots nor the one for more than 0 pass if the
    // call stores nothing.
    int n = -1;
    GetGraphPlotCount(idMonitor, mainctl::kChart, n);
    return n;
  };
  auto text = [](int control) {
    std::string t;
    GetCtrlVal(idMonitor, control, t);
    return t;
  };
  // The three files are written before any is loaded, because fill() and readDataFile() share one
  // store. The empty one has a header and no record lines.
  fill(1, 100);
  ASSERT_TRUE(writeDataFile(folder.file("long.txt")));
  fill(1, 10);
  ASSERT_TRUE(writeDataFile(folder.file("short.txt")));
  fill(1, 0);
  ASSERT_TRUE(writeDataFile(folder.file("empty.txt")));

  ASSERT_EQ(readDataFile(folder.file("long.txt")), 0);
  // Offset 50 lies within the 100 records of the long file but past the 10 of the short one. The
  // file is loaded again so that the chart is drawn with that window before the short file
  // arrives.
  ASSERT_EQ(SetCtrlVal(idMonitor, mainctl::kChartOffset, 50), 0);
  ASSERT_EQ(readDataFile(folder.file("long.txt")), 0);
  ASSERT_GT(chartPlots(), 0);
  ASSERT_NE(text(mainctl::kCursor1Readout), "");

  // The window of the long file starts past the end of the short one: it starts again at 0.
  ASSERT_EQ(readDataFile(folder.file("short.txt")), 0);
  // -1 is no valid window start, so the 0 expected next must have been read from the control.
  int offset = -1;
  GetCtrlVal(idMonitor, mainctl::kChartOffset, offset);
  EXPECT_EQ(offset, 0);
  EXPECT_GT(chartPlots(), 0);
  // rfind with position 0 is a test for how the text begins: the window must open with the first
  // record of the short file.
  EXPECT_EQ(text(mainctl::kWindowFirst).rfind("[2024-01-31 12:00:00", 0), 0u) << text(mainctl::kWindowFirst);

  // No records: nothing of the previous file stays on the chart.
  ASSERT_EQ(readDataFile(folder.file("long.txt")), 0);
  ASSERT_GT(chartPlots(), 0);
  ASSERT_EQ(readDataFile(folder.file("empty.txt")), 0);
  EXPECT_EQ(loggedData.loggedLength, 0);
  EXPECT_EQ(chartPlots(), 0);
  for (int control : {mainctl::kCursor1Readout, mainctl::kCursor2Readout})
    EXPECT_EQ(text(control), "") << control;
}

TEST_F(DataFileTest, HandWrittenFilesLoadAsFarAsTheyMakeSense) {
  const std::string head =
      "Date: 2026-01-01\r\nID= X\r\nSample_Rate= 60sec.\r\nTotal_Records= 3\r\nUnit: F\r\n";
  // The header promises 3 records in every case, but the expected counts follow the lines that
  // could be used. A second or third value on a line moves model 7 to 9 and model 8 to 10. In the
  // last row the length 12 is given because the text holds a zero byte, at which a plain C string
  // would end.
  const struct {
    std::string content;
    int model;
    int records;
  } cases[] = {
      {"data\r\n" + head + "1 2024-01-01 00:00:00 20.0\r\n", 1, 1},
      {"   #7\r\n" + head + "1 2024-01-01 00:00:00 20.0\r\n", 7, 1},
      {"   #7\r\n" + head + "1 2024-01-01 00:00:00 20.0 30.0\r\n", 9, 1},
      {"   #8\r\n" + head + "1 2024-01-01 00:00:00 20.0 30.0 40.0\r\n", 10, 1},
      // Out of order and out of the store: the numbers name positions, the rest is passed over.
      {"   #1\r\n" + head +
           "3 2024-01-01 00:02:00 22.0\r\n1 2024-01-01 00:00:00 20.0\r\n0 2024-01-01 00:00:00 1\r\n"
           "16001 2024-01-01 00:00:00 1\r\n2 2024-01-01 00:01:00 21.0\r\n",
       1, 3},
      // A short line ends the records.
      {"   #1\r\n" + head + "1 2024-01-01 00:00:00 20.0\r\n2 2024-01-01\r\n3 2024-01-01 00:02:00 22.0\r\n", 1,
       1},
      {"", 1, 0},
      {std::string("\x01\x02#\xff\x00junk\n\n\n", 12) + std::string(300, '\xfe'), 1, 0},
  };
  for (const auto& c : cases) {
    // No case expects model 5, so the model compared below must have been set by this load.
    currDeviceId = 5;
    folder.write("case.txt", c.content);
    ASSERT_EQ(readDataFile(folder.file("case.txt")), 0) << c.content;
    EXPECT_EQ(currDeviceId, c.model) << c.content;
    EXPECT_EQ(loggedData.loggedLength, c.records) << c.content;
  }
  // The out-of-order file put its records where their numbers say.
  folder.write("case.txt", cases[4].content);
  readDataFile(folder.file("case.txt"));
  EXPECT_NEAR(loggedData.vTemPtr[0], 20.0, 1e-9);
  EXPECT_NEAR(loggedData.vTemPtr[2], 22.0, 1e-9);
  EXPECT_EQ(replyFields.eSampleRate, 60);
  EXPECT_EQ(replyFields.eUnit, 'F');
}

TEST_F(DataFileTest, UnknownModelOrMissingFileChangesNothing) {
  fill(9, 10);
  linkState.gFlag = 0;
  folder.write("unknown.txt",
               "   #99\r\nDate: x\r\nID= Y\r\nSample_Rate= 00:00:10\r\nTotal_Records= 1\r\nUnit: C\r\n"
               "1 2024-01-01 00:00:00 20.0\r\n");
  // -2 stands for a model that is not known and -1 for a file that cannot be read, while a load
  // gives 0. Both leave the model, the records, the reply fields and the flags as fill() and the
  // line after it set them.
  EXPECT_EQ(readDataFile(folder.file("unknown.txt")), -2);
  EXPECT_EQ(readDataFile(folder.file("missing.txt")), -1);
  EXPECT_EQ(currDeviceId, 9);
  EXPECT_EQ(loggedData.loggedLength, 10);
  EXPECT_DOUBLE_EQ(loggedData.vTemPtr[0], 20.0);
  EXPECT_STREQ(replyFields.eId, "ROOM1");
  EXPECT_EQ(linkState.gFlag, 0);

  // Through the command: a clear message naming the file.
  folder.dialogs->answerFile(folder.file("unknown.txt"));
  FireCtrlEvent(idMonitor, mainctl::kRetrieveFile, EVENT_COMMIT);
  // One message in all: the two direct calls above reported through their return value alone, and
  // only the command tells the user.
  ASSERT_EQ(folder.dialogs->messageTitles().size(), 1u);
  EXPECT_EQ(folder.dialogs->messageTitles()[0], "File Open Error!");
  EXPECT_NE(folder.dialogs->messageTexts()[0].find(folder.file("unknown.txt")), std::string::npos);
}

TEST_F(DataFileTest, SaveAsksBeforeReplacingAndClearsTheUnsavedMark) {
  fill(1, 5);
  // The mark is set by hand because fill() leaves the flags alone. It must survive a declined save
  // and go only with a successful one.
  linkState.gFlag = kFlagUnsaved;
  const std::string path = folder.file("kept.txt");
  folder.write("kept.txt", "old");

  folder.dialogs->answerFile(path);
  // 0 declines the question about replacing the file, so its old text has to stay.
  folder.dialogs->answerConfirm(0);
  FireCtrlEvent(idMonitor, mainctl::kSaveFile, EVENT_COMMIT);
  EXPECT_EQ(read(path), "old");
  EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  ASSERT_EQ(folder.dialogs->fileRequests.size(), 1u);
  // The proposed name is the day written in the Date line, without dashes. The proposed folder
  // exists after this even though nothing was saved.
  EXPECT_EQ(folder.dialogs->fileRequests[0].defaultFileSpec, "20261214.txt");
  EXPECT_EQ(folder.dialogs->fileRequests[0].defaultDirectory, MakePathname(folder.path, "Velmo"));
  EXPECT_TRUE(std::filesystem::is_directory(MakePathname(folder.path, "Velmo")));

  folder.dialogs->answerFile(path);
  // The same path, now with consent: the file must start with the model line of the new data.
  folder.dialogs->answerConfirm(1);
  FireCtrlEvent(idMonitor, mainctl::kSaveFile, EVENT_COMMIT);
  EXPECT_EQ(read(path).rfind("   #1\r\n", 0), 0u);
  EXPECT_FALSE(linkState.gFlag & kFlagUnsaved);
  std::string status;
  GetCtrlVal(idMonitor, mainctl::kStatusLine, status);
  EXPECT_EQ(status, "Saved");
}

TEST_F(DataFileTest, FailedSaveLeavesTheOldFileAndTheUnsavedMark) {
  fill(1, 5);
  linkState.gFlag = kFlagUnsaved;
  // A target that cannot be replaced (a folder), and one whose folder cannot exist (a file).
  std::filesystem::create_directory(folder.file("busy.txt"));
  folder.write("plain", "x");
  for (const std::string& path : {folder.file("busy.txt"), folder.file("plain") + "/new.txt"}) {
    folder.dialogs->answerFile(path);
    folder.dialogs->answerConfirm(1);
    FireCtrlEvent(idMonitor, mainctl::kSaveFile, EVENT_COMMIT);
    ASSERT_FALSE(folder.dialogs->messageTitles().empty());
    // Messages add up over the two rounds, so the last one belongs to the current path. Its title
    // is the text of warn6 from SetUp and its body is the path alone.
    EXPECT_EQ(folder.dialogs->messageTitles().back(), "Save failed");
    EXPECT_EQ(folder.dialogs->messageTexts().back(), path);
    EXPECT_TRUE(linkState.gFlag & kFlagUnsaved);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("busy.txt")));
  EXPECT_EQ(read(folder.file("plain")), "x");
  // A failed save must not leave a temporary file either. Only the top level of the folder is
  // searched, which is where both targets lie or would have their parent.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
