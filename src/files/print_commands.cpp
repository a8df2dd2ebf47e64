// The three print commands: the table window's record report, the chart of the main
// window and the statistics window.

#include "files/print_report.h"
#include "i18n/local_strings.h"
#include "i18n/more_texts.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printing.h"
#include "platform/ui/ui.h"

namespace {

void reportFailure(int result) {
  if (result == PRINT_FAILED) MessagePopup(warn7, warn20);
}

}  // namespace

int cTablePrintCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) reportAll();
  return 0;
}

int cPrintGraphCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT)
    reportFailure(PrintCtrl(idMonitor, mainctl::kChart, moreText("ChartPrintTitle", "Chart")));
  return 0;
}

int cPrintCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) reportFailure(PrintPanel(idStatistic, wStatistic));
  return 0;
}

void registerPrintCallbacks() {
  RegisterCallback("cTablePrintCallBack", cTablePrintCallBack);
  RegisterCallback("cPrintGraphCallBack", cPrintGraphCallBack);
  RegisterCallback("cPrintCallBack", cPrintCallBack);
}
