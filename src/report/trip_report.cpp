// SPDX-License-Identifier: GPL-3.0-or-later
// The trip report: its pages painted from the layout, and written whole as a PDF.

#include "report/trip_report.h"

#include "report/trip_report_parts.h"

namespace trip_report_parts {

// Text with its top at `top`; right-aligned at `x` when `alignRight`.
void drawText(QPainter& p, const QFont& f, double x, double top, const QString& s, bool alignRight) {
  p.setFont(f);
  const QFontMetricsF m(f);
  // QPainter places text at a point by its baseline, so the ascent is added to turn the top into
  // one. With right alignment x is the right edge and the text's own width is taken off it.
  p.drawText(QPointF(alignRight ? x - m.horizontalAdvance(s) : x, top + m.ascent()), s);
}

// Whether the profile sets a limit on a channel the records have.
bool anyLimits(const TripReportInput& in) {
  for (LimitChannel c : presentChannels(in.records))
    if (in.evaluation.profile.channels[static_cast<int>(c)].any()) return true;
  return false;
}

void drawPageOne(QPainter& p, const TripReportInput& in, const Layout& l) {
  p.setPen(Qt::black);
  drawText(p, kTitleFont(), 0, 0, tx("ReportTitle", "Trip report"));
  double y = l.headerTop;
  for (const HeaderLine& line : l.header) {
    drawText(p, kBodyFont(), 0, y, line.left);
    drawText(p, kBodyFont(), l.width / 2, y, line.right);
    y += lineHeight(kBodyFont());
  }
  const QString profileHeading = tx("ReportProfile", "Limit profile");
  drawText(p, kHeadingFont(), 0, l.profileTop, profileHeading);
  // Puts the note beside the heading on the same baseline: both are placed by their tops, so the
  // difference of the ascents moves the smaller text down, by 3 for ascents of 12 and 9.
  drawText(p, kBodyFont(), textWidth(kHeadingFont(), profileHeading) + pt(8),
           l.profileTop + QFontMetricsF(kHeadingFont()).ascent() - QFontMetricsF(kBodyFont()).ascent(),
           l.unitNote);
  drawTable(p, l.profile, l.profileTop + lineHeight(kHeadingFont()), l.width);

  const Verdict verdict = in.evaluation.overall;
  // Records judged against no limit at all did not pass anything: they are said to have none.
  const bool unjudged = verdict == Verdict::pass && !anyLimits(in);
  // Green is kept for a pass against at least one limit; unjudged records share the grey of a
  // missing verdict.
  const QColor colour = unjudged                   ? QColor(90, 90, 90)
                        : verdict == Verdict::pass ? QColor(0, 130, 0)
                        : verdict == Verdict::fail ? QColor(200, 0, 0)
                                                   : QColor(90, 90, 90);
  const QString verdictWord = unjudged ? tx("VerdictNoLimits", "no limits set") : u8(verdictText(verdict));
  p.setPen(colour);
  drawText(p, kVerdictFont(), 0, l.verdictTop, verdictWord);
  QStringList marks;
  if (in.endedEarly) marks << tx("ReportEndedEarly", "download ended early");
  if (in.recordsAnnounced > in.records.count)
    marks << fill(tx("ReportFirstRecords", "first {received} of {announced} records"),
                  {{"received", QString::number(in.records.count)},
                   {"announced", QString::number(in.recordsAnnounced)}});
  if (!marks.empty()) {
    const QFont early = reportFont(12, true);
    p.setPen(QColor(160, 80, 0));
    const double top = l.verdictTop + QFontMetricsF(kVerdictFont()).ascent() - QFontMetricsF(early).ascent();
    drawText(p, early, textWidth(kVerdictFont(), verdictWord) + pt(16), top,
             marks.join(QStringLiteral(", ")));
  }
  p.setPen(Qt::black);
  y = l.reasonsTop;
  for (const QString& reason : l.reasons) {
    drawText(p, kBodyFont(), 0, y, reason);
    y += lineHeight(kBodyFont());
  }
  // Continues from the y at which the reasons ended. Each note is cut with an ellipsis to the page
  // width and so takes one line.
  for (const std::vector<std::string>* lines : {&in.limitsNotes, &in.signOffs})
    for (const std::string& line : *lines) {
      drawText(p, kBodyFont(), 0, y,
               QFontMetricsF(kBodyFont()).elidedText(u8(line), Qt::ElideRight, l.width));
      y += lineHeight(kBodyFont());
    }
  drawText(p, kHeadingFont(), 0, l.summaryTop, tx("ReportSummary", "Summary"));
  drawTable(p, l.summary, l.summaryTop + lineHeight(kHeadingFont()), l.width);
  drawChart(p, in, l);
}

// Walks the whole flow for each page and draws the items placed on it. Page breaks and continued
// titles were settled by the layout, so nothing is moved here.
void drawFlow(QPainter& p, const Layout& l, int page) {
  // Indexed by item.table, so l.tables has to hold the excursions at 0 and the gaps at 1.
  static const char* const titles[2][2] = {{"ReportExcursions", "Excursions"},
                                           {"ReportGaps", "Gaps in the records"}};
  for (const Placed& item : l.flow) {
    if (item.page != page) continue;
    const Table& t = l.tables[item.table];
    p.setPen(Qt::black);
    switch (item.kind) {
      case FlowKind::title: {
        QString title = tx(titles[item.table][0], titles[item.table][1]);
        if (item.continued) title += QLatin1Char(' ') + tx("ReportContinued", "(continued)");
        drawText(p, kHeadingFont(), 0, item.y, title);
        break;
      }
      case FlowKind::head:
        drawTableRow(p, t, t.head, item.y, true, QColor());
        p.setPen(QPen(QColor(150, 150, 150), pt(0.5)));
        p.drawLine(QPointF(0, item.y + t.rowHeight - pt(1)), QPointF(l.width, item.y + t.rowHeight - pt(1)));
        break;
      // marks runs parallel to rows: a row needs its entry at the same index.
      case FlowKind::row:
        drawTableRow(p, t, t.rows[static_cast<std::size_t>(item.row)], item.y, false,
                     t.marks[static_cast<std::size_t>(item.row)]);
        break;
      case FlowKind::none: drawText(p, t.font, pt(6), item.y + pt(1), tx("ReportNone", "none")); break;
    }
  }
}

// The sign is taken apart from the amount, since division and remainder of a negative number would
// put a minus into both fields. An offset of -12600 seconds is 210 minutes and gives "-03:30".
QString offsetText(const QDateTime& t) {
  const int seconds = t.offsetFromUtc();
  const int minutes = std::abs(seconds) / 60;
  return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

void drawFooter(QPainter& p, const TripReportInput& in, const Layout& l, int page, const QString& made,
                const QString& digest) {
  const QFont f = kFooterFont();
  const double h = lineHeight(f);
  double y = l.footerTop;
  p.setPen(QPen(QColor(120, 120, 120), pt(0.5)));
  p.drawLine(QPointF(0, y), QPointF(l.width, y));
  p.setPen(Qt::black);
  y += pt(4);
  const QString pageText = fill(tx("ReportPage", "page {page} of {pages}"),
                                {{"page", QString::number(page + 1)}, {"pages", QString::number(l.pages)}});
  // Measured first, because the page number must stay whole: the file name gets the width left
  // over and is shortened in the middle, which keeps its beginning and its end.
  const double pageWidth = textWidth(f, pageText);
  drawText(p, f, 0, y,
           QFontMetricsF(f).elidedText(u8(in.dataName), Qt::ElideMiddle, l.width - pageWidth - pt(20)));
  drawText(p, f, l.width, y, pageText, true);
  y += h;
  drawText(p, f, 0, y, made);
  y += h;
  drawText(p, f, 0, y, digest);
  y += h;
  for (const QString& line : witnessLines(in)) {
    drawText(p, f, 0, y, line);
    y += h;
  }
  const QString blank = QStringLiteral(" ________________________");
  drawText(p, f, 0, y, tx("ReportReviewedBy", "Reviewed by") + blank);
  drawText(p, f, l.width / 2, y, tx("ReportReviewDate", "Date") + blank);
}

}  // namespace trip_report_parts

using namespace trip_report_parts;

// Clocks 1000 to 3000 on a frame from x 100 with width 400 put clock 1500 at 100 + 500 / 2000 *
// 400 = 200. The conversion to double precedes the subtraction, as an unsigned difference would
// wrap for a clock before firstClock. lastClock must differ from firstClock.
double TripChartGeometry::xOf(std::uint32_t clock) const {
  const double span = static_cast<double>(lastClock) - static_cast<double>(firstClock);
  return frame.left() + (static_cast<double>(clock) - static_cast<double>(firstClock)) / span * frame.width();
}

// y grows downwards, so the height is taken off the bottom: on a scale of 0 to 40 with bottom 300
// and height 200, the value 10 lies at 250. Both temperature channels share one scale, and a value
// beyond it lands outside the frame.
double TripChartGeometry::yOf(LimitChannel channel, double value) const {
  const bool rh = channel == LimitChannel::rh;
  const double low = rh ? humidityLow : temperatureLow;
  const double high = rh ? humidityHigh : temperatureHigh;
  return frame.bottom() - (value - low) / (high - low) * frame.height();
}

QPageLayout tripReportPageLayout() {
  // Letter is the paper of the US measuring system; elsewhere (the UK's imperial units too) A4.
  const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
  return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(36, 36, 36, 36), QPageLayout::Point);
}

// The frame of makeLayout is relative to the printable area. Dividing by P, as the scale in
// paintTripReport does, and adding the area's corner gives points from the corner of the page.
TripChartGeometry tripChartGeometry(const TripReportInput& input, const QPageLayout& layout) {
  TripChartGeometry g = makeLayout(input, layout).chart;
  const QRectF paint = layout.paintRect(QPageLayout::Point);
  g.frame = QRectF(paint.left() + g.frame.left() / P, paint.top() + g.frame.top() / P, g.frame.width() / P,
                   g.frame.height() / P);
  return g;
}

int tripReportPageCount(const TripReportInput& input, const QPageLayout& layout) {
  return makeLayout(input, layout).pages;
}

// Takes the paper from the device, so its page layout and resolution have to be set before the
// call. The time and the digest are made once, being the same in each footer.
void paintTripReport(const TripReportInput& input, QPagedPaintDevice& device) {
  const Layout l = makeLayout(input, device.pageLayout());
  const QString made = tx("ReportMade", "Report made") + QLatin1Char(' ') +
                       input.madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                       offsetText(input.madeAt);
  const QString digest = tx("ReportDigest", "SHA-256 v2 of the records:") + QLatin1Char(' ') +
                         u8(recordsDigestHex(recordsDigest(input.records)));
  QPainter p(&device);
  // At 600 dpi a point is 600 / 72 = 8.33 device dots, which is then divided by P.
  const double scale = device.logicalDpiX() / 72.0 / P;
  for (int page = 0; page < l.pages; ++page) {
    // The device opens with its first page, so newPage() comes only between pages.
    if (page > 0) device.newPage();
    // Without the reset the scales of successive pages would multiply.
    p.resetTransform();
    p.scale(scale, scale);
    if (page == 0) drawPageOne(p, input, l);
    drawFlow(p, l, page);
    drawFooter(p, input, l, page, made, digest);
  }
  p.end();
}

bool writeTripReportPdf(const TripReportInput& input, const std::string& path, std::string& error) {
  // Fonts need the application of Qt Gui (InitReportApplication, or the monitor's own).
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    error = "no application for painting";
    return false;
  }
  // QSaveFile writes to a temporary file and puts it in place at commit(), so a return before that
  // leaves an earlier report of this name untouched.
  QSaveFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString().toStdString();
    return false;
  }
  {
    // The scope ends the writer before commit(), so that it has written everything to the file by
    // then.
    QPdfWriter writer(&file);
    writer.setPageLayout(tripReportPageLayout());
    writer.setResolution(600);
    writer.setTitle(tx("ReportTitle", "Trip report") + QStringLiteral(" ") + u8(input.dataName));
    writer.setCreator(QStringLiteral("velmo"));
    paintTripReport(input, writer);
  }
  // Write errors during painting show up here, as QSaveFile remembers them and refuses to commit.
  if (!file.commit()) {
    error = file.errorString().toStdString();
    return false;
  }
  return true;
}

// Without a filled position the name has no dates: "ROOM7.pdf", or "logger.pdf" when the
// identifier is missing too. A count of 0 starts last at -1, so both searches are skipped.
std::string suggestedReportName(const RecordsView& records) {
  std::string name = records.id != nullptr && records.id[0] != '\0' ? records.id : "logger";
  auto date = [](std::uint32_t clock) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    cRtc2BRtc(clock, &y, &mo, &d, &h, &mi, &s);
    return QString::asprintf("%04d-%02d-%02d", y, mo, d).toStdString();
  };
  // The first and the last record the file holds: a position no record filled has no date.
  int first = 0, last = records.count - 1;
  while (first <= last && noRecordAt(records, first)) ++first;
  while (last >= first && noRecordAt(records, last)) --last;
  if (first <= last) name += "_" + date(records.clocks[first]) + "_" + date(records.clocks[last]);
  // "A/B" becomes "A_B" and cannot name a folder. The unsigned value matters where char is signed:
  // bytes above 0x7F would be negative, fall under 0x20 and be replaced, spoiling UTF-8 text.
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  return name + ".pdf";
}

// Reads sLocal.mktActivation, so the local settings have to be loaded first. dataName and
// modelName are left to the caller.
TripReportInput tripReportOn(const RecordsView& records, const LimitProfile& profile) {
  TripReportInput input;
  input.records = records;
  input.mktActivation = sLocal.mktActivation;
  const UtcInstant now = NowInstant();
  input.madeAt =
      QDateTime::fromSecsSinceEpoch(now.secondsSinceEpoch, Qt::OffsetFromUTC, now.utcOffsetSeconds);
  input.profileUnit = profile.unit;
  input.evaluation = evaluateTrip(records, profile, input.mktActivation);
  return input;
}
