// SPDX-License-Identifier: GPL-3.0-or-later
// Readings exactly on their limits, for every kind of model (°F and thermistor loggers
// included), through each path a verdict is made on: the download against the simulator with
// its trip report, the data file it wrote in velmo-report, and the monitor's limits window on
// that file. Each path judges the records' one-decimal values, so all give one verdict, the
// same excursions and one digest: a reading on a limit is inside, a tenth beyond is not.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/data_file_format.h"
#include "core/decoding.h"
#include "core/local_settings.h"
#include "download/download_fixture.h"
#include "report/report_command.h"
#include "report/report_tools.h"
#include "trip/excursions.h"
#include "trip/limits.h"
#include "views/limits.h"

namespace {

using ExactLimitsTest = DownloadTest;

// The lines of a trip report that carry its judgement: the verdict and its reasons, the
// excursion table's rows and the digest.
std::vector<std::string> judgementLines(const std::string& pdf, const std::string& folder) {
  std::vector<std::string> lines;
  for (const auto& page : pdfPages(pdf, folder))
    for (const std::string& line : page)
      if (line.find("above") != std::string::npos || line.find("below") != std::string::npos ||
          line.find("SHA-256") != std::string::npos || line.find("PASS") != std::string::npos ||
          line.find("FAIL") != std::string::npos)
        lines.push_back(line);
  return lines;
}

struct Stretch {
  int channel, first, last;
  bool high;
  bool operator==(const Stretch&) const = default;
};

std::vector<Stretch> stretchesOf(const TripEvaluation& e) {
  std::vector<Stretch> out;
  for (const Excursion& x : e.excursions)
    out.push_back({static_cast<int>(x.channel), x.first, x.last, x.high});
  return out;
}

// Six records per channel, as the logger sends them: the first on the low limit, the third and
// fourth on the high one, the fifth a tenth (or the thermistor's next step) beyond it.
struct Channel {
  std::int32_t raw[6];
};
constexpr Channel kTenths{{20, 50, 80, 80, 81, 50}};
constexpr Channel kSecond{{-200, -180, -150, -150, -149, -180}};
constexpr Channel kHumidity{{300, 500, 750, 750, 751, 500}};
constexpr Channel kCounts{{900, 800, 700, 700, 650, 800}};  // a higher count is colder

TEST_F(ExactLimitsTest, EveryPathGivesOneVerdictTheSameExcursionsAndOneDigest) {
  const struct {
    const char* code;
    int model;
    const char* unit;
    std::vector<Channel> channels;  // in the order the logger sends them
  } cases[] = {
      {"53071", 1, "C", {kCounts}},
      {"53071", 1, "F", {kCounts}},
      {"5304", 3, "F", {kTenths}},
      {"5305", 4, "F", {kTenths, kHumidity}},
      {"5341", 5, "C", {kTenths}},
      {"5356", 9, "C", {kTenths, kSecond}},
      {"5359", 10, "C", {kTenths, kSecond, kHumidity}},
      {"53265", 18, "C", {kTenths, kHumidity}},
      {"53410", 24, "F", {kTenths, kHumidity}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.unit);
    const std::string id = std::string("EXACT") + std::to_string(c.model) + c.unit;
    // The limits are the decoded readings as the data file writes them.
    std::string values;
    double low[3] = {}, high[3] = {};
    for (int r = 0; r < 6; ++r) {
      std::int32_t raw[3] = {};
      for (std::size_t k = 0; k < c.channels.size(); ++k) {
        raw[k] = c.channels[k].raw[r];
        values += (k ? " " : "") + std::to_string(raw[k]);
      }
      values += "\n";
      std::int32_t lastCount = 0;
      double decoded[3];
      decodeRecord(c.model, raw, c.unit[0], lastCount, decoded);
      for (int ch = 0; ch < 3; ++ch) {
        const std::string field = BuildFileValStr(decoded[ch]);
        const double oneDecimal = GetFileVal(field.c_str() + field.find_first_not_of(' '));
        if (r == 0) low[ch] = oneDecimal;
        if (r == 2) high[ch] = oneDecimal;
      }
    }
    LimitProfile profile;
    profile.unit = c.unit[0];
    for (int ch = 0; ch < kLimitChannels; ++ch) profile.channels[ch] = {high[ch], low[ch], 0, std::nullopt};
    ASSERT_TRUE(saveLimitProfile(id, profile));
    std::ofstream(folder.file("values.txt")) << values;

    startSimulator({"--model", c.code, "--id", id, "--unit", c.unit, "--rate", "60", "--first-time",
                    "2027-01-02 08:00:00", "--values", folder.file("values.txt")});
    folder.remove("exact.txt");
    const DownloadReport downloaded =
        download({"--out", folder.file("exact.txt"), "--report", folder.file("download.pdf")});
    sim.stop();
    ASSERT_EQ(downloaded.written, 6) << downloaded.message;
    const TripEvaluation byDownload = tripReportOn(downloaded.records.view(), profile).evaluation;
    EXPECT_EQ(downloaded.verdict, Verdict::fail);
    EXPECT_EQ(byDownload.overall, Verdict::fail);
    // Only the fifth record is beyond a limit, in every channel the model has.
    std::vector<Stretch> expected;
    for (int ch = 0; ch < kLimitChannels; ++ch)
      if (channelOf(downloaded.records.view(), static_cast<LimitChannel>(ch)) != nullptr)
        expected.push_back({ch, 4, 4, true});
    EXPECT_EQ(stretchesOf(byDownload), expected);

    ReportOptions options;
    options.dataPath = folder.file("exact.txt");
    options.outPath = folder.file("file.pdf");
    const ReportOutcome fromFile = runReport(options);
    EXPECT_EQ(fromFile.verdict, Verdict::fail) << fromFile.message;
    const std::vector<std::string> downloadJudgement =
        judgementLines(folder.file("download.pdf"), folder.path);
    EXPECT_EQ(judgementLines(folder.file("file.pdf"), folder.path), downloadJudgement);

    ASSERT_TRUE(loadInMonitor(folder.file("exact.txt")));
    ASSERT_EQ(shownRecordsLogger(), id);
    const TripEvaluation inWindow = evaluateShownRecords();
    EXPECT_EQ(inWindow.overall, Verdict::fail);
    EXPECT_EQ(stretchesOf(inWindow), expected);

    const std::string digest = recordsDigest(downloaded.records.view());
    // The monitor's report and archive note take the records shown with the file's logger.
    RecordsView shown = storedRecords();
    shown.id = shownRecordsLogger().c_str();
    EXPECT_EQ(recordsDigest(shown), digest);
    bool printed = false;
    for (const std::string& line : downloadJudgement)
      printed = printed || line.find(recordsDigestHex(digest)) != std::string::npos;
    EXPECT_TRUE(printed) << "the download's report prints the digest of its records";
  }
}

}  // namespace
