#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "files/data_files.h"
#include "i18n/local_strings.h"
#include "model/device_model.h"
#include "model/link_core.h"
#include "model/logger_status.h"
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
#include "views/cursors.h"
#include "views/data_table.h"
#include "views/main_chart.h"

namespace {

std::vector<std::string_view> fileLines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line.substr(0, kFileLineLimit));
    start = end + 1;
  }
  return lines;
}

std::string_view lineAt(const std::vector<std::string_view>& lines, std::size_t number) {
  return number >= 1 && number <= lines.size() ? lines[number - 1] : std::string_view();
}

void resetChartScaling() {
  leftYScalMode = 255;
  for (int item : {scalemenu::kTemp, scalemenu::kTemp2, scalemenu::kAll})
    SetMenuBarAttribute(scalMenuHandle, item, ATTR_CHECKED, 0);
  SetMenuBarAttribute(scalMenuHandle, scalemenu::kAll, ATTR_CHECKED, 1);
  const int type = loggerType(currDeviceId);
  fLeftYScalEnable = (type == 2 || type == 3) ? 1 : 0;
}

void readHeader(const std::vector<std::string_view>& lines) {
  ReplyFields& r = replyFields;
  const std::vector<std::string> id = splitWords(lineAt(lines, 3));
  if (id.size() >= 2) copyTextCut(r.eId, sizeof r.eId, id[1]);
  updateId();
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus, "");
  int rate = 0;
  if (parseSampleRate(lineAt(lines, 4), rate)) r.eSampleRate = rate;
  const std::vector<std::string> total = splitWords(lineAt(lines, 5));
  if (total.size() >= 2) r.eLength = static_cast<std::int32_t>(std::strtol(total[1].c_str(), nullptr, 10));
  const std::vector<std::string> unit = splitWords(lineAt(lines, 6));
  if (unit.size() >= 2) r.eUnit = unit[1][0];
  updatePanelMonitor();
}

void readRecords(const std::vector<std::string_view>& lines) {
  LoggedData& d = loggedData;
  const int type = loggerType(currDeviceId);
  d.loggedLength = 0;
  // No more record lines are read than the store holds.
  const int recordLines = static_cast<int>(
      std::min<std::size_t>(lines.size() > 6 ? lines.size() - 6 : 0, static_cast<std::size_t>(d.capacity)));
  const bool large = recordLines >= kLargeFileRecords;
  for (std::size_t n = 7; n <= lines.size() && d.loggedLength < d.capacity; ++n) {
    if (large && (n - 7) % kFileProgressStep == 0) showFileProgress(static_cast<int>(n - 7), recordLines);
    const std::vector<std::string> w = splitWords(lines[n - 1]);
    if (w.size() < kRecordLineMinWords) break;
    // A record number outside the store names no position: the line is passed over.
    const long number = std::strtol(w[0].c_str(), nullptr, 10);
    if (number < 1 || number > d.capacity) continue;
    const int p = static_cast<int>(number - 1);
    std::uint32_t clock = 0;
    if (rtc2CRtc(w[1].c_str(), w[2].c_str(), &clock) != 0) clock = 0;
    d.rtcPtr[p] = clock;
    const RecordValues v = recordValues(w, type);
    if (d.vTemPtr != nullptr) d.vTemPtr[p] = v.tem;
    if (d.vTem2Ptr != nullptr) d.vTem2Ptr[p] = v.tem2;
    if (d.vRhPtr != nullptr) d.vRhPtr[p] = v.rh;
    // The extremes are single precision: a larger number is held as the largest float.
    auto single = [](double x) { return static_cast<float>(std::clamp<double>(x, -FLT_MAX, FLT_MAX)); };
    GetLogMaxMinVal(single(v.tem), single(v.tem2), single(v.rh));
    ++d.loggedLength;
  }
  if (large) showFileProgress(recordLines, recordLines);  // the views are drawn next
}

}  // namespace

int readDataFile(const std::string& path) {
  std::string content;
  if (!ReadWholeFile(path, content)) return -1;
  return loadDataText(content, path);
}

int loadDataText(std::string_view content, const std::string& path) {
  const std::vector<std::string_view> lines = fileLines(content);

  // The model comes first: a file of an unknown model changes nothing.
  const ModelLine first = parseModelLine(lineAt(lines, 1));
  long long model = !first.hasHash ? 1 : first.known ? first.index : currDeviceId;
  if (model < 0 || model >= kModelCount) return -2;
  model = refineModel(model, lineAt(lines, 7));

  clearLoggedData();
  currDeviceId = static_cast<int>(model);
  resetChartScaling();
  ValPtrInit(currDeviceId);
  readHeader(lines);
  readRecords(lines);

  sendUserMessage(format("%s: %4d %s.", wRetrieveFile, static_cast<int>(loggedData.loggedLength), wPoints));
  // A chart window that starts past the records of this file would show none of them.
  int offset = 0;
  GetCtrlVal(idMonitor, mainctl::kChartOffset, offset);
  if (offset >= loggedData.loggedLength) SetCtrlVal(idMonitor, mainctl::kChartOffset, 0);
  // The redraw leaves the chart alone without records: nothing of the previous set may stay.
  if (loggedData.loggedLength == 0) {
    ClearTemperatureChart();
    clearCursorReadouts();
  }
  updateTemperatureChart();
  updateTable();
  hideProgress();
  sendUserMessage(msg4);
  SetCtrlVal(idMonitor, mainctl::kMemoryStatus,
             std::string(moreText("FileNameShown", "File name:")) + " " + FileNamePrintOut(path));
  replyFields.eId[0] = '\0';
  // The records shown are those of the file: nothing is left to save.
  monitorLink.assumeIdentified();
  linkState.gFlag &= static_cast<std::uint8_t>(~kFlagUnsaved);
  fileName = path;
  return 0;
}

int cRetrieveFileCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || refusedWhileDownloading() || !keepOrDiscardUnsavedRecords()) return 0;
  std::string path;
  if (!chooseDataFile(wRetrieveFile, "*.txt", VAL_LOAD_BUTTON, path)) return 0;
  const int r = readDataFile(path);
  const char* title = moreText("FileOpenError", "File Open Error!");
  if (r == -1) MessagePopup(title, path);
  if (r == -2) MessagePopup(title, path + "\n" + warn23);
  return 0;
}

void registerDataFileCallbacks() {
  RegisterCallback("cSaveFileCallBack", cSaveFileCallBack);
  RegisterCallback("cRetrieveFileCallBack", cRetrieveFileCallBack);
}
