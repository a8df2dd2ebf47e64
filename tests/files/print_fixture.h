// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print commands on real panels, printing to PDF files read back with poppler's tools.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/print_report.h"
#include "platform/ui/printing.h"
#include "views/views_fixture.h"

class Printing : public ViewsPanel {
 protected:
  void SetUp() override {
    registerPrintCallbacks();
    ViewsPanel::SetUp();
    printer = std::make_shared<PdfPrinter>();
    SetPrinterProvider(printer);
  }
  void TearDown() override {
    SetPrinterProvider(nullptr);
    ViewsPanel::TearDown();
  }

  // Output of a shell command.
  static std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
  }
  // The text of pages `first` to `last` of a PDF as `pdftotext -layout` lays it out at the
  // pitch of the report's font, one entry per line, trailing blanks removed and empty lines
  // dropped. Every line of a report begins with a blank: the margin before it is cut to that.
  static std::vector<std::string> pdfLines(const std::string& pdf, int first = 1, int last = 1) {
    const std::string text = run("pdftotext -layout -fixed 7.225 -f " + std::to_string(first) + " -l " +
                                 std::to_string(last) + " '" + pdf + "' - 2>/dev/null");
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    std::size_t indent = std::string::npos;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\f' || line.back() == '\r'))
        line.pop_back();
      if (line.empty()) continue;
      indent = std::min(indent, line.find_first_not_of(' '));
      lines.push_back(line);
    }
    if (indent != std::string::npos && indent > 1)
      for (std::string& l : lines) l.erase(0, indent - 1);
    return lines;
  }
  static int pdfPages(const std::string& pdf) {
    const std::string info = run("pdfinfo '" + pdf + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
  }

  // What the user is told of a print that went to a PDF file (the shipped English texts).
  static std::string savedAs(const std::string& pdf) { return "Saved as PDF: " + pdf; }

  // Presses the table window's print button with the answers queued for the range prompt.
  void printReport(const std::vector<std::string>& answers, const std::string& pdf) {
    for (const std::string& a : answers) folder.dialogs->answerPrompt(a);
    printer->answer(pdf);
    FireCtrlEvent(idTable, tablectl::kPrint, EVENT_COMMIT);
  }

  std::shared_ptr<PdfPrinter> printer;
};
