#pragma once
// Printing: a text report of fixed-pitch lines, a graph as vector drawing, and a window as
// one picture. Where a job goes is asked of one replaceable printer provider: the print
// dialog in the program (its file output is always offered), a PDF file in tests.

#include <deque>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

class PrinterProvider {
 public:
  virtual ~PrinterProvider() = default;
  // Prepares `printer` for the job `title`: true to print, false when nothing was chosen.
  virtual bool setUp(QPrinter& printer, const std::string& title) = 0;
};

// Replaces the provider; an empty pointer brings back the print dialog.
void SetPrinterProvider(std::shared_ptr<PrinterProvider> provider);
std::shared_ptr<PrinterProvider> MakeDialogPrinterProvider();

// Prints every job to the next PDF file of its queue; an empty queue or an empty path answers
// "nothing chosen". Records the title of every job it was asked about.
class PdfPrinter : public PrinterProvider {
 public:
  bool setUp(QPrinter& printer, const std::string& title) override;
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
  int open(const std::string& title, int pointSize, int tabInterval, std::string& error);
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

// Prints a graph control in vector form (its texts stay text), scaled to the page.
int PrintCtrl(int panel, int control, const std::string& title);
// Prints a whole window as one picture at the printer's resolution.
int PrintPanel(int panel, const std::string& title);
