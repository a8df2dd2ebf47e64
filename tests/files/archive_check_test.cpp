// SPDX-License-Identifier: GPL-3.0-or-later
// A loaded data file is checked against the archive: the status line says whether its records
// are those of an archived download, differ from the one of the same logger and period, or
// are not in the archive at all.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "archive/row_signatures.h"
#include "core/data_file_format.h"
#include "files/data_files.h"
#include "views/limits.h"
#include "views/views_fixture.h"

namespace {

// The header fields of a test file that may differ from the download's.
struct Header {
  std::string unit = "C";
  std::string rate = "00:01:00";
  std::string day = "2024-01-31";
};

class ArchiveCheck : public ViewsPanel {
 protected:
  // A file of three records of `id`; the second temperature is `second`.
  std::string fileOf(const std::string& name, const std::string& id, const std::string& second,
                     const Header& h = {}) {
    folder.write(name, "   #1\r\nDate: 2024-01-31\r\nID= " + id + "\r\nSample_Rate= " + h.rate +
                           "\r\nTotal_Records= 3\r\nUnit: " + h.unit + "\r\n    1  " + h.day +
                           " 12:00:00    5.0\r\n    2  " + h.day + " 12:01:00 " + second + "\r\n    3  " +
                           h.day + " 12:02:00    5.0\r\n");
    return folder.file(name);
  }
  // What the status line says once the archive has answered.
  std::string statusAfterLoading(const std::string& path) {
    EXPECT_EQ(readDataFile(path), 0);
    finishArchiveWork();
    return text(idMonitor, mainctl::kStatusLine);
  }
};

TEST_F(ArchiveCheck, TheStatusLineSaysWhetherTheFileIsTheDownloadArchived) {
  // The download of ROOM9 as the archive holds it: the records of the first file.
  ASSERT_EQ(readDataFile(fileOf("room9.txt", "ROOM9", "   9.5")), 0);
  RecordSet records;
  records.model = 1;
  records.id = "ROOM9";
  records.sampleRate = 60;
  records.clocks.assign(loggedData.rtcPtr, loggedData.rtcPtr + 3);
  records.channels[0].assign(loggedData.vTemPtr, loggedData.vTemPtr + 3);
  ArchivedDownload download =
      newArchivedDownload(records, "5341", "2.40", records.clocks[0], 3, ArchiveOutcome::complete);
  download.osUser = "anna";
  download.downloadedUtc = "2026-12-01T08:14:00Z";
  // Stored as anna's program stored it, signed with her row key.
  signDownloadAs(download, newSigningKey(kRowKeyUse), "anna", download.host);
  std::string error;
  std::unique_ptr<ArchiveDb> archive = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
  ASSERT_TRUE(archive) << error;
  ASSERT_TRUE(archive->storeDownload(download, false, error)) << error;
  archive.reset();

  const std::string sameDownload = "the download of ROOM9 on 2026-12-01 08:14 UTC by anna";
  const struct {
    const char* name;
    const char* id;
    const char* second;
    Header header;
    std::string said;
    bool notVerified;
  } cases[] = {
      {"same.txt", "ROOM9", "   9.5", {}, "The file's records match " + sameDownload + ".", false},
      {"changed.txt",
       "ROOM9",
       "   7.5",
       {},
       "Not verified: the file's records differ from the archived download " +
           std::to_string(download.number) + " of ROOM9.",
       true},
      {"another trip.txt",
       "ROOM9",
       "   9.5",
       {"C", "00:01:00", "2024-02-07"},
       "The file's records are not in the archive.",
       false},
      {"other.txt", "ROOM8", "   7.5", {}, "The file's records are not in the archive.", false},
      // The records of the download under another header: each field that differs is named.
      {"relabelled.txt",
       "ROOM8",
       "   9.5",
       {},
       "Not verified: the file holds " + sameDownload + ", relabelled ROOM8.",
       true},
      {"fahrenheit.txt",
       "ROOM9",
       "   9.5",
       {"F"},
       "Not verified: the file holds " + sameDownload + ", unit C\u2192F.",
       true},
      {"every field.txt",
       "GUI1",
       "   9.5",
       {"F", "00:02:00"},
       "Not verified: the file holds " + sameDownload +
           ", relabelled GUI1, unit C\u2192F, interval 00:01:00\u219200:02:00.",
       true},
      {"nameless.txt",
       "",
       "   9.5",
       {},
       "The file names no logger: its records cannot be checked against the archive.",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(statusAfterLoading(fileOf(c.name, c.id, c.second, c.header)), c.said);
    // The verdict says so wherever it is shown: the statistics window, the trip report.
    const std::string verdict = verdictLines(evaluateShownRecords());
    EXPECT_EQ(verdict.find(c.said) != std::string::npos, c.notVerified) << verdict;
    EXPECT_EQ(shownRecordsNotVerified(), c.notVerified ? c.said : "");
  }

  // Each load is an event of the archive's chain: the file, its logger and its records' digest.
  finishArchiveWork();
  archive = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
  ASSERT_TRUE(archive) << error;
  const std::vector<ArchiveEvent> events = archive->events(error);
  ASSERT_EQ(events.size(), std::size(cases) + 1) << error << [&] {
    std::string all;
    for (const ArchiveEvent& e : events) all += "\n" + e.loggerId + " " + e.payload + " " + e.eventUtc;
    return all;
  }();
  EXPECT_EQ(events.back().kind, ArchiveEventKind::fileLoaded);
  EXPECT_EQ(events.back().payload, folder.file("nameless.txt"));
  EXPECT_EQ(events[events.size() - 2].payload, folder.file("every field.txt"));
  EXPECT_EQ(events[events.size() - 2].loggerId, "GUI1");
  EXPECT_EQ(events.front().digest, download.recordsDigest) << "the same records, the same digest";
  EXPECT_TRUE(archive->verify(error).ok) << error;
}

}  // namespace
