// SPDX-License-Identifier: GPL-3.0-or-later
// The downloader's command line and the exit status that follows from what the link saw.

#include <gtest/gtest.h>

#include "core/datetime.h"
#include "download/download_options.h"
#include "download/download_run.h"
#include "i18n/local_settings.h"

namespace {

TEST(DownloadOptionsTest, ValidCommandLines) {
  {
    const ParsedDownloadOptions p = parseDownloadOptions({"--port", "com3"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.portNo, 3);
    EXPECT_EQ(p.options.devicePath, "");
    EXPECT_EQ(p.options.baud, 9600);
    EXPECT_FALSE(p.options.csv);
  }
  {
    const ParsedDownloadOptions p = parseDownloadOptions(
        {"--port=/dev/ttyUSB0", "--baud", "115200", "--out", "a.csv", "--csv", "--stop-after=25", "--quiet"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.portNo, 1);
    EXPECT_EQ(p.options.devicePath, "/dev/ttyUSB0");
    EXPECT_EQ(p.options.baud, 115200);
    EXPECT_EQ(p.options.outPath, "a.csv");
    EXPECT_TRUE(p.options.csv);
    EXPECT_EQ(p.options.stopAfter, 25);
    EXPECT_TRUE(p.options.quiet);
  }
  {
    const ParsedDownloadOptions p = parseDownloadOptions({"--port", "COM16", "--identify", "--set-clock"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.identify);
    EXPECT_TRUE(p.options.setClock);
  }
  {
    // An option given twice: the last value counts.
    const ParsedDownloadOptions p =
        parseDownloadOptions({"--port", "COM1", "--port=/dev/ttyUSB1", "--no-archive"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.devicePath, "/dev/ttyUSB1");
    EXPECT_TRUE(p.options.noArchive);
  }
  {
    const ParsedDownloadOptions p =
        parseDownloadOptions({"--port", "COM2", "--report", "trip.pdf", "--limit", "t1=2..8/30",
                              "--allowance=t1=60", "--limit=rh=..80"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.reportPath, "trip.pdf");
    EXPECT_EQ(p.options.limits, (std::vector<std::string>{"t1=2..8/30", "rh=..80"}));
    EXPECT_EQ(p.options.allowances, (std::vector<std::string>{"t1=60"}));
  }
  EXPECT_TRUE(parseDownloadOptions({"--help"}).options.help);
}

TEST(DownloadOptionsTest, WrongCommandLinesAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> cases = {
      {},                                         // no port
      {"--port"},                                 // no value
      {"--port", "COM0"},                         // outside 1..16
      {"--port", "COM17"},                        //
      {"--port", "COM1x"},                        //
      {"--port", "ttyUSB0"},                      // neither COMn nor a path
      {"--port", "COM1", "--baud", "0x2580"},     // only decimal numbers
      {"--port", "COM1", "--baud", "-9600"},      //
      {"--port", "COM1", "--baud", "9600.5"},     //
      {"--port", "COM1", "--stop-after", "0"},    //
      {"--port", "COM1", "--stop-after", "inf"},  //
      {"--port", "COM1", "--out", ""},            //
      {"--port", "COM1", "--csv=yes"},            // a flag takes no value
      {"--port", "COM1", "--identify", "--csv"},  // identifying downloads nothing
      {"--port", "COM1", "--set-clock", "--out", "x.txt"},
      {"--port", "COM1", "--verbose"},        // unknown
      {"--port", "COM1", "COM2"},             // no argument besides the options
      {"--port", "COM99", "--port", "COM1"},  // each value given is checked
      {"--port", "COM1", "--report", ""},
      {"--port", "COM1", "--identify", "--report", "x.pdf"},
      {"--port", "COM1", "--limit", "t1=2..8"},  // limits of a report that is not written
      {"--port", "COM1", "--allowance", "t1=60"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_NE(parseDownloadOptions(args).error, "") << line;
  }
}

// A malformed limit is refused with the command line, its wrong part named.
TEST(DownloadOptionsTest, AMalformedLimitIsAWrongCommandLineNamingTheWrongPart) {
  const struct {
    const char* option;
    const char* value;
    const char* named;
  } cases[] = {
      {"--limit", "t1=2..x", "\"x\""}, {"--limit", "t9=2..8", "t9"}, {"--allowance", "t1=soon", "soon"}};
  for (const auto& c : cases) {
    // The report is needed here: without one, a limit is refused whatever its value.
    const std::string error =
        parseDownloadOptions({"--port", "COM1", "--report", "r.pdf", c.option, c.value}).error;
    EXPECT_NE(error.find(std::string(c.option) + " " + c.value), std::string::npos) << error;
    // The quotes in "\"x\"" matter, since a bare x already occurs in the value the message
    // repeats.
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

TEST(DownloadOptionsTest, HelpNamesEveryOptionAndExitStatus) {
  const std::string help = downloadHelpText();
  for (const char* option : {"--port", "--baud", "--out", "--csv", "--stop-after", "--quiet", "--identify",
                             "--set-clock", "--report", "--limit", "--allowance", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  // The line break and the spaces around the number make it match only at the start of a status
  // line, not a digit elsewhere in the help.
  for (int code = 0; code <= 7; ++code)
    EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
  // The dates the logger can hold, as the clock conversion has them.
  const signed char order = sLocal.dateFormat;
  // The help was composed before this switch, so its dates must already read as format 2 writes
  // them, whatever format was set.
  sLocal.dateFormat = 2;
  EXPECT_NE(help.find(clockText(0)), std::string::npos);
  EXPECT_NE(help.find(clockText(kLastLoggerClock)), std::string::npos);
  // sLocal is shared by the whole process. The checks above are EXPECTs, so a failed one still
  // gets here and the old format is put back.
  sLocal.dateFormat = order;
}

// Without a request for records the result is noLogger. After one, a stop on the limit is ok even
// at 30 of 100; otherwise the count decides: 99 of 100 ended early, while 100 of 100 is ok even
// with the port lost.
TEST(DownloadExitTest, TheExitStatusFollowsWhatTheLinkSaw) {
  struct Case {
    DownloadFacts facts;
    DownloadExit exit;
  };
  // identified, records asked, port lost, stopped on the limit, expected, received
  const Case cases[] = {
      {{false, false, false, false, 0, 0}, DownloadExit::noLogger},
      {{true, false, false, false, 100, 0}, DownloadExit::noLogger},  // never got as far as "D"
      {{true, true, false, false, 100, 100}, DownloadExit::ok},
      {{true, true, false, false, 100, 120}, DownloadExit::ok},  // more than announced
      {{true, true, false, false, 0, 0}, DownloadExit::ok},      // an empty logger
      {{true, true, false, false, 100, 99}, DownloadExit::endedEarly},
      {{true, true, true, false, 100, 40}, DownloadExit::endedEarly},
      {{true, true, true, false, 100, 100}, DownloadExit::ok},  // the port went away after the last record
      {{true, true, false, true, 100, 30}, DownloadExit::ok},   // --stop-after
  };
  for (const Case& c : cases)
    EXPECT_EQ(classifyDownload(c.facts), c.exit)
        << c.facts.identified << c.facts.recordsAsked << c.facts.portLost << c.facts.stoppedOnLimit << " "
        << c.facts.expected << " " << c.facts.received;
}

}  // namespace
