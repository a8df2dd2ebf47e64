// velmo-download as a program: no display, the exit status, the help text and the messages of
// the language file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "download/download_fixture.h"
#include "download/download_texts.h"
#include "i18n/local_settings.h"
#include "platform/ini/ini.h"
#include "support/program_run.h"
#include "support/sanitizer_environment.h"

namespace {

using ProgramResult = ProgramRun;

class DownloadProgramTest : public DownloadTest {
 protected:
  // Runs the program with no display of any kind in its environment.
  ProgramResult runProgram(std::vector<std::string> args,
                           const std::string& program = VELMO_DOWNLOAD_PROGRAM) {
    args.insert(args.begin(), program);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder.path};
    addSanitizerOptions(env);
    return ::runProgram(std::move(args), folder.path, &env);
  }
};

TEST_F(DownloadProgramTest, DownloadsWithoutAnyDisplay) {
  startSimulator({"--model", "5356", "--id", "ROOM7", "--records", "20"});
  const std::string path = folder.file("room7.txt");
  const ProgramResult r = runProgram({"--port", link, "--out", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ID=ROOM7"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("20 records written to " + path), std::string::npos) << r.err;
  EXPECT_NE(readWhole(path).find("Total_Records= 40"), std::string::npos);
}

// With --report the trip report is written beside the records, painted without a display;
// a failing verdict has its own exit status.
TEST_F(DownloadProgramTest, WritesTheTripReportAndItsVerdictSetsTheExitStatus) {
  const struct {
    const char* limit;
    int status;
    const char* verdict;
  } cases[] = {{"t1=-100..100", 0, "PASS"}, {"t1=100..200", 7, "FAIL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    startSimulator({"--model", "5341", "--id", "ROOM7", "--records", "30"});
    const std::string path = folder.file("room7.txt");
    const std::string pdf = folder.file(std::string(c.verdict) + ".pdf");
    const ProgramResult r = runProgram({"--port", link, "--out", path, "--report", pdf, "--limit", c.limit});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find("30 records written to " + path + "; trip report " + pdf + ": " + c.verdict),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readWhole(pdf).rfind("%PDF-", 0), 0u);
    EXPECT_NE(readWhole(path).find("ID= ROOM7"), std::string::npos);
    sim.stop();
  }
}

TEST_F(DownloadProgramTest, ExitStatusAndOneLineOfEachFailure) {
  const ProgramResult usage = runProgram({"--port", "COM1", "--baud", "fast"});
  EXPECT_EQ(usage.status, 1);
  EXPECT_EQ(usage.err, "velmo-download: --baud takes a line speed such as 9600\n");

  const ProgramResult noPort = runProgram({"--port", folder.file("no-such-device"), "--quiet"});
  EXPECT_EQ(noPort.status, 2);
  EXPECT_EQ(std::count(noPort.err.begin(), noPort.err.end(), '\n'), 1) << noPort.err;

  const ProgramResult help = runProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, downloadHelpText());
}

TEST_F(DownloadProgramTest, MessagesComeFromTheLanguageFileWithEnglishDefaults) {
  const std::string lng = folder.file("Test.lng");
  folder.write("Test.lng", "[Download]\r\nWritten = %2 <- %1\r\n");
  std::strcpy(langFilePath, lng.c_str());
  loadDownloadTexts();
  EXPECT_EQ(downloadText("Written", "%1 records written to %2", {"12", "a.txt"}), "a.txt <- 12");
  EXPECT_EQ(downloadText("NoLogger", "%1: no logger answered", {"COM3"}), "COM3: no logger answered");
  langFilePath[0] = '\0';
  loadDownloadTexts();
  EXPECT_EQ(downloadText("Written", "%1 records written to %2", {"12", "a.txt"}),
            "12 records written to a.txt");
}

// A copy of the program in a folder whose local.ini names the Chinese language file: its
// help is the Chinese one, every part of it from the language file.
TEST_F(DownloadProgramTest, HelpFollowsTheLanguageFileOfLocalIni) {
  SetProjectDirOverride("");
  const std::string shipped = MakePathname(GetProjectDir(), "SimpChinese.lng");
  SetProjectDirOverride(folder.path);
  const std::string program = folder.file("velmo-download");
  std::filesystem::copy_file(VELMO_DOWNLOAD_PROGRAM, program);
  std::filesystem::copy_file(shipped, folder.file("SimpChinese.lng"));
  folder.write("local.ini",
               "[General]\r\nLanguage File = SimpChinese.lng\r\n[TableProcess]\r\ndefaultHigh = 30\r\n");

  const ProgramResult help = runProgram({"--help"}, program);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--port PORT", "--baud N", "--out FILE", "--csv", "--stop-after N", "--quiet",
                             "--identify", "--set-clock", "--report FILE"})
    EXPECT_NE(help.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
  for (int code = 0; code <= 7; ++code)
    EXPECT_NE(help.out.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;

  // Each text of the help, its first line at least, as the Chinese file gives it.
  IniText ini = Ini_New(0);
  ASSERT_EQ(Ini_ReadFromFile(ini, shipped), 0);
  int helpTexts = 0;
  for (int n = 1; n <= Ini_NumberOfItems(ini, "Download"); ++n) {
    std::string key;
    const char* value = nullptr;
    if (Ini_NthItemName(ini, "Download", n, key) != 1 || key.rfind("Help", 0) != 0) continue;
    ASSERT_EQ(Ini_GetPointerToRawString(ini, "Download", key, &value), 1);
    const std::string text = value;
    EXPECT_NE(help.out.find(text.substr(0, text.find("\\n"))), std::string::npos) << key;
    ++helpTexts;
  }
  Ini_Dispose(ini);
  EXPECT_GT(helpTexts, 0);
  EXPECT_EQ(help.out.find("Usage:"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("Exit status:"), std::string::npos) << help.out;
}

}  // namespace
