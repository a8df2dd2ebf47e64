// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/printing.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/panel_internals.h"

namespace {

// Where no printer is installed the job becomes a PDF file, chosen like any file the program
// saves: the program's save dialog, and its question before a file is replaced.
class PdfFilePrinter : public PrinterProvider {
 public:
  bool setUp(QPrinter& printer, const PrintJob& job) override {
    FileSelectRequest request;
    request.defaultDirectory = MakePathname(GetDocumentsDir(), "Velmo");
    MakeDir(request.defaultDirectory);
    // A job that names no PDF file is offered its title instead: the title "Report" gives
    // "Report.pdf".
    request.defaultFileSpec = job.pdfName.empty() ? job.title + ".pdf" : job.pdfName;
    request.filterList = job.pdfFilter.empty() ? "PDF (*.pdf)" : job.pdfFilter;
    request.title = job.title;
    request.buttonLabel = VAL_SAVE_BUTTON;
    request.restrictExtension = true;
    std::string path;
    // Leaving the dialog and an empty path both answer false, which the print functions hand on as
    // PRINT_NOTHING_CHOSEN, not as a failure.
    if (FileSelectPopupEx(request, path) == VAL_NO_FILE_SELECTED || path.empty()) return false;
    // The question needs both an existing file and a job that brought one; calling an empty
    // std::function would throw, so it is tested first. Without a question the chosen path stands.
    if (FileExists(path) && job.mayReplace && !job.mayReplace(path)) return false;
    // The format is set outright so that it does not hang on the path's suffix; pdfFileOf() reads
    // it later to tell a PDF file from paper.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    return true;
  }
};

class DialogPrinter : public PrinterProvider {
 public:
  bool setUp(QPrinter& printer, const PrintJob& job) override {
    // The printers are looked up for each job, so the choice between dialog and PDF file is not
    // fixed when the provider is made.
    if (QPrinterInfo::availablePrinters().isEmpty()) return PdfFilePrinter().setUp(printer, job);
    // The dialog's file output offers the document's name, with its own replace question.
    if (!job.pdfName.empty())
      printer.setDocName(QFileInfo(QString::fromStdString(job.pdfName)).completeBaseName());
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromStdString(job.title));
    if (dialog.exec() != QDialog::Accepted) return false;
    // Accepting the dialog is not enough: the job must have a printer or a file to go to, and
    // startError() builds its text from one of these names.
    return !printer.printerName().isEmpty() || !printer.outputFileName().isEmpty();
  }
};

// Handed out by reference so that SetPrinterProvider() can replace the pointer itself. It is made
// at first use and is not left empty, so startJob() and PrintPages() call through it without a
// test.
std::shared_ptr<PrinterProvider>& current() {
  static std::shared_ptr<PrinterProvider> provider = MakeDialogPrinterProvider();
  return provider;
}

// Why a printer that was chosen cannot start, in the user's words.
std::string startError(const QPrinter& printer) {
  // The file name decides first: once it is set the output goes to that file, and naming a printer
  // would mislead.
  if (!printer.outputFileName().isEmpty())
    return "The file " + printer.outputFileName().toStdString() +
           " cannot be written. Choose another folder or file name.";
  return "The printer " + printer.printerName().toStdString() +
         " is not available. Check that it is switched on and connected.";
}

// Asks the provider for a printer and starts painting on it.
int startJob(QPrinter& printer, QPainter& painter, const PrintJob& job, std::string& error) {
  // Set before the provider runs, so that DialogPrinter can still put the PDF file's base name in
  // its place.
  printer.setDocName(QString::fromStdString(job.title));
  if (!current()->setUp(printer, job)) return PRINT_NOTHING_CHOSEN;
  // begin() is what opens the file or the printer, so a path that cannot be written shows up here
  // and not in setUp(). Only this branch writes `error`.
  if (!painter.begin(&printer)) {
    error = startError(printer);
    return PRINT_FAILED;
  }
  return PRINT_DONE;
}

QRect pageArea(const QPrinter& printer) { return printer.pageRect(QPrinter::DevicePixel).toRect(); }

// The PDF file a printer writes; empty for a printer on paper.
std::string pdfFileOf(const QPrinter& printer) {
  // The format counts, not the file name: output to a file in another format answers empty too.
  if (printer.outputFormat() != QPrinter::PdfFormat) return {};
  return printer.outputFileName().toStdString();
}

}  // namespace

std::shared_ptr<PrinterProvider> MakeDialogPrinterProvider() { return std::make_shared<DialogPrinter>(); }
std::shared_ptr<PrinterProvider> MakePdfFilePrinterProvider() { return std::make_shared<PdfFilePrinter>(); }

void SetPrinterProvider(std::shared_ptr<PrinterProvider> provider) {
  // This drops the reference to the old provider. Whoever wants to read a PdfPrinter's titles
  // afterwards must hold a shared pointer of their own.
  current() = provider ? std::move(provider) : MakeDialogPrinterProvider();
}

bool PdfPrinter::setUp(QPrinter& printer, const PrintJob& job) {
  // Recorded before the queue is looked at, so refused jobs are listed too.
  titles.push_back(job.title);
  if (paths.empty()) return false;
  const std::string path = paths.front();
  // An empty path is used up like any other: with "" and "a.pdf" queued, the first job is refused
  // and the second goes to a.pdf.
  paths.pop_front();
  if (path.empty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  return true;
}

std::string expandTabs(const std::string& line, int interval) {
  // An interval of 0 or less counts as 1, which keeps the division below defined and turns each
  // tab into one space.
  const std::size_t step = static_cast<std::size_t>(std::max(interval, 1));
  std::string out;
  out.reserve(line.size() + 8);
  std::size_t column = 0;  // counted in characters, not bytes
  for (char c : line) {
    if (c == '\t') {
      // With a step of 8, a tab at column 1 gives (1 / 8 + 1) * 8 = 8, so 7 spaces; at column 8 it
      // gives 16, so a tab is at least one space wide.
      const std::size_t next = (column / step + 1) * step;
      out.append(next - column, ' ');
      column = next;
      continue;
    }
    out += c;
    // UTF-8 continuation bytes have the top bits 10 and do not move the column: "é" is the bytes
    // C3 A9, and only C3 counts.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
  }
  return out;
}

// ---- the text report ------------------------------------------------------------------

struct TextReport::Job {
  // Declared before the painter and so destroyed after it; a painter must not outlive the device
  // it paints on.
  QPrinter printer{QPrinter::HighResolution};
  QPainter painter;
  int tabInterval = 1;
  int lineHeight = 1;
  int ascent = 0;
  int pageHeight = 0;
  int y = 0;
  bool pageOpen = false;  // something was drawn on the current page
  std::vector<std::string> header;

  bool nextPage(std::string& error) {
    // begin() has already supplied the first page, so newPage() is asked only from the second page
    // on; otherwise a blank sheet would come first.
    if (pageOpen && !printer.newPage()) {
      error = startError(printer);
      return false;
    }
    y = 0;
    pageOpen = true;
    for (const std::string& line : header) draw(line);
    return true;
  }
  void draw(const std::string& line) {
    // drawText() places the baseline, so the ascent is added to the line's top. An empty line
    // draws nothing but still takes its height.
    if (!line.empty()) painter.drawText(0, y + ascent, QString::fromStdString(expandTabs(line, tabInterval)));
    y += lineHeight;
  }
};

TextReport::TextReport() = default;
TextReport::~TextReport() {
  // A report dropped without close() still ends its job here, but nobody learns whether that
  // worked.
  if (job_ && job_->painter.isActive()) job_->painter.end();
}

constexpr const char* kReportFamily = "DejaVu Sans Mono";

int TextReport::open(const PrintJob& job, int pointSize, int tabInterval, std::string& error) {
  // Opening again discards the earlier Job with its header, so setPageHeader() belongs after
  // open().
  job_ = std::make_unique<Job>();
  const int result = startJob(job_->printer, job_->painter, job, error);
  if (result != PRINT_DONE) {
    // Without a Job, pdfFile() answers empty and printLine() says that the report was not started.
    job_.reset();
    return result;
  }
  // The report's font is the same on every machine the program installs on (the installer
  // brings DejaVu), so its pages break at the same records; the desktop's fixed font otherwise.
  QFont font = QFontDatabase::hasFamily(kReportFamily) ? QFont(kReportFamily)
                                                       : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSize(pointSize);
  job_->painter.setFont(font);
  // Measured for the printer, not the screen, so that line heights and page height share the same
  // pixels.
  const QFontMetrics metrics(job_->painter.font(), &job_->printer);
  job_->lineHeight = std::max(metrics.lineSpacing(), 1);
  job_->ascent = metrics.ascent();
  job_->pageHeight = pageArea(job_->printer).height();
  job_->tabInterval = tabInterval;
  return PRINT_DONE;
}

std::string TextReport::pdfFile() const { return job_ ? pdfFileOf(job_->printer) : std::string(); }

void TextReport::setPageHeader(std::vector<std::string> lines) {
  if (job_) job_->header = std::move(lines);
}

int TextReport::printLine(const std::string& line, std::string& error) {
  if (!job_) {
    error = "The report was not started.";
    return PRINT_FAILED;
  }
  Job& j = *job_;
  // The whole line must fit: with a page of 1000 and lines of 30, a line at y = 960 ends at 990
  // and stays, while the next would end at 1020 and opens a new page. The first line of a report
  // comes through here too, to get the header.
  if (!j.pageOpen || j.y + j.lineHeight > j.pageHeight) {
    if (!j.nextPage(error)) return PRINT_FAILED;
  }
  j.draw(line);
  return PRINT_DONE;
}

int TextReport::close(std::string& error) {
  if (!job_) return PRINT_DONE;
  // A report without lines still prints one page with its header.
  if (!job_->pageOpen && !job_->nextPage(error)) return PRINT_FAILED;
  const bool ended = job_->painter.end();
  const bool failed = !ended || job_->printer.printerState() == QPrinter::Error;
  // The text is read from the printer, so it must be built before the Job is released.
  if (failed) error = startError(job_->printer);
  job_.reset();
  return failed ? PRINT_FAILED : PRINT_DONE;
}

// ---- windows and graphs ---------------------------------------------------------------

int PrintCtrl(int panel, int control, const PrintJob& job, std::string& pdfFile, const PageFrame& frame) {
  pdfFile.clear();
  uiimpl::Control* c = uiimpl::findControl(panel, control);
  // An unknown control, a null widget and a control that is no plot all fail here, before the user
  // is asked anything.
  auto* plot = c != nullptr ? qobject_cast<QCustomPlot*>(c->widget.data()) : nullptr;
  if (plot == nullptr) return PRINT_FAILED;
  // At screen resolution the plot's own sizes (pens, fonts, margins) keep their proportions.
  QPrinter printer(QPrinter::ScreenResolution);
  // Set before the provider runs, so the print dialog starts from it; the page area is read only
  // afterwards and follows what was chosen there.
  printer.setPageOrientation(QPageLayout::Landscape);
  QCPPainter painter;
  std::string error;
  const int started = startJob(printer, painter, job, error);
  if (started != PRINT_DONE) return started;
  pdfFile = pdfFileOf(printer);
  // Each setMode() call switches on one flag and leaves the other, so both hold while the plot
  // draws. Without pmNoCaching, labels could come from cached pixmaps instead of being drawn as
  // text.
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  const int w = std::max(plot->width(), 1);
  const int h = std::max(plot->height(), 1);
  const QRect page = pageArea(printer);
  QFont font = plot->font();
  font.setPointSizeF(9);
  QFont bold = font;
  bold.setBold(true);
  bold.setPointSizeF(12);
  const int line = QFontMetrics(font, &printer).lineSpacing();
  const int titleLine = QFontMetrics(bold, &printer).lineSpacing();
  int top = 0;
  for (std::size_t i = 0; i < frame.header.size(); ++i) {
    const bool first = i == 0;
    painter.setFont(first ? bold : font);
    const int height = first ? titleLine : line;
    painter.drawText(QRect(0, top, page.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(frame.header[i]));
    top += height;
  }
  if (!frame.header.empty()) top += line / 2;
  // Two footer lines of 20 pixels take 2 * 20 + 10 = 50. On a page 700 high the rows then start at
  // 700 - 50 + 10 = 660 and end at the page's edge, with the 10 left as a gap below the graph.
  const int footerHeight =
      static_cast<int>(frame.footer.size()) * line + (frame.footer.empty() ? 0 : line / 2);
  int y = page.height() - footerHeight + (frame.footer.empty() ? 0 : line / 2);
  painter.setFont(font);
  for (const auto& [left, right] : frame.footer) {
    const QRect row(0, y, page.width(), line);
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(left));
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(right));
    y += line;
  }
  const int room = std::max(page.height() - top - footerHeight, 1);
  // The smaller ratio keeps the proportions: a 500 x 400 plot on a width of 1000 and a room of 600
  // gets min(2, 1.5) = 1.5 and is drawn 750 x 600.
  const double scale = std::min(page.width() / double(w), room / double(h));
  // Moved before scaling, so that `top` still counts in page pixels.
  painter.translate(0, top);
  painter.scale(scale, scale);
  plot->toPainter(&painter, w, h);
  return painter.end() ? PRINT_DONE : PRINT_FAILED;
}

int PrintPages(const PrintJob& job, const std::function<bool(QPagedPaintDevice&)>& paint,
               std::string& pdfFile) {
  pdfFile.clear();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(job.title));
  // startJob() is not used because a device takes one painter at a time and `paint` begins its
  // own. A printer that cannot start therefore has to be reported by `paint` returning false.
  if (!current()->setUp(printer, job)) return PRINT_NOTHING_CHOSEN;
  pdfFile = pdfFileOf(printer);
  return paint(printer) ? PRINT_DONE : PRINT_FAILED;
}

int PrintPanel(int panel, const PrintJob& job, std::string& pdfFile) {
  pdfFile.clear();
  uiimpl::Panel* p = uiimpl::findPanel(panel);
  QWidget* widget = p != nullptr ? p->widget.data() : nullptr;
  if (widget == nullptr) return PRINT_FAILED;
  QPrinter printer(QPrinter::HighResolution);
  QPainter painter;
  std::string error;
  const int started = startJob(printer, painter, job, error);
  if (started != PRINT_DONE) return started;
  pdfFile = pdfFileOf(printer);
  const QSize size = widget->size().expandedTo(QSize(1, 1));
  const QRect page = pageArea(printer);
  const double scale = std::min(page.width() / double(size.width()), page.height() / double(size.height()));
  // The picture has the printer's pixels, up to four per pixel of the screen.
  const double ratio = std::clamp(scale, 1.0, 4.0);
  // An 800 x 600 window on a 4800 x 6600 page has scale 6 and ratio 4: the picture is 3200 x 2400
  // pixels and is stretched to 4800 x 3600 when drawn.
  QImage picture(size * ratio, QImage::Format_RGB32);
  // Must come before render(): the widget paints in its own coordinates, and the ratio spreads
  // them over the whole picture instead of one corner.
  picture.setDevicePixelRatio(ratio);
  // A new QImage has undefined pixels, so whatever the widget leaves unpainted needs a colour.
  picture.fill(Qt::white);
  widget->render(&picture);
  painter.drawImage(QRectF(0, 0, size.width() * scale, size.height() * scale), picture);
  return painter.end() ? PRINT_DONE : PRINT_FAILED;
}
