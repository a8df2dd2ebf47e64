// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "files/archive_check.h"
#include "files/archive_events.h"
#include "files/data_files.h"
#include "i18n/local_strings.h"
#include "model/device_model.h"
#include "model/link_core.h"
#include "model/logger_status.h"
#include "model/program_state.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "panels/scale_menu.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"
#include "views/cursors.h"
#include "views/data_table.h"
#include "views/limits.h"
#include "views/main_chart.h"

namespace {

// The logger of the archived download shown, while the records shown are its own.
struct ShownArchived {
  ArchivedLogger logger;
  unsigned long shown = 0;  // the generation of the records shown it belongs to
  bool valid = false;
};
ShownArchived shownArchived;
void resetShownArchived() { shownArchived = ShownArchived{}; }
const bool shownArchivedOwned = ownState(resetShownArchived);

void resetChartScaling() {
  leftYScalMode = 255;
  // All three items are unchecked before kAll is checked, so one mark remains whatever was chosen
  // before.
  for (int item : {scalemenu::kTemp, scalemenu::kTemp2, scalemenu::kAll})
    SetMenuBarAttribute(scalMenuHandle, item, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kAll, ATTR_CHECKED, 1);
  const int type = loggerType(currDeviceId);
  // Types 2 and 3 are the ones with a second temperature. currDeviceId must already be that of the
  // new records.
  fLeftYScalEnable = (type == 2 || type == 3) ? 1 : 0;
}

// A field that the file lacks leaves the value in replyFields as it was.
void readHeader(const DataFileText& file) {
  ReplyFields& r = replyFields;
  if (file.id) copyTextCut(r.eId, sizeof r.eId, *file.id);
  updateId();
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus, "");
  if (file.sampleRate) r.eSampleRate = *file.sampleRate;
  if (file.totalRecords) r.eLength = *file.totalRecords;
  if (file.unit) r.eUnit = *file.unit;
  updatePanelMonitor();
}

void readRecords(const DataFileText& file) {
  LoggedData& d = loggedData;
  d.loggedLength = 0;
  int lines = 0;
  // The bar counts the record lines, no more than the store holds.
  const int recordLines = static_cast<int>(std::min<std::size_t>(file.lineCount > 6 ? file.lineCount - 6 : 0,
                                                                 static_cast<std::size_t>(d.capacity)));
  const bool large = recordLines >= kLargeFileRecords;
  for (const DataFileRecord& r : file.records) {
    if (lines >= d.capacity) break;
    if (large && lines % kFileProgressStep == 0) showFileProgress(lines, recordLines);
    const int p = r.position;
    if (p < 0 || p >= d.capacity) continue;
    d.rtcPtr[p] = r.clock;
    const RecordValues& v = r.values;
    if (d.vTemPtr != nullptr) d.vTemPtr[p] = v.tem;
    if (d.vTem2Ptr != nullptr) d.vTem2Ptr[p] = v.tem2;
    if (d.vRhPtr != nullptr) d.vRhPtr[p] = v.rh;
    // The extremes are single precision: a larger number is held as the largest float.
    auto single = [](double x) { return static_cast<float>(std::clamp<double>(x, -FLT_MAX, FLT_MAX)); };
    GetLogMaxMinVal(single(v.tem), single(v.tem2), single(v.rh));
    ++lines;
  }
  // Records stand where their numbers say: a number the file skips leaves a position without a
  // record, and the records after it are all held.
  d.loggedLength = std::min(dataFilePositions(file).extent, static_cast<int>(d.capacity));
  if (large) showFileProgress(recordLines, recordLines);  // the views are drawn next
}

// Shows records just put in the store in the chart and the table.
void showLoadedRecords() {
  // A chart window that starts past the records would show none of them.
  int offset = 0;
  GetCtrlVal(idMonitor, mainctl::kChartOffset, offset);
  // With 300 records an offset of 500 goes back to 0, while 299 stays and shows the last record.
  if (offset >= loggedData.loggedLength) SetCtrlVal(idMonitor, mainctl::kChartOffset, 0);
  // The redraw leaves the chart alone without records: nothing of the previous set may stay.
  if (loggedData.loggedLength == 0) {
    ClearTemperatureChart();
    clearCursorReadouts();
  }
  updateTemperatureChart();
  updateTable();
}

}  // namespace

int readDataFile(const std::string& path) {
  std::string content;
  if (!ReadWholeFile(path, content)) return -1;
  return loadDataText(content, path);
}

int loadDataText(std::string_view content, const std::string& path) {
  // The whole text is read first: a file of an unknown model changes nothing.
  const DataFileText file = parseDataFile(content, currDeviceId);
  if (file.end == DataFileEnd::unknownModel) return -2;

  clearLoggedData();
  currDeviceId = static_cast<int>(file.model);
  resetChartScaling();
  ValPtrInit(currDeviceId);
  readHeader(file);
  readRecords(file);
  setShownRecordsLogger(file.id.value_or(""), false, path);

  sendUserMessage(format("%s: %4d %s.", wRetrieveFile, static_cast<int>(loggedData.loggedLength), wPoints));
  showLoadedRecords();
  hideProgress();
  sendUserMessage(msg4);
  const std::vector<int> repeated = dataFilePositions(file).repeated;
  if (!repeated.empty())
    sendWarnMessage(fillIn(
        moreText("FileRepeatedNumbers",
                 "Record numbers that occur more than once: {numbers}; the last line of each is shown."),
        {{"numbers", repeatedNumbersText(repeated)}}));
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus,
             std::string(moreText("FileNameShown", "File name:")) + " " + FileNamePrintOut(path));
  // Whether these are the records of an archived download, said when the archive answers.
  checkLoadedFile(file.id.value_or(""), path);
  replyFields.eId[0] = '\0';
  // The records shown are those of the file: nothing is left to save.
  monitorLink.assumeIdentified();
  linkState.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  fileName = path;
  return 0;
}

int loadArchivedRecords(const RecordSet& records, const ArchivedLogger& logger, bool endedEarly,
                        const std::string& name, const std::string& shown) {
  if (!validModelIndex(records.model)) return -2;
  clearLoggedData();
  currDeviceId = records.model;
  resetChartScaling();
  ValPtrInit(currDeviceId);
  ReplyFields& r = replyFields;
  copyTextCut(r.eId, sizeof r.eId, records.id);
  updateId();
  r.eSampleRate = records.sampleRate;
  r.eLength = records.values;
  r.eUnit = records.unit;
  updatePanelMonitor();

  LoggedData& d = loggedData;
  const int count = std::min(records.count(), static_cast<int>(d.capacity));
  double* const stores[3] = {d.vTemPtr, d.vTem2Ptr, d.vRhPtr};
  std::copy_n(records.clocks.begin(), count, d.rtcPtr);
  float value[3] = {};
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const bool has = stores[c] != nullptr && records.channels[c].size() > static_cast<std::size_t>(i);
      const double v = has ? records.channels[c][static_cast<std::size_t>(i)] : kAbsentChannel;
      if (has) stores[c][i] = v;
      value[c] = static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX));
    }
    GetLogMaxMinVal(value[0], value[1], value[2]);
  }
  d.loggedLength = count;
  setShownRecordsLogger(records.id, endedEarly, name);
  shownArchived = {logger, shownRecordsGeneration(), true};

  showLoadedRecords();
  sendUserMessage(shown);
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus, name);
  // Unlike a loaded file's, the identifier stays: the records are a download of that logger,
  // and a file saved of them names it, so that it is checked against the archive when loaded.
  // The records are those of the archive: nothing is left to save.
  monitorLink.assumeIdentified();
  linkState.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  fileName = name;
  return 0;
}

const ArchivedLogger* shownArchivedLogger() {
  return shownArchived.valid && shownArchived.shown == shownRecordsGeneration() ? &shownArchived.logger
                                                                                : nullptr;
}

int cRetrieveFileCallBack(int, int, int event, void*, int, int) {
  // The tests run from left to right: the question about unsaved records comes only on a commit
  // that no download blocks, and before a file is chosen.
  if (event != EVENT_COMMIT || refusedWhileDownloading() || !keepOrDiscardUnsavedRecords()) return 0;
  std::string path;
  if (!chooseDataFile(wRetrieveFile, "*.txt", VAL_LOAD_BUTTON, path)) return 0;
  const int r = readDataFile(path);
  const char* title = moreText("FileOpenError", "File Open Error!");
  if (r == -1) MessagePopup(title, path);
  // The file could be read but names an unknown model, so warn23 follows the path. After either
  // failure the former records are still shown.
  if (r == -2) MessagePopup(title, path + "\n" + warn23);
  return 0;
}

void registerDataFileCallbacks() {
  RegisterCallback("cSaveFileCallBack", cSaveFileCallBack);
  RegisterCallback("cRetrieveFileCallBack", cRetrieveFileCallBack);
}
