// SPDX-License-Identifier: GPL-3.0-or-later
// The three print commands: the table window's record report, the chart of the main
// window and the statistics window.

#include "core/more_texts.h"
#include "files/print_jobs.h"
#include "files/print_report.h"
#include "i18n/local_strings.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printing.h"
#include "platform/ui/ui.h"

namespace {

// Prints a graph control, or with control 0 the whole window: a failure is told in a warning
// box, a PDF file by where it went; a printer says nothing more.
void printWindow(const std::string& title, std::string_view what, int panel, int control) {
  const PrintJob job = printJob(title, what);
  std::string pdfFile;
  const int result = control > 0 ? PrintCtrl(panel, control, job, pdfFile) : PrintPanel(panel, job, pdfFile);
  if (result == PRINT_FAILED)
    MessagePopup(warn7, warn20);
  else if (result == PRINT_DONE)
    tellPdfSaved(title, pdfFile);
}

}  // namespace

int cTablePrintCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) reportAll();
  return 0;
}

int cPrintGraphCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT)
    printWindow(moreText("ChartPrintTitle", "Chart"), "chart", idMonitor, mainctl::kChart);
  return 0;
}

int cPrintCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) printWindow(wStatistic, "statistics", idStatistic, 0);
  return 0;
}

void registerPrintCallbacks() {
  RegisterCallback("cTablePrintCallBack", cTablePrintCallBack);
  RegisterCallback("cPrintGraphCallBack", cPrintGraphCallBack);
  RegisterCallback("cPrintCallBack", cPrintCallBack);
}
