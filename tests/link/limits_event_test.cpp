// SPDX-License-Identifier: GPL-3.0-or-later
// A limit profile applied in the limits window is an event of the archive's chain, with the
// profile before and after, as what the logger took of its settings is.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_thread.h"
#include "link/link.h"
#include "panels/limits_panel.h"
#include "trip/limits.h"
#include "views/limits.h"
#include "views/views_fixture.h"

namespace {

using namespace limitsctl;

// Fires the limits window's own controls and then reads the archive's event chain back to see what
// was noted. apply() sets the limit and delay of channel 0 and commits them; events() lets the
// archive's work finish, opens the SQLite file separately, verifies it and returns the events. The
// two run in that order, because the test compares the whole list at its end.
class LimitsEvent : public ViewsPanel {
 protected:
  void SetUp() override {
    ViewsPanel::SetUp();
    registerLinkCallbacks();
  }
  static std::vector<ArchiveEvent> events() {
    // Finished before the file is opened, so that an event still on its way is not missed by the
    // count.
    finishArchiveWork();
    std::string error;
    const std::unique_ptr<ArchiveDb> archive = ArchiveDb::openSqlite(readArchiveSettings().sqlitePath, error);
    EXPECT_TRUE(archive) << error;
    if (!archive) return {};
    EXPECT_TRUE(archive->verify(error).ok) << error;
    return archive->events(error);
  }
  // A fatal failure in here leaves this helper alone, before kApply is fired; the test itself runs
  // on.
  static void apply(const std::string& high, const std::string& delay) {
    ASSERT_EQ(SetCtrlVal(idLimits, highOf(0), high), 0);
    ASSERT_EQ(SetCtrlVal(idLimits, delayOf(0), delay), 0);
    FireCtrlEvent(idLimits, kApply, EVENT_COMMIT);
  }
};

TEST_F(LimitsEvent, EachProfileAppliedIsNotedWithItsOldAndNewValues) {
  LimitProfile saved;
  saved.channels[0].high = 8.0;
  saved.channels[0].delayMinutes = 30;
  ASSERT_TRUE(saveLimitProfile("ROOM8", saved));
  fill(1, 10, [](int, int) { return 5.0; });
  setShownRecordsLogger("ROOM8", false);
  FireCtrlEvent(idMonitor, mainctl::kLimits, EVENT_COMMIT);

  // The first apply moves the limit from the saved 8 to 10, the third from 10 to 10.5 with the
  // delay from 30 to 15. Three applies thus leave two events, and the old part of the second
  // equals the new part of the first.
  apply("10", "30");
  apply("10", "30");  // nothing changed: nothing to note
  apply("10.5", "15");
  const std::vector<ArchiveEvent> noted = events();
  ASSERT_EQ(noted.size(), 2u);
  for (const ArchiveEvent& e : noted) {
    EXPECT_EQ(e.kind, ArchiveEventKind::limitsChanged);
    EXPECT_EQ(e.loggerId, "ROOM8");
  }
  EXPECT_EQ(noted[0].payload, "old: unit=C; t1_high=8; t1_delay=30 | new: unit=C; t1_high=10; t1_delay=30");
  EXPECT_EQ(noted[1].payload,
            "old: unit=C; t1_high=10; t1_delay=30 | new: unit=C; t1_high=10.5; t1_delay=15");
}

}  // namespace
