// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's archive work runs on a thread of its own: in the order asked, each job with the
// archive its settings name, and each reply back on the asking thread, which is never held.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/archive_thread.h"

namespace {

TEST(ArchiveThreadTest, JobsRunInOrderWithTheirArchiveAndRepliesComeBackToTheAskingThread) {
  TempFolder folder;
  ArchiveSettings first, second, unusable;
  first.sqlitePath = folder.file("first.sqlite");
  second.sqlitePath = folder.file("second.sqlite");
  unusable.sqlitePath = "/proc/velmo-no-such-folder/archive.sqlite";  // a folder nobody can make

  const std::thread::id asking = std::this_thread::get_id();
  std::atomic<bool> release{false};
  std::vector<std::string> replies;
  bool ranHere = false, repliedElsewhere = false;
  auto storeDownload = [&](const std::string& name, unsigned seed, bool wait) {
    return [&, name, seed, wait](Archive* archive, const std::string& openError) -> ArchiveReply {
      while (wait && !release) std::this_thread::yield();
      ranHere = ranHere || std::this_thread::get_id() == asking;
      ArchivedDownload download = sampleDownload(20, seed);
      const bool stored = archive != nullptr && archive->storeDownload(download).ok;
      return [&, name, stored, openError] {
        repliedElsewhere = repliedElsewhere || std::this_thread::get_id() != asking;
        replies.push_back(name + (stored ? " stored" : " not stored: " + openError));
      };
    };
  };
  runOnArchiveThread(first, storeDownload("one", 1, true));
  runOnArchiveThread(second, storeDownload("two", 2, false));
  runOnArchiveThread(first, storeDownload("three", 3, false));
  runOnArchiveThread(unusable, storeDownload("four", 4, false));
  // The first job waits: the asking thread goes on, and nothing has replied yet.
  EXPECT_TRUE(replies.empty());
  release = true;
  finishArchiveWork();

  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0], "one stored");
  EXPECT_EQ(replies[1], "two stored");
  EXPECT_EQ(replies[2], "three stored");
  EXPECT_NE(replies[3].find("four not stored: "), std::string::npos) << replies[3];
  EXPECT_GT(replies[3].size(), std::string("four not stored: ").size()) << "the reason is told";
  EXPECT_FALSE(ranHere);
  EXPECT_FALSE(repliedElsewhere);

  // Each download went into the archive its job named.
  for (const auto& [settings, count] : {std::pair{first, 2u}, std::pair{second, 1u}}) {
    std::string error;
    auto db = ArchiveDb::openSqlite(settings.sqlitePath, error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->list({}, error).size(), count) << settings.sqlitePath;
    EXPECT_TRUE(db->verify(error).ok) << error;
  }
  stopArchiveThread();
}

}  // namespace
