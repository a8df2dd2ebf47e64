// Any text picked as a data file: the loader must never read or write outside the record
// store or the model tables, whatever the header and record lines hold; nor may anything a
// loaded file feeds: the chart, the table's page texts and alarm counts, and the statistics
// with their histograms, for every channel the model has.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/data_files.h"
#include "model/device_table.h"
#include "model/records.h"
#include "offscreen_program.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/statistics_panel.h"
#include "panels/table_panel.h"
#include "platform/ui/ui.h"
#include "views/cursors.h"
#include "views/data_table.h"
#include "views/table_state.h"

namespace {

int itemCount(int panel, int control) {
  int count = 0;
  GetNumListItems(panel, control, count);
  return count;
}

// Every channel of the statistics window, the first one as opening the window shows it.
void runStatistics() {
  FireCtrlEvent(idMonitor, mainctl::kStatistics, EVENT_COMMIT);
  for (int i = 1; i < itemCount(idStatistic, statctl::kChannel); ++i) {
    SetCtrlIndex(idStatistic, statctl::kChannel, i);
    FireCtrlEvent(idStatistic, statctl::kChannel, EVENT_VAL_CHANGED);
  }
}

// The alarm colouring and counters of every channel, on the first and the last page.
void runTable() {
  for (int i = 0; i < itemCount(idTable, tablectl::kChannel); ++i) {
    SetCtrlIndex(idTable, tablectl::kChannel, i);
    cTableProcessCallBack(idTable, 0, EVENT_COMMIT, nullptr, 0, 0);
  }
  cursor1X = std::max(0, static_cast<int>(loggedData.loggedLength) - 1);
  updateTable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    if (!fuzz_support::startOffscreenProgram("data_file_fuzz")) std::abort();
    // The table window open, so that every load renews its page.
    FireCtrlEvent(idMonitor, mainctl::kDataTable, EVENT_COMMIT);
    return true;
  }();
  (void)ready;
  currDeviceId = 1;
  ValPtrInit(1);
  cursor1X = cursor2X = 0;
  loadDataText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  cursor2X = loggedData.loggedLength;  // the cursor range spans every record
  runStatistics();
  runTable();
  ProcessSystemEvents();  // what the widgets deferred, so that nothing piles up between runs
  return 0;
}
