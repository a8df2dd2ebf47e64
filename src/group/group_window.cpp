// SPDX-License-Identifier: GPL-3.0-or-later
#include "group/group_window.h"

#include "core/data_file_format.h"
#include "core/more_texts.h"
#include "files/data_files.h"
#include "group/chinese_labels.h"
#include "group/group_chart.h"
#include "group/group_slots.h"
#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "i18n/local_windows.h"
#include "model/file_name.h"
#include "model/progress_bar.h"
#include "panels/group_panel.h"
#include "panels/panel_handles.h"
#include "platform/paths/paths.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"

namespace {

// Opens the group window and loads data files into its slots. Opening resets captions, chart and
// plot handles before the language texts are applied. Loading gets a line reader, has
// fillGroupSlot read it into the slot, redraws the chart and reports the outcome on the status
// line. The text for a failed read comes from language, which opening the window fills, so opening
// has to come before loading.
GroupFileOpener fileOpener = nullptr;
GroupLanguage language;

std::unique_ptr<GroupLineReader> openForSlot(const std::string& path) {
  return fileOpener != nullptr ? fileOpener(path) : openGroupFile(path);
}

void setStatus(const std::string& text) { SetCtrlVal(idMonitors, groupctl::kStatusLine, text); }

}  // namespace

void SetGroupFileOpener(GroupFileOpener opener) { fileOpener = opener; }

int cGroupCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Replaces the file names that loadGroupFile wrote on the buttons. It does not rely on the
  // language pass below, which can stop early when the language file cannot be read.
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    DefaultCtrl(idMonitors, groupctl::cursorOf(slot));
    SetCtrlAttribute(
        idMonitors, groupctl::fileOf(slot), ATTR_LABEL_TEXT,
        fillIn(moreText("SlotFileButton", "__{slot} File"), {{"slot", std::string(1, slotLetter(slot))}}));
  }
  // The handles go with their plots, so that no later redraw deletes a plot by a stale handle.
  DeleteGraphPlot(idMonitors, groupctl::kChart, VAL_ALL_PLOTS, VAL_DELAYED_DRAW);
  clearGroupPlotHandles();
  SetCtrlVal(idMonitors, groupctl::kUserName, GetCurrentUserName());
  localGroupFilesWindow();
  language = readGroupLanguage(langFilePath);
  labelSlotsFor(language);
  showGroupRightAxis();
  DisplayPanel(idMonitors);
  return 0;
}

void loadGroupFile(int slot, const std::string& path) {
  std::unique_ptr<GroupLineReader> reader = openForSlot(path);
  if (!reader) {
    MessagePopup(warn15, path);
    return;
  }
  const GroupLoadResult r = fillGroupSlot(slot, *reader);
  if (r.status == GroupLoadResult::unknownModel) {
    MessagePopup(warn15, path + "\n" + warn23);
    return;
  }
  // The letter is taken from logNo and not from slot, so this must stay after fillGroupSlot and
  // the failure returns.
  SetCtrlAttribute(idMonitors, groupctl::fileOf(slot), ATTR_LABEL_TEXT,
                   format("%c  %s", logNo, FileNamePrintOut(path).c_str()));
  updateMTempChart(false);
  // A read error wins over repeated numbers: when both occur, only the error and the last record
  // read are reported. The chart has been redrawn in either case.
  if (r.readError)
    setStatus(
        format("%s %c: %4d %s. %s", wRetrieveFile, logNo, r.lastRecord, wPoints, language.readError.c_str()));
  else if (!r.repeated.empty())
    setStatus(format("%s %c: %s", msg4, logNo,
                     fillIn(moreText("FileRepeatedNumbers",
                                     "Record numbers that occur more than once: {numbers}; "
                                     "the last line of each is shown."),
                            {{"numbers", repeatedNumbersText(r.repeated)}})
                         .c_str()));
  else
    setStatus(format("%s %c", msg4, logNo));
}

int cFileCallBack(int, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Maps the button to its slot by distance from the first one: kFileA + 2 gives 2, slot C.
  // Controls outside the eight are ignored.
  const int slot = control - groupctl::kFileA;
  if (slot < 0 || slot >= kGroupSlots) return 0;
  std::string path;
  if (!chooseDataFile(wRetrieveFile, "*.txt", VAL_LOAD_BUTTON, path)) return 0;
  // Set only after a confirmed choice, but before the load, so it names the chosen file even when
  // loading fails.
  fileName = path;
  loadGroupFile(slot, path);
  return 0;
}

void registerGroupCallbacks() {
  RegisterCallback("cGroupCallBack", cGroupCallBack);
  RegisterCallback("cFileCallBack", cFileCallBack);
  RegisterCallback("pMonitorsCallBack", pMonitorsCallBack);
  RegisterCallback("mMChartCallBack", mMChartCallBack);
  RegisterCallback("sColorCallBack", sColorCallBack);
  RegisterCallback("sMChartOffsetCallBack", sMChartOffsetCallBack);
  RegisterCallback("sMChartGainCallBack", sMChartGainCallBack);
}
