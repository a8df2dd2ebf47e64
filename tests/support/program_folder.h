// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program folder of its own for a test: the shipped resources are copied into it, no
// serial port number reaches a real device unless the test maps one, dialogs are scripted
// and the PC clock stands still.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/work/background_work.h"

class ProgramFolder {
 public:
  ProgramFolder() {
    // The tests run from the build folder, which holds the shipped resources.
    static const std::string shipped = GetProjectDir();
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path = pattern;
    for (const char* name : {"local.ini", "English.lng", "Halvern logo.bmp", "DataLogger.html"}) {
      std::error_code ec;
      std::filesystem::copy_file(MakePathname(shipped, name), MakePathname(path, name), ec);
    }
    SetProjectDirOverride(path);
    mapPorts({});
    dialogs = std::make_shared<ScriptedDialogs>();
    SetDialogProvider(dialogs);
    clock = std::make_shared<FixedClock>(LocalTime{2026, 12, 14, 9, 5, 3});
    SetClockProvider(clock);
  }

  ~ProgramFolder() {
    // What runs beside the window (the archive) is done with this folder first.
    FinishBackgroundWork();
    SetProjectDirOverride("");
    SetDialogProvider(nullptr);
    SetClockProvider(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  // Writes "VelmoPorts.ini": the given numbers map to the given devices, every other number
  // to a device that does not exist.
  void mapPorts(const std::map<int, std::string>& devices) const {
    std::ofstream out(file("VelmoPorts.ini"), std::ios::binary);
    out << "[Ports]\r\n";
    for (int n = 1; n <= 16; ++n) {
      auto it = devices.find(n);
      out << "COM" << n << " = " << (it != devices.end() ? it->second : path + "/no-such-device") << "\r\n";
    }
  }

  std::string file(const std::string& name) const { return MakePathname(path, name); }
  bool has(const std::string& name) const { return std::filesystem::exists(file(name)); }
  void remove(const std::string& name) const { std::filesystem::remove(file(name)); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }

  std::string path;
  std::shared_ptr<ScriptedDialogs> dialogs;
  std::shared_ptr<FixedClock> clock;
};
