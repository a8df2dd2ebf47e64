#pragma once
// The monitor started once per fuzzing process, as the program starts it but without a
// display: real panels on the offscreen platform, a program folder of its own (copied from the
// build folder, so that nothing is written beside the executable), every port number leading
// nowhere, waits that do not wait and pop-ups that answer at once.

#include <stdlib.h>

#include <memory>
#include <string>

#include "app/startup.h"
#include "platform/clock/clock.h"
#include "platform/paths/paths.h"
#include "platform/serial/rs232.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui.h"

namespace fuzz_support {

// Answers every pop-up at once as a user who cancels, and keeps nothing of them, so that
// memory stays flat over millions of runs.
class SilentDialogs : public DialogProvider {
 public:
  void message(const std::string&, const std::string&) override {}
  int confirm(const std::string&, const std::string&) override { return 0; }
  int prompt(const std::string&, const std::string&, std::string&, int) override { return 0; }
  int selectFile(const FileSelectRequest&, std::string&) override { return VAL_NO_FILE_SELECTED; }
  int chooseColor(int, int&) override { return 0; }
};

// The program folder; empty until startOffscreenProgram has run.
inline std::string programFolder;

inline bool startOffscreenProgram(const char* name) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static std::string program = name;
  static char* argv[] = {program.data(), nullptr};
  if (InitUserInterface(argc, argv) < 0) return false;

  const std::string shipped = GetProjectDir();
  std::string pattern = "/tmp/velmo-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  programFolder = pattern;
  for (const char* file : {"local.ini", "English.lng"}) {
    std::string content;
    if (!ReadWholeFile(MakePathname(shipped, file), content)) return false;
    if (!ReplaceFileWhole(MakePathname(programFolder, file), content)) return false;
  }
  std::string ports = "[Ports]\n";
  for (int n = 1; n <= 16; ++n) ports += "COM" + std::to_string(n) + " = " + programFolder + "/no-device\n";
  if (!ReplaceFileWhole(MakePathname(programFolder, "VelmoPorts.ini"), ports)) return false;
  SetProjectDirOverride(programFolder);
  SetDocumentsDirOverride(programFolder);
  SetDialogProvider(std::make_shared<SilentDialogs>());
  SetClockProvider(std::make_shared<FixedClock>(LocalTime{2026, 12, 14, 9, 5, 3}));
  // The system's serial devices are listed once per run of the port numbering otherwise,
  // which costs far more than the input under test.
  SetSerialDeviceLister([] { return std::vector<SerialDeviceInfo>{}; });
  return startMonitor() == 0;
}

}  // namespace fuzz_support
