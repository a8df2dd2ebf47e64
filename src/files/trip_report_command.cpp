// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/trip_report_command.h"

#include <string>

#include "core/more_texts.h"
#include "files/archive_events.h"
#include "files/data_files.h"
#include "files/print_jobs.h"
#include "i18n/local_strings.h"
#include "model/device_table.h"
#include "model/file_name.h"
#include "model/records.h"
#include "model/status_line.h"
#include "model/unsaved_records.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printing.h"
#include "platform/ui/ui.h"
#include "protocol/models.h"
#include "report/report_command.h"
#include "report/trip_report.h"
#include "views/limits.h"

// Builds a trip report of the records shown and sends it to a PDF file or a printer.
// cReportCallBack refuses while downloading, without records or with an unusable limit profile;
// reportOfShownRecords then gathers the facts, PrintPages runs the job and the outcome is
// archived. Model and firmware have ranked sources: the archived logger overrides the live reply,
// which overrides the model table.
TripReportInput reportOfShownRecords(const std::string& id) {
  TripReportInput input = tripReportOn(storedRecords(), activeLimitProfile());
  input.records.id = id.c_str();
  const std::string& file = shownRecordsFile();
  // Without a file the name is built from the logger: id 1234 gives "Download of 1234" with the
  // default text.
  input.dataName = file.empty() ? std::string(moreText("ReportDownloadName", "Download of")) + " " + id
                                : FileNamePrintOut(file);
  // The reply fields count only when no file is shown and a device name was received. For an
  // opened file the model comes from the table and the firmware stays empty, unless an archived
  // logger supplies both below.
  const bool downloaded = file.empty() && replyFields.eDeviceName[0] != '\0';
  input.modelName =
      downloaded ? std::string(replyFields.eDeviceName) : std::string(modelRow(currDeviceId).codes[0]);
  input.firmware = downloaded ? format("%.2f", replyFields.eVersion) : std::string();
  // An archived download names the model and firmware its logger reported.
  if (const ArchivedLogger* archived = shownArchivedLogger()) {
    input.modelName = archived->modelCode;
    input.firmware = archived->firmware;
  }
  input.endedEarly = shownRecordsEndedEarly();
  input.notVerified = shownRecordsNotVerified();
  return input;
}

int cReportCallBack(int, int, int event, void*, int, int) {
  // The event is tested first, so refusedWhileDownloading runs on a commit alone and not on other
  // control events.
  if (event != EVENT_COMMIT || refusedWhileDownloading()) return 0;
  const char* title = moreText("ReportTitle", "Trip report");
  if (loggedData.loggedLength <= 0) {
    MessagePopup(title, moreText("ReportNoRecords", "There are no records to report."));
    return 0;
  }
  // No report of limits that cannot be read, nor with a wrong MKT activation.
  if (const std::string problem = reportProfileProblem(activeLimitProfile()); !problem.empty()) {
    MessagePopup(title, problem);
    return 0;
  }
  // Kept in a local that outlives input, whose records.id is set from this string's c_str().
  const std::string id = shownRecordsLogger();
  const TripReportInput input = reportOfShownRecords(id);
  PrintJob job = printJob(title, "report");
  job.pdfName = suggestedReportName(input.records);
  std::string pdfFile;
  const int result = PrintPages(
      job,
      [&input](QPagedPaintDevice& device) {
        paintTripReport(input, device);
        return true;
      },
      pdfFile);
  // Backing out of the dialog is not a failure: it ends without a message and without an archive
  // event.
  if (result == PRINT_NOTHING_CHOSEN) return 0;
  if (result == PRINT_FAILED) {
    MessagePopup(title, moreText("ReportFailed", "The report could not be written."));
    return 0;
  }
  // An empty pdfFile after a successful job means a printer was used, so the event carries the
  // word "printer" in place of a path.
  archiveRecordsEvent(ArchiveEventKind::reportWritten, id,
                      pdfFile.empty() ? std::string("printer") : pdfFile);
  if (!tellPdfSaved(title, pdfFile))
    sendUserMessage(moreText("ReportPrinted", "The trip report went to the printer."));
  return 0;
}

void registerTripReportCallbacks() { RegisterCallback("cReportCallBack", cReportCallBack); }
