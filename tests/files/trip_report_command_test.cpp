// SPDX-License-Identifier: GPL-3.0-or-later
// The Report command of the main window on a loaded data file: the trip report goes to the PDF
// file chosen, with the verdict of the logger's limits, and the user is told where it went.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "files/data_files.h"
#include "files/print_fixture.h"
#include "files/trip_report_command.h"
#include "trip/limits.h"

namespace {

class TripReportCommand : public Printing {
 protected:
  void SetUp() override {
    Printing::SetUp();
    registerTripReportCallbacks();
  }
};

TEST_F(TripReportCommand, ALoadedFileIsReportedWithItsLoggersLimits) {
  LimitProfile profile;
  profile.channels[0].high = 8.0;
  ASSERT_TRUE(saveLimitProfile("ROOM9", profile));
  const std::string file = folder.file("room9.txt");
  folder.write(
      "room9.txt",
      "   #1\r\nDate: 2024-01-31\r\nID= ROOM9\r\nSample_Rate= 00:01:00\r\nTotal_Records= 3\r\nUnit: C\r\n"
      "    1  2024-01-31 12:00:00    5.0\r\n    2  2024-01-31 12:01:00    9.5\r\n"
      "    3  2024-01-31 12:02:00    5.0\r\n");
  ASSERT_EQ(readDataFile(file), 0);
  const std::string pdf = folder.file("trip.pdf");
  printer->answer(pdf);
  FireCtrlEvent(idMonitor, mainctl::kReport, EVENT_COMMIT);

  EXPECT_EQ(printer->titles, std::vector<std::string>{"Trip report"});
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{savedAs(pdf)});
  const std::string text = run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("ROOM9"), std::string::npos) << text;
  EXPECT_NE(text.find("FAIL"), std::string::npos) << text;
  EXPECT_NE(text.find("room9.txt"), std::string::npos) << text;

  // The report written is an event of the archive, after the file's loading.
  finishArchiveWork();
  std::string error;
  std::unique_ptr<ArchiveDb> archive = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
  ASSERT_TRUE(archive) << error;
  const std::vector<ArchiveEvent> events = archive->events(error);
  ASSERT_EQ(events.size(), 2u) << error;
  EXPECT_EQ(events[0].kind, ArchiveEventKind::fileLoaded);
  EXPECT_EQ(events[1].kind, ArchiveEventKind::reportWritten);
  EXPECT_EQ(events[1].payload, pdf);
  EXPECT_EQ(events[1].loggerId, "ROOM9");
}

// Limits that cannot be read give no report: the user is told which file, section and key.
TEST_F(TripReportCommand, NoReportFromLimitsThatCannotBeRead) {
  folder.write("VelmoLimits.ini", "[ROOM9]\r\nT1_HIGH = 8\r\nT1_DELAY = 30 min\r\n");
  folder.write("room9.txt",
               "   #1\r\nDate: 2024-01-31\r\nID= ROOM9\r\nSample_Rate= 00:01:00\r\nTotal_Records= 1\r\nUnit: "
               "C\r\n    1  2024-01-31 12:00:00    9.5\r\n");
  ASSERT_EQ(readDataFile(folder.file("room9.txt")), 0);
  folder.dialogs->records.clear();
  FireCtrlEvent(idMonitor, mainctl::kReport, EVENT_COMMIT);
  EXPECT_TRUE(printer->titles.empty()) << "no printer is asked for";
  EXPECT_EQ(folder.dialogs->messageTexts(),
            std::vector<std::string>{limitProfilePath() +
                                     ", [ROOM9], T1_DELAY: \"30 min\" is not a whole number of minutes"});
}

TEST_F(TripReportCommand, NoRecordsNoReportAndNothingChosenNothingSaid) {
  FireCtrlEvent(idMonitor, mainctl::kReport, EVENT_COMMIT);
  EXPECT_EQ(folder.dialogs->messageTexts(), std::vector<std::string>{"There are no records to report."});
  EXPECT_TRUE(printer->titles.empty()) << "no printer is asked for";

  folder.dialogs->records.clear();
  fill(1, 10, [](int, int) { return 5.0; });
  FireCtrlEvent(idMonitor, mainctl::kReport, EVENT_COMMIT);  // the printer's dialog cancelled
  EXPECT_EQ(printer->titles.size(), 1u);
  EXPECT_TRUE(folder.dialogs->messageTexts().empty());
}

}  // namespace
