// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "core/csv_export.h"
#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "files/archive_events.h"
#include "files/data_files.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "views/limits.h"

// Saves the stored records under a path picked in a dialog, as a data file or, for a path ending
// in .csv, as a CSV export. saveRecords drives the work: chooseDataFile fills the path, an
// existing file needs a confirmation, and ReplaceFileWhole writes the text. Data files go through
// writeDataFile, which hands showFileProgress to the formatter to paint the bar. A data file save
// clears kFlagUnsaved in linkState.gFlag, while a CSV export leaves it alone.
std::string defaultDataFolder() { return MakePathname(GetDocumentsDir(), "Velmo"); }

std::string dataFileFilter() { return std::string(moreText("DataFileType", "ASCII files")) + "(*.txt)"; }

std::string saveFileFilters() {
  return dataFileFilter() + ";;" + moreText("CsvFileType", "CSV") + " (*.csv)";
}

// Any result but VAL_NO_FILE_SELECTED counts as a choice, so a caller that writes must ask about
// an existing file itself, as saveRecords does.
bool chooseDataFile(const std::string& title, const std::string& fileSpec, int button, std::string& path,
                    const std::string& filters) {
  FileSelectRequest request;
  request.defaultDirectory = defaultDataFolder();
  MakeDir(request.defaultDirectory);  // a folder that cannot be made only changes where the dialog opens
  request.defaultFileSpec = fileSpec;
  request.filterList = filters;
  request.title = title;
  request.buttonLabel = button;
  request.restrictExtension = true;
  return FileSelectPopupEx(request, path) != VAL_NO_FILE_SELECTED;
}

bool isCsvPath(const std::string& path) {
  // The length is tested first: for a shorter path size() - 4 would wrap around and substr would
  // throw. Case is ignored, so "TRIP.CSV" counts too.
  return path.size() >= 4 && equalsNoCase(std::string_view(path).substr(path.size() - 4), ".csv");
}

namespace {

std::string todayFileName() {
  const LocalTime t = Clock().now();
  return format("%04d%02d%02d.txt", t.year, t.month, t.day);
}

}  // namespace

bool writeDataFile(const std::string& path) {
  const bool written = ReplaceFileWhole(path, dataFileText(storedRecords(), showFileProgress));
  // Runs after a failed write as well, so the bar does not stay on screen.
  hideProgress();
  return written;
}

void showFileProgress(int done, int total) {
  const std::string text = fillIn(moreText("FileProgress", "{done} of {total} records"),
                                  {{"done", std::to_string(done)}, {"total", std::to_string(total)}});
  // Loading and saving run without returning to the event loop: the bar is painted at once.
  showProgress(done, total, text, true);
}

// True only after a data file was written. A cancelled dialog, a declined overwrite, a failed
// write and a CSV export all return false.
bool saveRecords() {
  std::string path;
  if (!chooseDataFile(wSaveFile, todayFileName(), VAL_SAVE_BUTTON, path, saveFileFilters())) return false;
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus, path);
  if (FileExists(path) && ConfirmPopup(warn9, format("%s %s %s", warn21, path.c_str(), warn22)) != 1)
    return false;
  // The extension decides the format, not the filter picked in the dialog.
  const bool csv = isCsvPath(path);
  // Written beside the target and renamed over it: a failed save leaves an old file whole.
  if (!(csv ? ReplaceFileWhole(path, recordsAsCsv(storedRecords())) : writeDataFile(path))) {
    MessagePopup(warn6, path);
    return false;
  }
  // Comes after the write, so a failed save leaves no event in the archive.
  archiveRecordsEvent(ArchiveEventKind::fileSaved, shownRecordsLogger(), path);
  if (csv) {
    // The monitor cannot load a CSV file back: the records still wait to be saved.
    sendUserMessage(moreText(
        "CsvExported", "Records exported to the CSV file. Save them as a data file to load them again."));
    return false;
  }
  linkState.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  sendUserMessage(msg5);
  return true;
}

int cSaveFileCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  saveRecords();
  return 0;
}
