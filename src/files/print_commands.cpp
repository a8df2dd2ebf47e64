// SPDX-License-Identifier: GPL-3.0-or-later
// The three print commands: the table window's record report, the chart of the main
// window and the statistics window.

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/more_texts.h"
#include "core/records_view.h"
#include "files/print_jobs.h"
#include "files/print_report.h"
#include "files/trip_report_command.h"
#include "i18n/local_strings.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printing.h"
#include "platform/ui/ui.h"
#include "views/limits.h"

namespace {

// Prints a graph control, or with control 0 the whole window: a failure is told in a warning
// box, a PDF file by where it went; a printer says nothing more.
void printWindow(const std::string& title, std::string_view what, int panel, int control,
                 const PageFrame& frame = {}) {
  const PrintJob job = printJob(title, what);
  std::string pdfFile;
  const int result =
      control > 0 ? PrintCtrl(panel, control, job, pdfFile, frame) : PrintPanel(panel, job, pdfFile);
  if (result == PRINT_FAILED)
    MessagePopup(warn7, warn20);
  else if (result == PRINT_DONE)
    tellPdfSaved(title, pdfFile);
}

std::string item(const char* key, const char* english, const std::string& value) {
  return std::string(moreText(key, english)) + " " + value;
}

// The printed chart says whose records it shows, as the trip report's header and footer do:
// the logger and its model, the first and last record, the interval and the unit; the
// program's version, when it was printed and the page.
PageFrame chartFrame(const std::string& title) {
  const TripReportInput in = reportOfShownRecords(shownRecordsLogger());
  const RecordsView& r = in.records;
  PageFrame frame;
  frame.header.push_back(title);
  std::string model = in.modelName;
  if (!in.firmware.empty())
    model += ", " + fillIn(moreText("ReportFirmware", "firmware {version}"), {{"version", in.firmware}});
  const std::string id = r.id == nullptr ? std::string() : std::string(r.id);
  frame.header.push_back(item("ReportLogger", "Logger:", id.empty() ? "-" : id) + "    " +
                         item("ReportModel", "Model:", model));
  const bool any = r.count > 0;
  frame.header.push_back(
      item("ReportFirst", "First record:", any ? isoWithOffset(clockAtPosition(r, 0)) : "-") + "    " +
      item("ReportLast", "Last record:", any ? isoWithOffset(clockAtPosition(r, r.count - 1)) : "-"));
  const char unit = r.unit == 'F' || r.unit == 'f' ? 'F' : 'C';
  frame.header.push_back(item("ReportInterval", "Interval:", sampleRateText(r.sampleRate)) + "    " +
                         item("ReportUnit", "Unit:", std::string("\u00b0") + unit) + "    " +
                         item("ReportRecords", "Records:", std::to_string(r.count)));
  const LocalTime now = Clock().now();
  frame.footer.push_back(
      {fillIn(moreText("ChartPrinted", "Printed {date} {time} by Velmo {version}"),
              {{"date", format("%04d-%02d-%02d", now.year, now.month, now.day)},
               {"time", format("%02d:%02d:%02d", now.hour, now.minute, now.second)},
               {"version", VELMO_VERSION}}),
       fillIn(moreText("ReportPage", "page {page} of {pages}"), {{"page", "1"}, {"pages", "1"}})});
  return frame;
}

}  // namespace

int cTablePrintCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) reportAll();
  return 0;
}

int cPrintGraphCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT)
    printWindow(moreText("ChartPrintTitle", "Chart"), "chart", idMonitor, mainctl::kChart,
                chartFrame(moreText("ChartPrintTitle", "Chart")));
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
