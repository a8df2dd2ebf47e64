// SPDX-License-Identifier: GPL-3.0-or-later
// Every program a user runs answers --version and --help from a shell, as programs do: on
// standard output, with exit status 0, and without opening a window or a port.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/sanitizer_environment.h"

#ifdef VELMO_PROGRAMS_DIR

namespace {

TEST(ProgramVersion, EveryProgramAnswersVersionAndHelp) {
  std::string folder = (std::filesystem::temp_directory_path() / "velmo-version-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  for (const char* name : {"velmo", "velmo-download", "velmo-report", "velmo-archive"}) {
    SCOPED_TRACE(name);
    const std::string program = std::string(VELMO_PROGRAMS_DIR) + "/" + name;
    // No display of any kind: the monitor answers before it would need one.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/nonexistent"};
    addSanitizerOptions(env);
    const ProgramRun version = runProgram({program, "--version"}, folder, &env);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind(std::string(name) + " 5.0\n", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("GPL-3.0-or-later"), std::string::npos) << version.out;
    EXPECT_EQ(version.err, "");
    const ProgramRun help = runProgram({program, "--help"}, folder, &env);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find(std::string("Usage: ") + name), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

#endif
