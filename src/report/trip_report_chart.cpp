// SPDX-License-Identifier: GPL-3.0-or-later
// The trip report's chart of the whole trip: each channel's values, its limits and the excursions.

#include "report/trip_report_parts.h"

namespace trip_report_parts {

// Paints page 1's chart as vectors, at the place and scale makeLayout has already worked out in
// Layout. Drawing goes from back to front: legend, shaded excursions, grid, dashed limits and
// curves, then the frame and its labels. The geometry's xOf and yOf turn clocks and values into
// positions, so curves, limits and ticks share one scale. limitPen gives the legend's sample and
// the limit lines the same dashes.
QPen limitPen(QColor colour) {
  QPen pen(colour, pt(1.4));
  pen.setDashPattern({4.0, 3.0});  // in widths of the pen
  // Qt's default square cap would lengthen each dash by half a pen width at both ends and leave
  // gaps of 2 widths instead of 3.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void drawChart(QPainter& p, const TripReportInput& in, const Layout& l) {
  const RecordsView& r = in.records;
  const TripEvaluation& e = in.evaluation;
  const TripChartGeometry& g = l.chart;
  const QRectF& f = g.frame;
  const bool humidity = std::find(l.channels.begin(), l.channels.end(), LimitChannel::rh) != l.channels.end();
  const QFont small = reportFont(7);
  const QFont legendFont = reportFont(8);

  // Legend and axis units above the frame.
  double x = f.left();
  const double legendTop = l.chartTop;
  const double legendMid = legendTop + lineHeight(legendFont) / 2;
  p.setPen(Qt::black);
  drawText(p, small, f.left() - pt(4), legendTop, unitText(LimitChannel::t1, r.unit), true);
  if (humidity) drawText(p, small, f.right() + pt(4), legendTop, unitText(LimitChannel::rh, r.unit));
  for (LimitChannel c : l.channels) {
    p.setPen(QPen(lookOf(c).colour, pt(1.5)));
    p.drawLine(QPointF(x + pt(4), legendMid), QPointF(x + pt(18), legendMid));
    p.setPen(Qt::black);
    drawText(p, legendFont, x + pt(22), legendTop, channelName(c));
    // The text starts 22 points into the entry, so stepping on by 30 plus its width leaves 8
    // points before the next one.
    x += pt(30) + textWidth(legendFont, channelName(c));
  }
  p.setPen(limitPen(Qt::darkGray));
  p.drawLine(QPointF(x + pt(4), legendMid), QPointF(x + pt(22), legendMid));
  p.setPen(Qt::black);
  drawText(p, legendFont, x + pt(26), legendTop, tx("ReportLegendLimits", "limits"));
  x += pt(34) + textWidth(legendFont, tx("ReportLegendLimits", "limits"));
  p.fillRect(QRectF(x + pt(4), legendTop + pt(1), pt(14), lineHeight(legendFont) - pt(2)),
             QColor(0, 0, 0, 40));
  drawText(p, legendFont, x + pt(22), legendTop, tx("ReportLegendExcursions", "excursions"));

  // The clip is needed because an excursion lasting to the final record is shaded one interval
  // beyond the time axis. The matching restore also ends the antialiasing set for the curves.
  p.save();
  p.setClipRect(f);
  // Excursions shaded over the frame's height, those beyond the delay darker.
  for (const Excursion& ex : e.excursions) {
    // Both ends index the clocks array, so an excursion reaching outside the records is left
    // unshaded.
    if (ex.first < 0 || ex.last >= r.count) continue;
    const double x0 = g.xOf(r.clocks[ex.first]);
    // Each record stands for its whole interval: records at 11:40, 11:50 and 12:00 are shaded
    // until 12:10. Half a point is the least width, so that a brief excursion in a long trip stays
    // visible.
    const double x1 = std::max(
        g.xOf(r.clocks[ex.last] + static_cast<std::uint32_t>(std::max(r.sampleRate, 0))), x0 + pt(0.5));
    QColor shade = lookOf(ex.channel).colour;
    shade.setAlpha(ex.counts ? 45 : 22);
    p.fillRect(QRectF(QPointF(x0, f.top()), QPointF(x1, f.bottom())), shade);
  }

  // Grid and value ticks.
  const QPen grid(QColor(215, 215, 215), pt(0.4));
  // The steps the ranges were rounded to: a tick of another step could lie beyond the frame's
  // top, over the axis unit.
  const double tStep = g.temperatureStep;
  const double hStep = humidity ? g.humidityStep : 1.0;
  // The quotient is whole except for floating-point error; truncating 4.9999 would lose the top
  // tick.
  const int tTicks = static_cast<int>(std::lround((g.temperatureHigh - g.temperatureLow) / tStep));
  const int hTicks = humidity ? static_cast<int>(std::lround((g.humidityHigh - g.humidityLow) / hStep)) : 0;
  p.setPen(grid);
  for (int k = 0; k <= tTicks; ++k) {
    const double v = g.temperatureLow + k * tStep;
    const double y = g.yOf(LimitChannel::t1, v);
    p.drawLine(QPointF(f.left(), y), QPointF(f.right(), y));
  }
  // Time ticks at round local times: the logger clock counts from a midnight.
  static const std::uint32_t steps[] = {60,    120,   300,   600,   900,    1800,   3600,    7200,
                                        10800, 21600, 43200, 86400, 172800, 604800, 1209600, 2592000};
  const std::uint32_t span = g.lastClock - g.firstClock;
  // The first step that divides the span at most 7 whole times is taken: three days are 259200 s,
  // 21600 goes in 12 times and 43200 6 times, so ticks come every 12 hours. The largest step stays
  // when none fits.
  std::uint32_t step = steps[std::size(steps) - 1];
  for (std::uint32_t s : steps)
    if (span / s <= 7) {
      step = s;
      break;
    }
  std::vector<std::uint32_t> ticks;
  // The first tick is the first multiple of the step not before the first record: with 2-hour
  // steps, a start at 08:10 gives 10:00.
  for (std::uint64_t t = (g.firstClock + step - 1) / step * static_cast<std::uint64_t>(step);
       t <= g.lastClock; t += step)
    ticks.push_back(static_cast<std::uint32_t>(t));
  for (std::uint32_t t : ticks) p.drawLine(QPointF(g.xOf(t), f.top()), QPointF(g.xOf(t), f.bottom()));

  // The limit lines, dashed in the channel's colour.
  for (LimitChannel c : l.channels) {
    const ChannelLimits& lim = e.profile.channels[static_cast<int>(c)];
    p.setPen(limitPen(lookOf(c).colour));
    for (const auto& limit : {lim.high, lim.low})
      if (limit) {
        const double y = g.yOf(c, *limit);
        p.drawLine(QPointF(f.left(), y), QPointF(f.right(), y));
      }
  }

  // Each channel's curve, broken where a record holds no value.
  p.setRenderHint(QPainter::Antialiasing, true);
  for (LimitChannel c : l.channels) {
    const double* v = channelOf(r, c);
    QPen pen(lookOf(c).colour, pt(0.8));
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPolygonF run;
    // A value alone between two gaps becomes a point, since a polyline needs two to show anything.
    auto flush = [&] {
      if (run.size() == 1) p.drawPoint(run[0]);
      if (run.size() > 1) p.drawPolyline(run);
      run.clear();
    };
    for (int i = 0; i < r.count; ++i) {
      if (!validValue(v[i])) {
        flush();
        continue;
      }
      run << QPointF(g.xOf(r.clocks[i]), g.yOf(c, v[i]));
    }
    // The last run has no invalid value after it to end it.
    flush();
  }
  p.restore();

  // Frame and axis labels.
  p.setPen(QPen(Qt::black, pt(0.8)));
  p.drawRect(f);
  // As many decimals as the step needs: 2.5 shows one.
  auto decimalsOf = [](double step) {
    // A step of 5 gives no decimals, 0.5 one and 0.25 two.
    return step == std::floor(step) ? 0 : step * 10 == std::floor(step * 10) ? 1 : 2;
  };
  const int tDecimals = decimalsOf(tStep);
  const double half = lineHeight(small) / 2;
  for (int k = 0; k <= tTicks; ++k) {
    const double v = g.temperatureLow + k * tStep;
    drawText(p, small, f.left() - pt(3), g.yOf(LimitChannel::t1, v) - half, decimal(v, tDecimals), true);
  }
  for (int k = 0; k <= hTicks; ++k) {
    const double v = g.humidityLow + k * hStep;
    drawText(p, small, f.right() + pt(3), g.yOf(LimitChannel::rh, v) - half, decimal(v, decimalsOf(hStep)));
  }
  for (std::uint32_t t : ticks) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    cRtc2BRtc(t, &y, &mo, &d, &h, &mi, &s);
    const double tx0 = g.xOf(t);
    // Date and time go on two lines, for which fillChart keeps room below the frame.
    const QString date = QString::asprintf("%02d-%02d", mo, d);
    const QString time = QString::asprintf("%02d:%02d", h, mi);
    p.drawLine(QPointF(tx0, f.bottom()), QPointF(tx0, f.bottom() + pt(3)));
    drawText(p, small, tx0 - textWidth(small, date) / 2, f.bottom() + pt(4), date);
    drawText(p, small, tx0 - textWidth(small, time) / 2, f.bottom() + pt(4) + lineHeight(small), time);
  }
}

}  // namespace trip_report_parts
