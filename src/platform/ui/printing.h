// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing: a text report of fixed-pitch lines, a graph as vector drawing, and a window as
// one picture. Where a job goes is asked of one replaceable printer provider: in the program
// the print dialog (its file output is always offered), or the save dialog for a PDF file
// where no printer is installed; a PDF file in tests.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPrinter;
class QPagedPaintDevice;

// A print job: its name, and for a job that goes to a PDF file the name offered and the
// question asked before an existing file is replaced.
struct PrintJob {
  std::string title;      // the job's name and the title of its dialogs
  std::string pdfName;    // the PDF file name offered, without a folder
  std::string pdfFilter;  // the file type the save dialog shows ("PDF files (*.pdf)")
  // Asked before an existing PDF file is replaced: false keeps the file and prints nothing.
  std::function<bool(const std::string& path)> mayReplace;
};

class PrinterProvider {
 public:
  virtual ~PrinterProvider() = default;
  // Prepares `printer` for `job`: true to print, false when nothing was chosen.
  virtual bool setUp(QPrinter& printer, const PrintJob& job) = 0;
};

// Replaces the provider; an empty pointer brings back the print dialog.
void SetPrinterProvider(std::shared_ptr<PrinterProvider> provider);
// The print dialog where a printer is installed; where none is, the PDF file below.
std::shared_ptr<PrinterProvider> MakeDialogPrinterProvider();
// A PDF file chosen with the program's save dialog (the dialog provider): in the documents'
// Velmo folder under the job's name offered; an existing file is replaced only when the job's
// question says so.
std::shared_ptr<PrinterProvider> MakePdfFilePrinterProvider();

// Prints every job to the next PDF file of its queue; an empty queue or an empty path answers
// "nothing chosen". Records the title of every job it was asked about.
class PdfPrinter : public PrinterProvider {
 public:
  bool setUp(QPrinter& printer, const PrintJob& job) override;
  void answer(const std::string& path) { paths.push_back(path); }

  std::deque<std::string> paths;
  std::vector<std::string> titles;
};

// Results of the print operations.
constexpr int PRINT_DONE = 0;
constexpr int PRINT_NOTHING_CHOSEN = 1;
constexpr int PRINT_FAILED = -1;

// Expands each tab to the next multiple of `interval` columns.
std::string expandTabs(const std::string& line, int interval);

// A report of text lines in a fixed-pitch font, tabs every `tabInterval` columns; each page
// begins with the header lines.
class TextReport {
 public:
  TextReport();
  ~TextReport();
  TextReport(const TextReport&) = delete;
  TextReport& operator=(const TextReport&) = delete;

  // Asks where to print. PRINT_DONE when ready, PRINT_NOTHING_CHOSEN, or PRINT_FAILED with
  // `error` saying why the printer cannot start.
  int open(const PrintJob& job, int pointSize, int tabInterval, std::string& error);
  // The PDF file the report goes to once open; empty when it goes to a printer.
  std::string pdfFile() const;
  // The lines that begin every page from the next one started on (including the first).
  void setPageHeader(std::vector<std::string> lines);
  // PRINT_DONE, or PRINT_FAILED with `error`.
  int printLine(const std::string& line, std::string& error);
  // Ends the job; PRINT_DONE, or PRINT_FAILED with `error`.
  int close(std::string& error);

 private:
  struct Job;
  std::unique_ptr<Job> job_;
};

// Lines of text printed around a graph: the header above it (the first line in bold), the
// footer below it, each footer line with its right-hand part at the right margin.
struct PageFrame {
  std::vector<std::string> header;
  std::vector<std::pair<std::string, std::string>> footer;  // left, right
};

// Prints a graph control in vector form (its texts stay text), scaled to the page between the
// frame's header and footer. `pdfFile` receives the PDF file written, or nothing when the job
// went to a printer.
int PrintCtrl(int panel, int control, const PrintJob& job, std::string& pdfFile, const PageFrame& frame = {});
// Prints pages the caller paints itself (starting a new page with newPage()); `pdfFile` as
// above. A painting that returns false failed.
int PrintPages(const PrintJob& job, const std::function<bool(QPagedPaintDevice&)>& paint,
               std::string& pdfFile);
// Prints a whole window as one picture at the printer's resolution; `pdfFile` as above.
int PrintPanel(int panel, const PrintJob& job, std::string& pdfFile);
