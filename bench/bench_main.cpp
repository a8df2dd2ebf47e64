// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every benchmark against the monitor started offscreen, as the program starts.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/startup.h"
#include "bench_monitor.h"
#include "core/datetime.h"
#include "model/chart_window.h"
#include "model/device_table.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

namespace {

// Stays empty until the temporary folder exists, which is how the destructor knows whether there
// is anything to delete.
std::string benchFolder;

}  // namespace

BenchMonitor::BenchMonitor() {
  // The build folder is the program folder; its resources are copied into a folder of our
  // own so that a port mapping there keeps every port number away from real devices.
  const std::string shipped = GetProjectDir();
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "velmo-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  benchFolder = pattern;
  for (const char* name : {"local.ini", "English.lng", "Halvern logo.bmp"}) {
    std::error_code ec;
    std::filesystem::copy_file(MakePathname(shipped, name), MakePathname(benchFolder, name), ec);
  }
  std::ofstream ports(MakePathname(benchFolder, "VelmoPorts.ini"), std::ios::binary);
  ports << "[Ports]\r\n";
  // COM1 to COM16 all map to a path that does not exist in the fresh folder, so opening one cannot
  // reach hardware.
  for (int n = 1; n <= 16; ++n) ports << "COM" << n << " = " << benchFolder << "/no-such-device\r\n";
  ports.close();
  // The folders and the dialog provider are set before startMonitor, so start-up already runs with
  // them.
  SetProjectDirOverride(benchFolder);
  SetDocumentsDirOverride(benchFolder);
  SetDialogProvider(std::make_shared<ScriptedDialogs>());
  started_ = startMonitor() == 0;
  if (started_) DisplayPanel(idMonitor);
  drainEvents();
}

BenchMonitor::~BenchMonitor() {
  // Shut down while the overrides still point at the folder, which is deleted last.
  if (started_) shutDownMonitor();
  SetProjectDirOverride("");
  SetDocumentsDirOverride("");
  SetDialogProvider(nullptr);
  std::error_code ignored;
  if (!benchFolder.empty()) std::filesystem::remove_all(benchFolder, ignored);
}

std::string BenchMonitor::file(const std::string& name) { return MakePathname(benchFolder, name); }

void fillRecords(int model, int count) {
  currDeviceId = model;
  // Must run before the channel pointers are copied below; a channel left null is skipped in the
  // loop.
  ValPtrInit(model);
  clearLoggedData();
  LoggedData& d = loggedData;
  const std::uint32_t start = static_cast<std::uint32_t>((bRtc2Days(2024, 1, 31) - 1) * 86400 + 12 * 3600);
  double* channels[3] = {d.vTemPtr, d.vTem2Ptr, d.vRhPtr};
  const double base[3] = {21.0, 5.0, 45.0};
  for (int c = 0; c < 3; ++c) {
    // These limits lie far outside the waves, so the first record replaces both.
    d.lpMaxVal[c] = -10000.0f;
    d.lpMinVal[c] = 10000.0f;
  }
  for (int i = 0; i < count; ++i) {
    d.rtcPtr[i] = start + 60u * static_cast<std::uint32_t>(i);
    for (int c = 0; c < 3; ++c) {
      if (channels[c] == nullptr) continue;
      // One decimal, as the logger reports.
      const double v = std::round((base[c] + 3.0 * std::sin(i / 240.0 + c)) * 10.0) / 10.0;
      // For record 0 of channel 1, 5.0 + 3.0 * sin(1) is about 7.52, stored as 7.5.
      channels[c][i] = v;
      d.lpMaxVal[c] = std::max(d.lpMaxVal[c], static_cast<float>(v));
      d.lpMinVal[c] = std::min(d.lpMinVal[c], static_cast<float>(v));
    }
  }
  d.loggedLength = count;
  replyFields.eUnit = 'C';
  replyFields.eSampleRate = 60;
  // Counts single values, not records: 100 records with two values each give 200.
  replyFields.eLength = count * loggerDataNum(model);
}

void setChartWindow(int offset, int gain) {
  // A nonzero result is taken to mean the ring lacks this length, so it is added and then
  // selected.
  if (SetCtrlVal(idMonitor, mainctl::kChartGain, gain) != 0) {
    InsertListItem(idMonitor, mainctl::kChartGain, -1, std::to_string(gain), gain);
    SetCtrlVal(idMonitor, mainctl::kChartGain, gain);
  }
  // The limit is raised first so that offsets up to 15999, the last index of 16000 records, fit.
  SetCtrlAttribute(idMonitor, mainctl::kChartOffset, ATTR_MAX_VALUE, 15999);
  SetCtrlVal(idMonitor, mainctl::kChartOffset, offset);
  FireCtrlEvent(idMonitor, mainctl::kChartOffset, EVENT_VAL_CHANGED);
  drainEvents();
}

void drainEvents() { ProcessSystemEvents(); }

int main(int argc, char** argv) {
  // Real widgets without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The platform variable is set before this call because Qt reads it when the application object
  // is created.
  if (InitUserInterface(argc, argv) < 0) return 2;
  {
    // The inner block destroys the monitor before benchmark::Shutdown, and also on the early
    // return 3.
    BenchMonitor monitor;
    if (!monitor.started()) return 3;
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
