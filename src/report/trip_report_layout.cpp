// SPDX-License-Identifier: GPL-3.0-or-later
// The trip report laid out: its texts and helpers, the header, the chart's frame and where every row of the
// flowing tables goes, page by page.

#include "report/trip_report_parts.h"

namespace trip_report_parts {

// `pattern` with each "{name}" replaced.
QString fill(QString pattern, std::initializer_list<std::pair<const char*, QString>> values) {
  // Every occurrence of a name is replaced, and a name the pattern lacks is passed over, so a
  // translation may reorder or omit placeholders. Pairs are applied in turn, so a later pair also
  // acts on text an earlier one put in.
  for (const auto& [name, value] : values) pattern.replace(QStringLiteral("{%1}").arg(u8(name)), value);
  return pattern;
}

QFont reportFont(double points, bool bold) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  // The pixel size is an integer in layout units, tenths of a point: 7.5 points become 75, where
  // whole points would have to round.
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
QString decimal(double v, int decimals) {
  QString s = QString::number(v, 'f', decimals);
  // Only a text that rounds to zero loses its sign: -0.04 at one decimal becomes "0.0", while
  // -0.06 stays "-0.1".
  if (s.startsWith(QLatin1Char('-')) && s.mid(1) == QString::number(0.0, 'f', decimals)) s.remove(0, 1);
  return s;
}

// fillChart ranges the axes and drawChart draws the curves by this one test, so a value that is
// drawn has also been counted in its axis.
bool validValue(double v) { return std::isfinite(v) && v < kAbsentChannel && v != kEmptyValue; }

QString clockText(std::uint32_t clock, bool seconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  cRtc2BRtc(clock, &y, &mo, &d, &h, &mi, &s);
  return seconds ? QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s)
                 : QString::asprintf("%04d-%02d-%02d %02d:%02d", y, mo, d, h, mi);
}

// ---- channels ------------------------------------------------------------------------

const ChannelLook& lookOf(LimitChannel c) {
  // Indexed by the channel's enum value, so the rows must keep the order of LimitChannel. Being
  // static, the table outlives the references handed out.
  static const ChannelLook looks[kLimitChannels] = {
      {"ReportChannelT1", "T1", QColor(200, 30, 30)},
      {"ReportChannelT2", "T2", QColor(30, 70, 210)},
      {"ReportChannelRh", "RH", QColor(0, 140, 60)},
  };
  return looks[static_cast<int>(c)];
}

QString channelName(LimitChannel c) { return tx(lookOf(c).key, lookOf(c).english); }

QString unitText(LimitChannel c, char unit) {
  if (c == LimitChannel::rh) return QStringLiteral("%RH");
  // Any letter other than 'F' reads as Celsius.
  return unit == 'F' ? QStringLiteral("°F") : QStringLiteral("°C");
}

// A channel counts as present when the records have an array for it, even if no value in it is
// valid. Later code can therefore read channelOf for these channels without a null check.
std::vector<LimitChannel> presentChannels(const RecordsView& records) {
  std::vector<LimitChannel> out;
  for (LimitChannel c : kChannels)
    if (channelOf(records, c) != nullptr) out.push_back(c);
  return out;
}

// The archive's witness, a footer line for each of its lines.
QStringList witnessLines(const TripReportInput& in) {
  // Splitting an empty text would give one empty line, and makeLayout would reserve footer height
  // for it.
  if (in.archiveWitness.empty()) return {};
  return u8(in.archiveWitness).split(QLatin1Char('\n'));
}

QString limitText(const std::optional<double>& limit, LimitChannel c, char unit) {
  return limit ? decimal(*limit) + QLatin1Char(' ') + unitText(c, unit) : tx("ReportLimitOff", "off");
}

QString valueOrDash(bool has, double v) { return has ? decimal(v) : QStringLiteral("–"); }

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
  // Without records, count - 1 would be position -1, so both times become dashes.
  const bool any = r.count > 0;
  l.header.push_back(
      {item("ReportFirst",
            "First record:", any ? u8(isoWithOffset(clockAtPosition(r, 0))) : QStringLiteral("–")),
       item("ReportLast",
            "Last record:", any ? u8(isoWithOffset(clockAtPosition(r, r.count - 1))) : QStringLiteral("–"))});
  l.header.push_back({item("ReportInterval", "Interval:", u8(sampleRateText(r.sampleRate))),
                      item("ReportRecords", "Records:", QString::number(r.count))});
  const double activation = in.mktActivation;
  // A whole activation energy is shown without decimals, another with one: 10000 K, 9876.5 K.
  l.header.push_back(
      {item("ReportUnit", "Unit:", unitText(LimitChannel::t1, r.unit)),
       item("ReportActivation", "MKT activation energy (ΔH/R):",
            decimal(activation, activation == std::floor(activation) ? 0 : 1) + QStringLiteral(" K"))});
}

// A round step of about a fifth of `span`.
double niceStep(double span, int parts) {
  // The span must be above zero for the logarithm. A span of 11.2 in 5 parts gives 2.24, whose
  // power of ten is 1, and the first multiple not below it is 2.5.
  const double raw = span / parts;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * magnitude) return m * magnitude;
  return 10.0 * magnitude;
}

// The axis range holding `low`..`high` with a margin, rounded to its steps, and the step.
void axisRange(double low, double high, double& outLow, double& outHigh, double& outStep) {
  // True when nothing was found to range, as fillChart then passes low = +infinity and high =
  // -infinity; written negated, it catches NaN too.
  if (!(low <= high)) {
    low = 0.0;
    high = 1.0;
  }
  // Equal values still get a margin of 0.06 on each side, which keeps the range from being empty.
  // For 2 to 8 the margins give 1.64 to 8.36, the step is 2 and the axis runs from 0 to 10.
  double span = std::max(high - low, 1.0);
  low -= span * 0.06;
  high += span * 0.06;
  span = high - low;
  const double step = niceStep(span, 5);
  outLow = std::floor(low / step) * step;
  outHigh = std::ceil(high / step) * step;
  outStep = step;
}

// Needs the channels, width, chartTop and chartHeight in place, so makeLayout calls it once the
// rows above the chart are counted.
void fillChart(const TripReportInput& in, Layout& l) {
  const RecordsView& r = in.records;
  const TripEvaluation& e = in.evaluation;
  TripChartGeometry& g = l.chart;
  bool humidity = false;
  double tLow = HUGE_VAL, tHigh = -HUGE_VAL, hLow = HUGE_VAL, hHigh = -HUGE_VAL;
  for (LimitChannel c : l.channels) {
    const bool rh = c == LimitChannel::rh;
    humidity |= rh;
    // T1 and T2 widen the same range because they share the left axis; humidity has its own.
    double& low = rh ? hLow : tLow;
    double& high = rh ? hHigh : tHigh;
    const double* v = channelOf(r, c);
    for (int i = 0; i < r.count; ++i)
      if (validValue(v[i])) {
        low = std::min(low, v[i]);
        high = std::max(high, v[i]);
      }
    const ChannelLimits& lim = e.profile.channels[static_cast<int>(c)];
    // Limits count towards the range like values, so a limit the trip never came near still has
    // its line inside the frame.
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
  // One record, or none, would leave a time axis of no length; it gets one interval, at least a
  // minute.
  if (g.lastClock <= g.firstClock)
    g.lastClock = g.firstClock + static_cast<std::uint32_t>(std::max(r.sampleRate, 60));

  // These heights and fonts must match what drawChart puts around the frame: the 8-point legend
  // above, two 7-point lines of date and time below.
  const double legend = lineHeight(reportFont(8)) + pt(8);
  const double timeLabels = 2 * lineHeight(reportFont(7)) + pt(4);
  const double left = pt(36);
  const double right = l.width - (humidity ? pt(32) : pt(8));
  g.frame =
      QRectF(QPointF(left, l.chartTop + legend), QPointF(right, l.chartTop + l.chartHeight - timeLabels));
}

// Works from the top down, since each block's place depends on the row counts of those before it.
// The width and channels come first because the header and tables are filled from them.
Layout makeLayout(const TripReportInput& in, const QPageLayout& page) {
  Layout l;
  const QRectF paint = page.paintRect(QPageLayout::Point);
  l.width = pt(paint.width());
  l.height = pt(paint.height());
  // The footer grows upwards with the witness lines, which leaves less room for content on each
  // page.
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
  // Must precede the positions below, which use the row counts, row heights and reasons it fills
  // in.
  fillTables(in, l);

  double y = lineHeight(kTitleFont()) + pt(4);
  l.headerTop = y;
  y += static_cast<double>(l.header.size()) * lineHeight(kBodyFont()) + pt(6);
  l.profileTop = y;
  // One row more than the table holds, for its column heads.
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
  // The chart takes the room left above the footer, held between 160 and 270 points.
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
    // A table starts here only if its title, column heads and one row fit, so that no title stands
    // alone at the foot of a page.
    if (y + titleHeight + 2 * table.rowHeight > bottom) newPage();
    startTable(false);
    if (table.rows.empty()) {
      l.flow.push_back({pageNo, y, FlowKind::none, t, 0, false});
      y += table.rowHeight;
    }
    for (int i = 0; i < static_cast<int>(table.rows.size()); ++i) {
      // The row is placed after a page break without testing again, so even very short paper takes
      // one row per page and the loop ends.
      if (y + table.rowHeight > bottom) {
        newPage();
        startTable(true);
      }
      l.flow.push_back({pageNo, y, FlowKind::row, t, i, false});
      y += table.rowHeight;
    }
    y += pt(12);
  }
  // pageNo counts from 0, and page 1 exists even when both tables fit on it.
  l.pages = pageNo + 1;
  return l;
}

}  // namespace trip_report_parts
