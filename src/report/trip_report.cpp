// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/trip_report.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/clock/clock.h"

namespace {

// The layout works in tenths of a point: fonts are sized in whole units of it, so that their
// metrics do not depend on the device's resolution, and the painter scales to the device.
constexpr double P = 10.0;
constexpr double pt(double points) { return points * P; }

QString tx(const char* key, const char* english) { return QString::fromUtf8(moreText(key, english)); }
QString u8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString u8(const char* s) { return QString::fromUtf8(s); }

// `pattern` with each "{name}" replaced.
QString fill(QString pattern, std::initializer_list<std::pair<const char*, QString>> values) {
  for (const auto& [name, value] : values) pattern.replace(QStringLiteral("{%1}").arg(u8(name)), value);
  return pattern;
}

QFont reportFont(double points, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(static_cast<int>(std::lround(pt(points))));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  // Any letter spacing turns ligatures off: "fi" stays two letters for a reader searching the
  // text. A thousandth of a point changes nothing a reader sees.
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
  return f;
}

double lineHeight(const QFont& f) { return QFontMetricsF(f).lineSpacing(); }
double textWidth(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }

// A number with "." whatever the locale; never "-0.0".
QString decimal(double v, int decimals = 1) {
  QString s = QString::number(v, 'f', decimals);
  if (s.startsWith(QLatin1Char('-')) && s.mid(1) == QString::number(0.0, 'f', decimals)) s.remove(0, 1);
  return s;
}

bool validValue(double v) { return std::isfinite(v) && v < kAbsentChannel && v != kEmptyValue; }

QString clockText(std::uint32_t clock, bool seconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  cRtc2BRtc(clock, &y, &mo, &d, &h, &mi, &s);
  return seconds ? QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s)
                 : QString::asprintf("%04d-%02d-%02d %02d:%02d", y, mo, d, h, mi);
}

// ---- channels ------------------------------------------------------------------------

struct ChannelLook {
  const char* key;
  const char* english;
  QColor colour;
};

const ChannelLook& lookOf(LimitChannel c) {
  static const ChannelLook looks[kLimitChannels] = {
      {"ReportChannelT1", "T1", QColor(200, 30, 30)},
      {"ReportChannelT2", "T2", QColor(30, 70, 210)},
      {"ReportChannelRh", "RH", QColor(0, 140, 60)},
  };
  return looks[static_cast<int>(c)];
}

constexpr LimitChannel kChannels[kLimitChannels] = {LimitChannel::t1, LimitChannel::t2, LimitChannel::rh};

QString channelName(LimitChannel c) { return tx(lookOf(c).key, lookOf(c).english); }

QString unitText(LimitChannel c, char unit) {
  if (c == LimitChannel::rh) return QStringLiteral("%RH");
  return unit == 'F' ? QStringLiteral("°F") : QStringLiteral("°C");
}

std::vector<LimitChannel> presentChannels(const RecordsView& records) {
  std::vector<LimitChannel> out;
  for (LimitChannel c : kChannels)
    if (channelOf(records, c) != nullptr) out.push_back(c);
  return out;
}

// ---- tables --------------------------------------------------------------------------

struct Table {
  QStringList head;
  std::vector<QStringList> rows;
  std::vector<QColor> marks;  // a colour per row, drawn as a bar before it; invalid: none
  QFont font = reportFont(8);
  QFont headFont = reportFont(8, true);
  std::vector<double> x;  // the left edge of each column
  double rowHeight = 0.0;

  // Column edges from the widest text of each column; a table wider than `width` gets a
  // smaller font.
  void arrange(double width) {
    for (double points : {8.0, 7.0, 6.0}) {
      font = reportFont(points);
      headFont = reportFont(points, true);
      x.assign(static_cast<std::size_t>(head.size()), 0.0);
      double at = pt(6);
      for (qsizetype c = 0; c < head.size(); ++c) {
        double widest = textWidth(headFont, head[c]);
        for (const QStringList& row : rows)
          if (c < row.size()) widest = std::max(widest, textWidth(font, row[c]));
        x[static_cast<std::size_t>(c)] = at;
        at += widest + pt(points + 4);
      }
      rowHeight = lineHeight(font) + pt(2);
      if (at <= width + pt(points + 4)) return;
    }
  }
};

// ---- the layout ----------------------------------------------------------------------

enum class FlowKind { title, head, row, none };
struct Placed {
  int page = 0;
  double y = 0.0;
  FlowKind kind = FlowKind::row;
  int table = 0;  // 0 excursions, 1 gaps
  int row = 0;
  bool continued = false;
};

struct HeaderLine {
  QString left, right;
};

struct Layout {
  double width = 0.0, height = 0.0;  // the paint area
  double footerTop = 0.0;
  bool seconds = false;  // table times show seconds
  std::vector<LimitChannel> channels;
  std::vector<HeaderLine> header;
  Table profile, summary;
  Table tables[2];  // excursions, gaps
  QStringList reasons;
  QString unitNote;  // the unit the temperature limits are given in
  double headerTop = 0, profileTop = 0, verdictTop = 0, reasonsTop = 0, summaryTop = 0, chartTop = 0;
  double chartHeight = 0;
  TripChartGeometry chart;  // in layout units from the paint area's corner
  std::vector<Placed> flow;
  int pages = 1;
};

const QFont kTitleFont() { return reportFont(16, true); }
const QFont kBodyFont() { return reportFont(9); }
const QFont kHeadingFont() { return reportFont(11, true); }
const QFont kVerdictFont() { return reportFont(28, true); }
const QFont kFooterFont() { return reportFont(7.5); }
constexpr int kFooterLines = 4;

// The archive's witness, a footer line for each of its lines.
QStringList witnessLines(const TripReportInput& in) {
  if (in.archiveWitness.empty()) return {};
  return u8(in.archiveWitness).split(QLatin1Char('\n'));
}

QString limitText(const std::optional<double>& limit, LimitChannel c, char unit) {
  return limit ? decimal(*limit) + QLatin1Char(' ') + unitText(c, unit) : tx("ReportLimitOff", "off");
}

QString valueOrDash(bool has, double v) { return has ? decimal(v) : QStringLiteral("–"); }

void fillTables(const TripReportInput& in, Layout& l) {
  const RecordsView& r = in.records;
  const TripEvaluation& e = in.evaluation;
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
    l.profile.rows.push_back({channelName(c), limitText(lim.high, c, r.unit), limitText(lim.low, c, r.unit),
                              lim.any() ? u8(tripDurationText(lim.delayMinutes * 60LL)) : QStringLiteral("–"),
                              lim.allowanceMinutes ? u8(tripDurationText(*lim.allowanceMinutes * 60LL))
                                                   : tx("ReportNoAllowance", "none")});
    l.profile.marks.push_back(lookOf(c).colour);

    const ChannelSummary& s = e.channels[k];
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
  if (!in.notVerified.empty()) l.reasons.prepend(u8(in.notVerified));
  const QString recordsUnit = unitText(LimitChannel::t1, r.unit);
  const QString profileUnit = unitText(LimitChannel::t1, in.profileUnit);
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
    return index >= 0 && index < r.count ? clockText(clockAtPosition(r, index), l.seconds)
                                         : QStringLiteral("–");
  };
  for (const Excursion& x : e.excursions) {
    const ChannelLimits& lim = e.profile.channels[static_cast<int>(x.channel)];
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
    gaps.rows.push_back(
        {channelName(g.channel), clockAt(g.first), clockAt(g.last), QString::number(g.last - g.first + 1),
         g.missing ? tx("ReportNoRecord", "no record") : QString::asprintf("E%02d", g.errorCode)});
    gaps.marks.push_back(lookOf(g.channel).colour);
  }
  for (Table* t : {&l.profile, &l.summary, &l.tables[0], &l.tables[1]}) t->arrange(l.width);
}

void fillHeader(const TripReportInput& in, Layout& l) {
  const RecordsView& r = in.records;
  auto item = [](const char* key, const char* english, const QString& value) {
    return tx(key, english) + QLatin1Char(' ') + value;
  };
  QString model = u8(in.modelName);
  if (!in.firmware.empty())
    model += QStringLiteral(", ") +
             fill(tx("ReportFirmware", "firmware {version}"), {{"version", u8(in.firmware)}});
  l.header.push_back({item("ReportLogger", "Logger:", u8(r.id)), item("ReportModel", "Model:", model)});
  const bool any = r.count > 0;
  l.header.push_back(
      {item("ReportFirst",
            "First record:", any ? u8(isoWithOffset(clockAtPosition(r, 0))) : QStringLiteral("–")),
       item("ReportLast",
            "Last record:", any ? u8(isoWithOffset(clockAtPosition(r, r.count - 1))) : QStringLiteral("–"))});
  l.header.push_back({item("ReportInterval", "Interval:", u8(sampleRateText(r.sampleRate))),
                      item("ReportRecords", "Records:", QString::number(r.count))});
  const double activation = in.mktActivation;
  l.header.push_back(
      {item("ReportUnit", "Unit:", unitText(LimitChannel::t1, r.unit)),
       item("ReportActivation", "MKT activation energy (ΔH/R):",
            decimal(activation, activation == std::floor(activation) ? 0 : 1) + QStringLiteral(" K"))});
}

// A round step of about a fifth of `span`.
double niceStep(double span, int parts) {
  const double raw = span / parts;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * magnitude) return m * magnitude;
  return 10.0 * magnitude;
}

// The axis range holding `low`..`high` with a margin, rounded to its steps, and the step.
void axisRange(double low, double high, double& outLow, double& outHigh, double& outStep) {
  if (!(low <= high)) {
    low = 0.0;
    high = 1.0;
  }
  double span = std::max(high - low, 1.0);
  low -= span * 0.06;
  high += span * 0.06;
  span = high - low;
  const double step = niceStep(span, 5);
  outLow = std::floor(low / step) * step;
  outHigh = std::ceil(high / step) * step;
  outStep = step;
}

void fillChart(const TripReportInput& in, Layout& l) {
  const RecordsView& r = in.records;
  const TripEvaluation& e = in.evaluation;
  TripChartGeometry& g = l.chart;
  bool humidity = false;
  double tLow = HUGE_VAL, tHigh = -HUGE_VAL, hLow = HUGE_VAL, hHigh = -HUGE_VAL;
  for (LimitChannel c : l.channels) {
    const bool rh = c == LimitChannel::rh;
    humidity |= rh;
    double& low = rh ? hLow : tLow;
    double& high = rh ? hHigh : tHigh;
    const double* v = channelOf(r, c);
    for (int i = 0; i < r.count; ++i)
      if (validValue(v[i])) {
        low = std::min(low, v[i]);
        high = std::max(high, v[i]);
      }
    const ChannelLimits& lim = e.profile.channels[static_cast<int>(c)];
    for (const auto& limit : {lim.high, lim.low})
      if (limit) {
        low = std::min(low, *limit);
        high = std::max(high, *limit);
      }
  }
  axisRange(tLow, tHigh, g.temperatureLow, g.temperatureHigh, g.temperatureStep);
  if (humidity) axisRange(hLow, hHigh, g.humidityLow, g.humidityHigh, g.humidityStep);
  g.firstClock = r.count > 0 ? clockAtPosition(r, 0) : 0;
  g.lastClock = r.count > 0 ? clockAtPosition(r, r.count - 1) : 0;
  if (g.lastClock <= g.firstClock)
    g.lastClock = g.firstClock + static_cast<std::uint32_t>(std::max(r.sampleRate, 60));

  const double legend = lineHeight(reportFont(8)) + pt(8);
  const double timeLabels = 2 * lineHeight(reportFont(7)) + pt(4);
  const double left = pt(36);
  const double right = l.width - (humidity ? pt(32) : pt(8));
  g.frame =
      QRectF(QPointF(left, l.chartTop + legend), QPointF(right, l.chartTop + l.chartHeight - timeLabels));
}

Layout makeLayout(const TripReportInput& in, const QPageLayout& page) {
  Layout l;
  const QRectF paint = page.paintRect(QPageLayout::Point);
  l.width = pt(paint.width());
  l.height = pt(paint.height());
  const int footerLines = kFooterLines + static_cast<int>(witnessLines(in).size());
  l.footerTop = l.height - footerLines * lineHeight(kFooterFont()) - pt(6);
  l.channels = presentChannels(in.records);
  fillHeader(in, l);
  // An item too wide for the left half (a long identifier) takes a line of its own, the item
  // beside it the next one, rather than running over it.
  std::vector<HeaderLine> header;
  for (const HeaderLine& line : l.header) {
    if (textWidth(kBodyFont(), line.left) > l.width / 2 - pt(8)) {
      header.push_back({line.left, QString()});
      header.push_back({QString(), line.right});
    } else {
      header.push_back(line);
    }
  }
  l.header = std::move(header);
  fillTables(in, l);

  double y = lineHeight(kTitleFont()) + pt(4);
  l.headerTop = y;
  y += static_cast<double>(l.header.size()) * lineHeight(kBodyFont()) + pt(6);
  l.profileTop = y;
  y += lineHeight(kHeadingFont()) + l.profile.rowHeight * static_cast<double>(l.profile.rows.size() + 1) +
       pt(8);
  l.verdictTop = y;
  y += lineHeight(kVerdictFont());
  l.reasonsTop = y;
  y += static_cast<double>(l.reasons.size() + in.limitsNotes.size() + in.signOffs.size()) *
           lineHeight(kBodyFont()) +
       pt(8);
  l.summaryTop = y;
  y += lineHeight(kHeadingFont()) + l.summary.rowHeight * static_cast<double>(l.summary.rows.size() + 1) +
       pt(10);
  l.chartTop = y;
  l.chartHeight = std::max(pt(160), std::min(pt(270), l.footerTop - y - pt(8)));
  fillChart(in, l);
  y += l.chartHeight + pt(14);

  // The tables flow on from below the chart, over as many pages as they need; a page that
  // continues a table repeats its title and column heads.
  int pageNo = 0;
  const double bottom = l.footerTop - pt(4);
  const double titleHeight = lineHeight(kHeadingFont()) + pt(2);
  for (int t = 0; t < 2; ++t) {
    const Table& table = l.tables[t];
    auto newPage = [&] {
      ++pageNo;
      y = 0.0;
    };
    auto startTable = [&](bool continued) {
      l.flow.push_back({pageNo, y, FlowKind::title, t, 0, continued});
      y += titleHeight;
      if (!table.rows.empty()) {
        l.flow.push_back({pageNo, y, FlowKind::head, t, 0, continued});
        y += table.rowHeight;
      }
    };
    if (y + titleHeight + 2 * table.rowHeight > bottom) newPage();
    startTable(false);
    if (table.rows.empty()) {
      l.flow.push_back({pageNo, y, FlowKind::none, t, 0, false});
      y += table.rowHeight;
    }
    for (int i = 0; i < static_cast<int>(table.rows.size()); ++i) {
      if (y + table.rowHeight > bottom) {
        newPage();
        startTable(true);
      }
      l.flow.push_back({pageNo, y, FlowKind::row, t, i, false});
      y += table.rowHeight;
    }
    y += pt(12);
  }
  l.pages = pageNo + 1;
  return l;
}

// ---- painting ------------------------------------------------------------------------

// Text with its top at `top`; right-aligned at `x` when `alignRight`.
void drawText(QPainter& p, const QFont& f, double x, double top, const QString& s, bool alignRight = false) {
  p.setFont(f);
  const QFontMetricsF m(f);
  p.drawText(QPointF(alignRight ? x - m.horizontalAdvance(s) : x, top + m.ascent()), s);
}

void drawTableRow(QPainter& p, const Table& t, const QStringList& cells, double y, bool head, QColor mark) {
  if (mark.isValid()) p.fillRect(QRectF(0, y + pt(1), pt(3), t.rowHeight - pt(2)), mark);
  for (qsizetype c = 0; c < cells.size() && c < static_cast<qsizetype>(t.x.size()); ++c)
    drawText(p, head ? t.headFont : t.font, t.x[static_cast<std::size_t>(c)], y + pt(1), cells[c]);
}

double drawTable(QPainter& p, const Table& t, double y, double width) {
  p.setPen(Qt::black);
  drawTableRow(p, t, t.head, y, true, QColor());
  y += t.rowHeight;
  p.setPen(QPen(QColor(150, 150, 150), pt(0.5)));
  p.drawLine(QPointF(0, y - pt(1)), QPointF(width, y - pt(1)));
  p.setPen(Qt::black);
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    drawTableRow(p, t, t.rows[i], y, false, t.marks[i]);
    y += t.rowHeight;
  }
  return y;
}

QPen limitPen(QColor colour) {
  QPen pen(colour, pt(1.4));
  pen.setDashPattern({4.0, 3.0});  // in widths of the pen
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

  p.save();
  p.setClipRect(f);
  // Excursions shaded over the frame's height, those beyond the delay darker.
  for (const Excursion& ex : e.excursions) {
    if (ex.first < 0 || ex.last >= r.count) continue;
    const double x0 = g.xOf(r.clocks[ex.first]);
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
  std::uint32_t step = steps[std::size(steps) - 1];
  for (std::uint32_t s : steps)
    if (span / s <= 7) {
      step = s;
      break;
    }
  std::vector<std::uint32_t> ticks;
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
    flush();
  }
  p.restore();

  // Frame and axis labels.
  p.setPen(QPen(Qt::black, pt(0.8)));
  p.drawRect(f);
  // As many decimals as the step needs: 2.5 shows one.
  auto decimalsOf = [](double step) {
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
    const QString date = QString::asprintf("%02d-%02d", mo, d);
    const QString time = QString::asprintf("%02d:%02d", h, mi);
    p.drawLine(QPointF(tx0, f.bottom()), QPointF(tx0, f.bottom() + pt(3)));
    drawText(p, small, tx0 - textWidth(small, date) / 2, f.bottom() + pt(4), date);
    drawText(p, small, tx0 - textWidth(small, time) / 2, f.bottom() + pt(4) + lineHeight(small), time);
  }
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
  drawText(p, kBodyFont(), textWidth(kHeadingFont(), profileHeading) + pt(8),
           l.profileTop + QFontMetricsF(kHeadingFont()).ascent() - QFontMetricsF(kBodyFont()).ascent(),
           l.unitNote);
  drawTable(p, l.profile, l.profileTop + lineHeight(kHeadingFont()), l.width);

  const Verdict verdict = in.evaluation.overall;
  // Records judged against no limit at all did not pass anything: they are said to have none.
  const bool unjudged = verdict == Verdict::pass && !anyLimits(in);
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

void drawFlow(QPainter& p, const Layout& l, int page) {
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
      case FlowKind::row:
        drawTableRow(p, t, t.rows[static_cast<std::size_t>(item.row)], item.y, false,
                     t.marks[static_cast<std::size_t>(item.row)]);
        break;
      case FlowKind::none: drawText(p, t.font, pt(6), item.y + pt(1), tx("ReportNone", "none")); break;
    }
  }
}

QString offsetText(const QDateTime& t) {
  const int seconds = t.offsetFromUtc();
  const int minutes = std::abs(seconds) / 60;
  return QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

}  // namespace

double TripChartGeometry::xOf(std::uint32_t clock) const {
  const double span = static_cast<double>(lastClock) - static_cast<double>(firstClock);
  return frame.left() + (static_cast<double>(clock) - static_cast<double>(firstClock)) / span * frame.width();
}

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

void paintTripReport(const TripReportInput& input, QPagedPaintDevice& device) {
  const Layout l = makeLayout(input, device.pageLayout());
  const QString made = tx("ReportMade", "Report made") + QLatin1Char(' ') +
                       input.madeAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                       offsetText(input.madeAt);
  const QString digest = tx("ReportDigest", "SHA-256 v2 of the records:") + QLatin1Char(' ') +
                         u8(recordsDigestHex(recordsDigest(input.records)));
  QPainter p(&device);
  const double scale = device.logicalDpiX() / 72.0 / P;
  for (int page = 0; page < l.pages; ++page) {
    if (page > 0) device.newPage();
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
  QSaveFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString().toStdString();
    return false;
  }
  {
    QPdfWriter writer(&file);
    writer.setPageLayout(tripReportPageLayout());
    writer.setResolution(600);
    writer.setTitle(tx("ReportTitle", "Trip report") + QStringLiteral(" ") + u8(input.dataName));
    writer.setCreator(QStringLiteral("velmo"));
    paintTripReport(input, writer);
  }
  if (!file.commit()) {
    error = file.errorString().toStdString();
    return false;
  }
  return true;
}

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
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  return name + ".pdf";
}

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
