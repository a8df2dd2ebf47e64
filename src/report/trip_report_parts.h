// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trip report's parts, shared by the files that lay it out (trip_report_layout.cpp), fill and
// paint its tables (trip_report_tables.cpp), paint its chart (trip_report_chart.cpp) and its
// pages (trip_report.cpp): units, fonts, texts, tables and the layout of the pages.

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
#include <optional>
#include <vector>

#include "core/data_file_format.h"
#include "core/datetime.h"
#include "core/local_settings.h"
#include "core/more_texts.h"
#include "platform/clock/clock.h"
#include "report/trip_report.h"

namespace trip_report_parts {

// The layout works in tenths of a point: fonts are sized in whole units of it, so that their
// metrics do not depend on the device's resolution, and the painter scales to the device.
constexpr double P = 10.0;
constexpr double pt(double points) { return points * P; }

inline QString tx(const char* key, const char* english) { return QString::fromUtf8(moreText(key, english)); }
inline QString u8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline QString u8(const char* s) { return QString::fromUtf8(s); }

QString fill(QString pattern, std::initializer_list<std::pair<const char*, QString>> values);
QFont reportFont(double points, bool bold = false);
double lineHeight(const QFont& f);
double textWidth(const QFont& f, const QString& s);
QString decimal(double v, int decimals = 1);
bool validValue(double v);
QString clockText(std::uint32_t clock, bool seconds);

// ---- channels ------------------------------------------------------------------------

struct ChannelLook {
  const char* key;
  const char* english;
  QColor colour;
};

const ChannelLook& lookOf(LimitChannel c);
inline constexpr LimitChannel kChannels[kLimitChannels] = {LimitChannel::t1, LimitChannel::t2,
                                                           LimitChannel::rh};
QString channelName(LimitChannel c);
QString unitText(LimitChannel c, char unit);
std::vector<LimitChannel> presentChannels(const RecordsView& records);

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

inline QFont kTitleFont() { return reportFont(16, true); }
inline QFont kBodyFont() { return reportFont(9); }
inline QFont kHeadingFont() { return reportFont(11, true); }
inline QFont kVerdictFont() { return reportFont(28, true); }
inline QFont kFooterFont() { return reportFont(7.5); }
inline constexpr int kFooterLines = 4;

QStringList witnessLines(const TripReportInput& in);
QString limitText(const std::optional<double>& limit, LimitChannel c, char unit);
QString valueOrDash(bool has, double v);
void fillTables(const TripReportInput& in, Layout& l);
void fillHeader(const TripReportInput& in, Layout& l);
double niceStep(double span, int parts);
void axisRange(double low, double high, double& outLow, double& outHigh, double& outStep);
void fillChart(const TripReportInput& in, Layout& l);
Layout makeLayout(const TripReportInput& in, const QPageLayout& page);
void drawText(QPainter& p, const QFont& f, double x, double top, const QString& s, bool alignRight = false);
void drawTableRow(QPainter& p, const Table& t, const QStringList& cells, double y, bool head, QColor mark);
double drawTable(QPainter& p, const Table& t, double y, double width);
QPen limitPen(QColor colour);
void drawChart(QPainter& p, const TripReportInput& in, const Layout& l);
bool anyLimits(const TripReportInput& in);
void drawPageOne(QPainter& p, const TripReportInput& in, const Layout& l);
void drawFlow(QPainter& p, const Layout& l, int page);
QString offsetText(const QDateTime& t);

}  // namespace trip_report_parts
