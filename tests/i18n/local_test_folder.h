// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program folder of its own for each test: "local.ini" and language files are written
// into it, and the program's folder points at it for as long as the test runs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "i18n/local_settings.h"
#include "i18n/local_strings.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"

class LocalFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-i18n-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    SetProjectDirOverride(folder);
    dialogs = std::make_shared<ScriptedDialogs>();
    SetDialogProvider(dialogs);
    resetLocalSettings();
    resetLocalStrings();
    localInit();
  }

  void TearDown() override {
    SetProjectDirOverride("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Writes `lines` (joined by CR LF, as the files are shipped) into the folder.
  void writeFile(const std::string& name, std::initializer_list<std::string> lines) const {
    std::ofstream out(MakePathname(folder, name), std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  std::string iniPath() const { return MakePathname(folder, "local.ini"); }

  std::string folder;
  std::shared_ptr<ScriptedDialogs> dialogs;
};
