// SPDX-License-Identifier: GPL-3.0-or-later
// The trip report as a reviewer reads it: its text page by page through pdftotext, page 1's
// chart as pixels, the paper and the file written whole.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>

#include "report/report_tools.h"
#include "report/trip_report.h"
#include "support/program_folder.h"

namespace {

// Makes reports from a small trip with known excursions, writes them as PDF files and checks what
// can be read back. The fixture evaluates the trip, adds fixed names and a fixed time, and writes
// into its own folder; the helpers of report_tools.h then turn the PDF into lines of text or an
// image. Expected lines come from the same trip and evaluation, and expected pixel positions from
// the geometry that the report code gives for the chart. Suggested file names are checked on their
// own, without a PDF.
class TripReportTest : public ::testing::Test {
 protected:
  TripReportInput input(const SmallTrip& trip, const LimitProfile& profile) {
    TripReportInput in;
    // The view points into the trip's vectors and identifier, so the trip must outlive the input
    // and must not grow while the input is in use.
    in.records = trip.view();
    in.dataName = "ROOM7-20260301.txt";
    in.modelName = "5359";
    in.firmware = "2.4";
    in.madeAt = QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0));
    // Evaluated once, here: a test that wants other values has to change the trip before it calls
    // input(), or the records and the verdict would no longer belong together.
    in.evaluation = evaluateTrip(in.records, profile, in.mktActivation);
    return in;
  }

  std::string write(const TripReportInput& in, const std::string& name = "report.pdf") {
    const std::string path = folder.file(name);
    std::string error;
    // A failed write is recorded without ending the test, and the path is returned all the same.
    EXPECT_TRUE(writeTripReportPdf(in, path, error)) << error;
    return path;
  }

  ProgramFolder folder;
};

// The UTC offset as the footer prints it, for the zone the test runs in. The sign is taken from
// the seconds and the digits from their absolute value: -12600 s gives 210 minutes and so
// "-03:30".
std::string offsetOf(const QDateTime& t) {
  const int minutes = std::abs(t.offsetFromUtc()) / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%c%02d:%02d", t.offsetFromUtc() < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
}

TEST_F(TripReportTest, PageOneSaysWhatTheReviewerFilesAndTheTablesFollow) {
  const SmallTrip trip;
  const TripReportInput in = input(trip, smallTripProfile());
  const TripEvaluation& e = in.evaluation;
  ASSERT_EQ(e.overall, Verdict::fail);
  ASSERT_EQ(e.excursions.size(), 3u);  // T1 above, T1 below, RH above
  ASSERT_EQ(e.gaps.size(), 1u);
  const auto pages = pdfPages(write(in), folder.path);
  const int count = tripReportPageCount(in, tripReportPageLayout());
  ASSERT_EQ(static_cast<int>(pages.size()), count);
  // The tables follow below the chart, on page 1 as far as there is room.
  std::vector<std::string> lines;
  for (const auto& page : pages) lines.insert(lines.end(), page.begin(), page.end());

  auto d = [](long long s) { return tripDurationText(s); };
  const auto& c = trip.clocks;
  // Mean of T1 from the values themselves.
  double sum = 0;
  for (double v : trip.t1) sum += v;
  char mean[16];
  std::snprintf(mean, sizeof mean, "%.1f", sum / static_cast<double>(trip.t1.size()));
  char mkt[16];
  std::snprintf(mkt, sizeof mkt, "%.1f", e.channels[0].mkt);

  std::vector<std::string> expected = {
      "Trip report",
      "Logger: ROOM7 Model: 5359, firmware 2.4",
      "First record: " + isoWithOffset(c.front()) + " Last record: " + isoWithOffset(c.back()),
      "Interval: 00:10:00 Records: 36",
      "Unit: °C MKT activation energy (ΔH/R): 10000 K",
      "Limit profile temperatures in °C, the unit of the records",
      "Channel High limit Low limit Delay Allowance",
      "T1 8.0 °C 2.0 °C " + d(1800) + " " + d(3600),
      "T2 off off – none",
      "RH 70.0 %RH off " + d(0) + " none",
      "FAIL",
  };
  // A verdict line per channel, each failing one followed by its reasons.
  for (int k : {0, 1, 2}) {
    const char* name[] = {"T1", "T2", "RH"};
    expected.push_back(std::string(name[k]) + ": " + verdictText(e.channels[k].verdict));
    for (const std::string& reason : e.channels[k].reasons)
      expected.push_back(std::string(name[k]) + ": " + reason);
  }
  const std::vector<std::string> tail = {
      "Summary",
      "Channel Min Min at Max Max at Mean MKT Time above Time below Excursions",
      "T1 °C 1.5 " + minuteText(c[21]) + " 9.6 " + minuteText(c[8]) + " " + mean + " " + mkt + " " + d(2400) +
          " " + d(1200) + " 1",
      "Excursions",
      "Channel Limit Start End Records Duration Peak Peak at Beyond delay",
      "T1 above 8.0 °C " + minuteText(c[6]) + " " + minuteText(c[9]) + " 4 " + d(2400) + " 9.6 " +
          minuteText(c[8]) + " yes",
      "T1 below 2.0 °C " + minuteText(c[20]) + " " + minuteText(c[21]) + " 2 " + d(1200) + " 1.5 " +
          minuteText(c[21]) + " no",
      "RH above 70.0 %RH " + minuteText(c[30]) + " " + minuteText(c[30]) + " 1 " + d(600) + " 72.5 " +
          minuteText(c[30]) + " yes",
      "Gaps in the records",
      "Channel From To Records Error code",
      "T2 " + minuteText(c[14]) + " " + minuteText(c[15]) + " 2 E03",
      "ROOM7-20260301.txt page " + std::to_string(count) + " of " + std::to_string(count),
      "Report made 2026-03-02 09:30:00" + offsetOf(in.madeAt),
      "SHA-256 v2 of the records: " + recordsDigestHex(recordsDigest(in.records)),
      "Reviewed by ________________________ Date ________________________",
  };
  expected.insert(expected.end(), tail.begin(), tail.end());
  expectLinesInOrder(lines, expected);
  expectLinesInOrder(
      pages[0], {"Trip report", "FAIL", "Summary", "ROOM7-20260301.txt page 1 of " + std::to_string(count)});
}

TEST_F(TripReportTest, ALongExcursionTableContinuesOnTheNextPagesWithItsHeadsAndEveryFooter) {
  // 600 records with T1 above 8.0 in every tenth: 60 excursions, more than page 1 holds.
  SmallTrip trip(600);
  for (std::size_t i = 0; i < trip.t1.size(); ++i) trip.t1[i] = i % 10 == 5 ? 8.5 : 5.0;
  const TripReportInput in = input(trip, smallTripProfile());
  ASSERT_EQ(in.evaluation.excursions.size(), 61u);  // and the RH excursion
  const std::string path = write(in);
  const auto pages = pdfPages(path, folder.path);
  const int count = tripReportPageCount(in, tripReportPageLayout());
  ASSERT_GE(count, 2);
  ASSERT_EQ(static_cast<int>(pages.size()), count);

  int rows = 0;
  for (int p = 0; p < count; ++p) {
    SCOPED_TRACE(p + 1);
    const auto& lines = pages[static_cast<std::size_t>(p)];
    std::vector<std::string> expected;
    // A later page with excursion rows starts with the table's title and heads again.
    const bool excursions = std::any_of(
        lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("T1 above 8.0 °C ", 0) == 0; });
    if (p > 0 && excursions)
      expected = {"Excursions (continued)",
                  "Channel Limit Start End Records Duration Peak Peak at Beyond delay"};
    expected.insert(expected.end(),
                    {"ROOM7-20260301.txt page " + std::to_string(p + 1) + " of " + std::to_string(count),
                     "SHA-256 v2 of the records: " + recordsDigestHex(recordsDigest(in.records)),
                     "Reviewed by ________________________ Date ________________________"});
    expectLinesInOrder(lines, expected);
    for (const std::string& line : lines) rows += line.rfind("T1 above 8.0 °C ", 0) == 0 ? 1 : 0;
    // Page 1 alone has the header and the chart.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Limit profile", 0) == 0; }),
              p == 0 ? 1 : 0);
  }
  EXPECT_EQ(rows, 60);
  expectLinesInOrder(pages.back(), {"Gaps in the records", "T2 " + minuteText(trip.clocks[14]) + " " +
                                                               minuteText(trip.clocks[15]) + " 2 E03"});
}

TEST_F(TripReportTest, TheVerdictSaysNoDataPassOrNoLimitsAndADownloadThatEndedEarlyOrRecordsNotVerified) {
  const std::string differs =
      "Not verified: the file's records differ from the archived download 4 of ROOM9.";
  LimitProfile lenient;  // T1 up to 20: the trip stays inside
  lenient.channels[0].high = 20.0;
  const struct {
    const char* name;
    bool empty;
    bool endedEarly;
    std::string notVerified;
    LimitProfile profile;
    const char* verdictLine;
  } cases[] = {
      {"no limits at all", false, false, "", LimitProfile{}, "no limits set"},
      {"pass", false, false, "", lenient, "PASS"},
      {"pass, ended early", false, true, "", lenient, "PASS download ended early"},
      {"pass, not verified", false, false, differs, lenient, "PASS"},
      {"no records", true, false, "", smallTripProfile(), "NO DATA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallTrip trip(c.empty ? 0 : 36);
    TripReportInput in = input(trip, c.profile);
    in.endedEarly = c.endedEarly;
    in.notVerified = c.notVerified;
    const auto pages = pdfPages(write(in), folder.path);
    ASSERT_FALSE(pages.empty());
    if (c.notVerified.empty())
      expectLinesInOrder(pages[0], {"Trip report", c.verdictLine, "Summary"});
    else
      expectLinesInOrder(pages[0], {"Trip report", c.verdictLine, c.notVerified, "Summary"});
    for (const std::string& line : pages[0]) EXPECT_EQ(line.find("FAIL"), std::string::npos) << line;
  }
}

// Page 1 at 50 dpi: T1's high limit is a dashed red line across the chart frame at its height,
// RH's a dashed green one, and T1's curve passes through its peak.
TEST_F(TripReportTest, TheChartDrawsDashedLimitLinesInTheChannelsColoursAndTheCurves) {
  const SmallTrip trip;
  const TripReportInput in = input(trip, smallTripProfile());
  const QImage page = pdfPageImage(write(in), folder.path, 1, 50);
  ASSERT_FALSE(page.isNull());
  const TripChartGeometry g = tripChartGeometry(in, tripReportPageLayout());
  // The geometry is in points, 72 to the inch, and the image has 50 pixels to the inch, so 72
  // points become 50 pixels. The height check below confirms this scale before positions rely on
  // it.
  const double px = 50.0 / 72.0;
  ASSERT_NEAR(page.height(), tripReportPageLayout().fullRect(QPageLayout::Point).height() * px, 1.0);

  // How strongly a pixel shows a colour: its share of that colour's channel over the others.
  auto red = [](QRgb p) { return qRed(p) - (qGreen(p) + qBlue(p)) / 2; };
  // White, grey and black give 0 and pure red gives 255, so text and grey lines do not count; red
  // blended half with white still gives about 127, well above the 50 asked for below.
  auto green = [](QRgb p) { return qGreen(p) - (qRed(p) + qBlue(p)) / 2; };
  auto blue = [](QRgb p) { return qBlue(p) - (qRed(p) + qGreen(p)) / 2; };
  // Two pixels further in on either side, to keep clear of the frame's own edges.
  const int left = static_cast<int>(std::ceil(g.frame.left() * px)) + 2;
  const int right = static_cast<int>(std::floor(g.frame.right() * px)) - 2;
  ASSERT_GT(right - left, 100);

  // Along a row near `y` (points), the columns whose pixel shows the colour, and how often the
  // row changes between showing it and not.
  struct Row {
    int shown = 0;
    int changes = 0;
  };
  // Rounding may put a thin line one row off, so three rows are tried and the one with the most
  // coloured pixels is kept.
  auto rowAt = [&](double y, int (*strength)(QRgb)) {
    Row best;
    const int centre = static_cast<int>(std::lround(y * px));
    for (int r = centre - 1; r <= centre + 1; ++r) {
      Row row;
      bool previous = false;
      for (int x = left; x <= right; ++x) {
        const bool on = strength(page.pixel(x, r)) > 50;
        row.shown += on ? 1 : 0;
        // The first column has no neighbour to its left and cannot count as a change.
        if (x > left && on != previous) ++row.changes;
        previous = on;
      }
      if (row.shown > best.shown) best = row;
    }
    return best;
  };
  const int width = right - left + 1;
  // The unary plus turns a lambda without captures into the plain function pointer that the field
  // holds.
  const struct {
    const char* name;
    LimitChannel channel;
    double limit;
    int (*strength)(QRgb);
  } lines[] = {{"T1 high", LimitChannel::t1, 8.0, +red},
               {"T1 low", LimitChannel::t1, 2.0, +red},
               {"RH high", LimitChannel::rh, 70.0, +green}};
  // A solid line would fill nearly the whole width and change hardly at all, while a curve
  // crossing the row would colour only a few columns; the bounds shut out both. The second look, 6
  // points lower, is about 4 pixels away and so shares no row with the first.
  for (const auto& l : lines) {
    SCOPED_TRACE(l.name);
    const double y = g.yOf(l.channel, l.limit);
    ASSERT_GT(y, g.frame.top());
    ASSERT_LT(y, g.frame.bottom());
    const Row row = rowAt(y, l.strength);
    EXPECT_GT(row.shown, width * 4 / 10);  // a line across the frame ...
    EXPECT_LT(row.shown, width * 9 / 10);  // ... with gaps ...
    EXPECT_GT(row.changes, 20);            // ... many of them: dashed
    // Halfway between the limits nothing of that colour runs across.
    EXPECT_LT(rowAt(y + 6.0, l.strength).shown, width / 10);
  }

  // T1's peak and T2's level: a pixel of the curve's colour where the record lies.
  const struct {
    const char* name;
    LimitChannel channel;
    int record;
    double value;
    int (*strength)(QRgb);
  } points[] = {{"T1 peak", LimitChannel::t1, 8, 9.6, +red}, {"T2", LimitChannel::t2, 3, 4.0, +blue}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.name);
    // The record's clock and value give the expected pixel; the strongest of the 5 x 5 pixels
    // around it counts, which allows for rounding and the smoothing of the curve.
    const int cx = static_cast<int>(std::lround(g.xOf(trip.clocks[static_cast<std::size_t>(p.record)]) * px));
    const int cy = static_cast<int>(std::lround(g.yOf(p.channel, p.value) * px));
    int strongest = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        strongest = std::max(strongest, p.strength(page.pixel(cx + dx, cy + dy)));
    EXPECT_GT(strongest, 50);
  }
}

TEST_F(TripReportTest, TheFileIsWrittenWholeOrNotAtAll) {
  const SmallTrip trip;
  const TripReportInput in = input(trip, smallTripProfile());
  std::string error;
  const std::string missing = folder.file("no-such-folder/report.pdf");
  // The missing folder must be reported as an error and not be created on the way.
  EXPECT_FALSE(writeTripReportPdf(in, missing, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.file("no-such-folder")));

  // An older report of the same name is replaced, and nothing else is left beside it.
  folder.write("report.pdf", "an older report");
  const std::string path = write(in);
  EXPECT_EQ(readWhole(path).rfind("%PDF-", 0), 0u);
  // Counts the entries whose names begin with "report", so a leftover such as "report.pdf.tmp"
  // would make it two.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    files += entry.path().filename().string().rfind("report", 0) == 0 ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST(SuggestedReportName, IsTheIdentifierAndTheFirstAndLastDatesWithoutCharactersOfPaths) {
  const struct {
    const char* id;
    int records;
    const char* name;
  } cases[] = {
      {"ROOM7", 36, "ROOM7_2026-03-01_2026-03-01.pdf"},
      {"ROOM7", 300, "ROOM7_2026-03-01_2026-03-03.pdf"},
      {"A/B:C*", 36, "A_B_C__2026-03-01_2026-03-01.pdf"},
      {"", 36, "logger_2026-03-01_2026-03-01.pdf"},
      {"ROOM7", 0, "ROOM7.pdf"},
  };
  for (const auto& c : cases) {
    SmallTrip trip(c.records);
    trip.id = c.id;
    EXPECT_EQ(suggestedReportName(trip.view()), c.name) << c.id << " " << c.records;
  }
  // A file whose record numbers start at 2 and skip the last positions' numbers: the dates are
  // those of the records it holds, never 2000-01-01.
  SmallTrip trip(300);
  for (int i : {0, 298, 299}) {
    trip.clocks[static_cast<std::size_t>(i)] = 0;
    trip.t1[static_cast<std::size_t>(i)] = trip.t2[static_cast<std::size_t>(i)] =
        trip.rh[static_cast<std::size_t>(i)] = kEmptyValue;
  }
  EXPECT_EQ(suggestedReportName(trip.view()), "ROOM7_2026-03-01_2026-03-03.pdf");
  trip.clocks[298] = trip.clocks[297] + 600 * 200;  // the last record a day later
  trip.t1[298] = 5.0;
  trip.t2[298] = 4.0;
  trip.rh[298] = 50.0;
  EXPECT_EQ(suggestedReportName(trip.view()), "ROOM7_2026-03-01_2026-03-04.pdf");
}

}  // namespace
