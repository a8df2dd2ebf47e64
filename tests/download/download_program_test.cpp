// velmo-download as a program: no display, the exit status, the help text and the messages of
// the language file.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>

#include "download/download_fixture.h"
#include "download/download_texts.h"
#include "i18n/local_settings.h"

namespace {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DownloadProgramTest : public DownloadTest {
 protected:
  // Runs the program with no display of any kind in its environment.
  ProgramResult runProgram(std::vector<std::string> args) {
    args.insert(args.begin(), VELMO_DOWNLOAD_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder.path};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string outPath = folder.file("stdout.txt");
    const std::string errPath = folder.file("stderr.txt");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    ProgramResult r;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&files);
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    return r;
  }
};

TEST_F(DownloadProgramTest, DownloadsWithoutAnyDisplay) {
  startSimulator({"--model", "5356", "--id", "ROOM7", "--records", "20"});
  const std::string path = folder.file("room7.txt");
  const ProgramResult r = runProgram({"--port", link, "--out", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ID=ROOM7"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("20 records written to " + path), std::string::npos) << r.err;
  EXPECT_NE(readAll(path).find("Total_Records= 40"), std::string::npos);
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

}  // namespace
