// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the print commands hand the printer (the job's title, the PDF file name offered, the
// question before a file is replaced) and what the user is told of a job that became a file.

#include <string>
#include <string_view>

#include "platform/ui/printing.h"

// The PDF file name offered for printing `what` ("chart", "statistics", "report") on a day:
// the logger's identifier made safe for a file name, the date year first (a logger's files
// sort by day) and `what`: "ROOM1-2026-12-15-chart.pdf"; without an identifier
// "2026-12-15-chart.pdf".
std::string pdfFileName(std::string_view identifier, int year, int month, int day, std::string_view what);

// The job that prints `what` under `title` today, for the records shown.
PrintJob printJob(const std::string& title, std::string_view what);

// Says where a job that went to a PDF file is; true when it went to one.
bool tellPdfSaved(const std::string& title, const std::string& pdfFile);
