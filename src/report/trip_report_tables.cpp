// SPDX-License-Identifier: GPL-3.0-or-later
// The trip report's tables: the profile, the summary, the excursions and the gaps, filled and painted.

#include "report/trip_report_parts.h"

namespace trip_report_parts {

// Turns the records and their evaluation into rows of finished text and paints such rows.
// fillTables builds all four tables, the reasons under the verdict and the note on units, then has
// each table fit its columns to the width. It needs the layout's width and channels beforehand,
// and makeLayout needs its row counts and heights afterwards. The painting functions measure
// nothing themselves: they use the column edges, fonts and row height the tables already hold.
void fillTables(const TripReportInput& in, Layout& l) {
  const RecordsView& r = in.records;
  const TripEvaluation& e = in.evaluation;
  // One record off the whole minute, such as 08:14:30, makes every time in the tables show
  // seconds; the loop stops at the first one found.
  for (int i = 0; i < r.count && !l.seconds; ++i) l.seconds = r.clocks[i] % 60 != 0;

  l.profile.head = {tx("ReportColChannel", "Channel"), tx("ReportColHigh", "High limit"),
                    tx("ReportColLow", "Low limit"), tx("ReportColDelay", "Delay"),
                    tx("ReportColAllowance", "Allowance")};
  l.summary.head = {tx("ReportColChannel", "Channel"),  tx("ReportColMin", "Min"),
                    tx("ReportColMinAt", "Min at"),     tx("ReportColMax", "Max"),
                    tx("ReportColMaxAt", "Max at"),     tx("ReportColMean", "Mean"),
                    tx("ReportColMkt", "MKT"),          tx("ReportColAbove", "Time above"),
                    tx("ReportColBelow", "Time below"), tx("ReportColExcursions", "Excursions")};
  for (LimitChannel c : l.channels) {
    const int k = static_cast<int>(c);
    const ChannelLimits& lim = e.profile.channels[k];
    // The delay gets a dash when the channel has no limit for it to apply to. An allowance of 0
    // minutes is still printed as a duration; only an unset one reads "none".
    l.profile.rows.push_back({channelName(c), limitText(lim.high, c, r.unit), limitText(lim.low, c, r.unit),
                              lim.any() ? u8(tripDurationText(lim.delayMinutes * 60LL)) : QStringLiteral("–"),
                              lim.allowanceMinutes ? u8(tripDurationText(*lim.allowanceMinutes * 60LL))
                                                   : tx("ReportNoAllowance", "none")});
    l.profile.marks.push_back(lookOf(c).colour);

    const ChannelSummary& s = e.channels[k];
    // A channel can be present without one valid value, and its minimum, maximum and mean then
    // mean nothing, so they become dashes.
    const bool has = s.values > 0;
    auto at = [&](int index) {
      return has && index >= 0 && index < r.count ? clockText(r.clocks[index], l.seconds)
                                                  : QStringLiteral("–");
    };
    l.summary.rows.push_back({channelName(c) + QLatin1Char(' ') + unitText(c, r.unit),
                              valueOrDash(has, s.min), at(s.minIndex), valueOrDash(has, s.max),
                              at(s.maxIndex), valueOrDash(has, s.mean), valueOrDash(s.hasMkt, s.mkt),
                              u8(tripDurationText(s.secondsAbove)), u8(tripDurationText(s.secondsBelow)),
                              QString::number(s.excursions)});
    l.summary.marks.push_back(lookOf(c).colour);
    // Each channel's own verdict, then why it failed.
    l.reasons << channelName(c) + QStringLiteral(": ") + u8(verdictText(s.verdict));
    for (const std::string& reason : s.reasons)
      l.reasons << channelName(c) + QStringLiteral(": ") + u8(reason);
  }
  // Goes before the channels' verdicts, so that it is the first line read under the large verdict.
  if (!in.notVerified.empty()) l.reasons.prepend(u8(in.notVerified));
  const QString recordsUnit = unitText(LimitChannel::t1, r.unit);
  const QString profileUnit = unitText(LimitChannel::t1, in.profileUnit);
  // The units' texts are compared rather than their letters, so the note speaks of a conversion
  // only when the reader would see two different units.
  l.unitNote =
      recordsUnit == profileUnit
          ? fill(tx("ReportLimitsUnit", "temperatures in {unit}, the unit of the records"),
                 {{"unit", recordsUnit}})
          : fill(
                tx("ReportLimitsConverted",
                   "temperatures in {unit}, the unit of the records, converted from the profile's {profile}"),
                {{"unit", recordsUnit}, {"profile", profileUnit}});

  Table& ex = l.tables[0];
  // The records beyond the limit beside the duration they make (each counts its interval), so
  // that a stretch from 11:40 to 12:00 of three records reads as the 30 minutes it is.
  ex.head = {tx("ReportColChannel", "Channel"),    tx("ReportColLimit", "Limit"),
             tx("ReportColStart", "Start"),        tx("ReportColEnd", "End"),
             tx("ReportColRecords", "Records"),    tx("ReportColDuration", "Duration"),
             tx("ReportColPeak", "Peak"),          tx("ReportColPeakAt", "Peak at"),
             tx("ReportColCounts", "Beyond delay")};
  // A position without a record (a skipped record number) is given the time it would have had.
  auto clockAt = [&](int index) {
    // clockAtPosition rather than the clocks array that the summary reads, because excursions and
    // gaps may begin or end on a skipped record.
    return index >= 0 && index < r.count ? clockText(clockAtPosition(r, index), l.seconds)
                                         : QStringLiteral("–");
  };
  for (const Excursion& x : e.excursions) {
    const ChannelLimits& lim = e.profile.channels[static_cast<int>(x.channel)];
    // An excursion concerns one side only, so the row names just the limit that was crossed.
    // Should the profile lack that limit, its value is left blank.
    const std::optional<double>& limit = x.high ? lim.high : lim.low;
    const QString limitValue =
        limit ? decimal(*limit) + QLatin1Char(' ') + unitText(x.channel, r.unit) : QString();
    ex.rows.push_back({channelName(x.channel),
                       x.high ? fill(tx("ReportAbove", "above {limit}"), {{"limit", limitValue}})
                              : fill(tx("ReportBelow", "below {limit}"), {{"limit", limitValue}}),
                       clockAt(x.first), clockAt(x.last), QString::number(x.records),
                       u8(tripDurationText(x.seconds)), decimal(x.peak), clockAt(x.peakIndex),
                       x.counts ? tx("ReportYes", "yes") : tx("ReportNo", "no")});
    ex.marks.push_back(lookOf(x.channel).colour);
  }
  Table& gaps = l.tables[1];
  gaps.head = {tx("ReportColChannel", "Channel"), tx("ReportColFrom", "From"), tx("ReportColTo", "To"),
               tx("ReportColRecords", "Records"), tx("ReportColError", "Error code")};
  for (const Gap& g : e.gaps) {
    // Both ends belong to the gap: positions 12 to 14 are 3 records.
    gaps.rows.push_back(
        {channelName(g.channel), clockAt(g.first), clockAt(g.last), QString::number(g.last - g.first + 1),
         g.missing ? tx("ReportNoRecord", "no record") : QString::asprintf("E%02d", g.errorCode)});
    gaps.marks.push_back(lookOf(g.channel).colour);
  }
  // Comes last because column widths follow from the widest text in each column; a row added later
  // could overrun its column. This also sets the rowHeight that pages are divided by.
  for (Table* t : {&l.profile, &l.summary, &l.tables[0], &l.tables[1]}) t->arrange(l.width);
}

void drawTableRow(QPainter& p, const Table& t, const QStringList& cells, double y, bool head, QColor mark) {
  // The bar takes the first 3 points, and arrange starts the first column at 6, so they never
  // touch. Heads pass an invalid colour and get no bar.
  if (mark.isValid()) p.fillRect(QRectF(0, y + pt(1), pt(3), t.rowHeight - pt(2)), mark);
  // Cells without a column edge are not drawn.
  for (qsizetype c = 0; c < cells.size() && c < static_cast<qsizetype>(t.x.size()); ++c)
    drawText(p, head ? t.headFont : t.font, t.x[static_cast<std::size_t>(c)], y + pt(1), cells[c]);
}

// Returns the y just below the last row, where the caller can go on.
double drawTable(QPainter& p, const Table& t, double y, double width) {
  p.setPen(Qt::black);
  drawTableRow(p, t, t.head, y, true, QColor());
  y += t.rowHeight;
  p.setPen(QPen(QColor(150, 150, 150), pt(0.5)));
  // The rule lies in the 2 points arrange adds to a row beyond its line of text, clear of the
  // first row.
  p.drawLine(QPointF(0, y - pt(1)), QPointF(width, y - pt(1)));
  // Back to black, or the rows' text would take the rule's grey.
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    // marks is read by row number without a check, so whoever adds a row must add its mark, as
    // fillTables does.
    drawTableRow(p, t, t.rows[i], y, false, t.marks[i]);
    y += t.rowHeight;
  }
  return y;
}

}  // namespace trip_report_parts
