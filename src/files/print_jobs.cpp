// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/print_jobs.h"

#include <cstring>

#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "model/progress_bar.h"
#include "model/records.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs.h"

namespace {

// Prepares what a print command needs around the printing itself. printJob takes the identifier
// from the shared reply fields and today's date at the moment of the call, and pdfFileName joins
// them after cleaning the identifier. Once the job is done, tellPdfSaved takes an empty path to
// mean that no file was made.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters of any script, digits and - _ . + stay; every other sign (a folder separator, a
// wildcard, a blank) becomes "_", and so does a leading dot, which would hide the file.
std::string safeForFileName(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  std::string safe;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would compare as negative; the cast lets them pass,
    // so multi-byte UTF-8 characters stay whole.
    const auto u = static_cast<unsigned char>(c);
    // The dot is tested against the output so far: ".a.b" becomes "_a.b".
    const bool kept = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '+' ||
                      (c == '.' && !safe.empty());
    safe += kept ? c : '_';
  }
  return safe;
}

}  // namespace

std::string pdfFileName(std::string_view identifier, int year, int month, int day, std::string_view what) {
  const std::string id = safeForFileName(identifier);
  const std::string date = format("%04d-%02d-%02d", year, month, day);
  return (id.empty() ? "" : id + "-") + date + "-" + std::string(what) + ".pdf";
}

PrintJob printJob(const std::string& title, std::string_view what) {
  const ReplyFields& r = replyFields;
  const LocalTime today = Clock().now();
  PrintJob job;
  job.title = title;
  // strnlen stops at the end of the array, so an identifier that fills it without a terminator is
  // not read past.
  job.pdfName = pdfFileName(std::string_view(r.eId, strnlen(r.eId, sizeof r.eId)), today.year, today.month,
                            today.day, what);
  job.pdfFilter = moreText("PdfFiles", "PDF files (*.pdf)");
  // Any answer but 1 keeps the existing file.
  job.mayReplace = [](const std::string& path) {
    return ConfirmPopup(warn9, format("%s %s %s", warn21, path.c_str(), warn22)) == 1;
  };
  return job;
}

bool tellPdfSaved(const std::string& title, const std::string& pdfFile) {
  if (pdfFile.empty()) return false;
  MessagePopup(title, fillIn(moreText("SavedAsPdf", "Saved as PDF: {file}"), {{"file", pdfFile}}));
  return true;
}
