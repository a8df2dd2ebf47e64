// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/window_places.h"
#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "model/main_panel.h"
#include "model/progress_bar.h"
#include "model/unsaved_records.h"
#include "panels/monitor_panel.h"
#include "panels/panel_handles.h"
#include "platform/paths/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/help_window.h"
#include "platform/ui/ui.h"

namespace {

bool portSettingsForgotten = false;

// The port settings (only while their window is loaded; otherwise they are already saved)
// and the places of the windows.
void keepPanelState() {
  if (PanelExists(idSetting)) SavePanelState(idSetting, velmoIniWritePath(), 1);
  saveWindowPlaces();
}

// Quitting with the question whether to forget the port settings; unsaved records are
// settled first, so that a cancel leaves the program running without a second question.
void quitAsking(const std::string& title, const std::string& question) {
  if (!settleRecordsBeforeQuit()) return;
  if (ConfirmPopup(title, question) == 1) {
    portSettingsForgotten = true;
    DeleteFile(velmoIniPath());
  } else {
    keepPanelState();
  }
  QuitUserInterface(0);
}

}  // namespace

void clearQuitChoice() { portSettingsForgotten = false; }

void settleQuitChoice() {
  // The port search at start-up may still save its result after the user chose to forget.
  if (portSettingsForgotten) DeleteFile(velmoIniPath());
}

int pMonitorCallBack(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) quitAsking(warn30, warn31);
  return 0;
}

int cExitCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT || !settleRecordsBeforeQuit()) return 0;
  keepPanelState();
  QuitUserInterface(0);
  return 0;
}

int Resetini(int, int, int event, void*, int, int) {
  if (event == EVENT_RIGHT_DOUBLE_CLICK)
    quitAsking(moreText("ResetTitle", "Reset"), moreText("ResetQuestion", "Software reset ? "));
  return 0;
}

int cHelpCallBack(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // The guide opens in a window of its own: a desktop without a web browser shows it too.
  // The language file names the guide written in its language.
  const std::string guide = ResourcePath(moreText("UserGuide", "DataLogger.html"));
  if (ShowHelpWindow(guide, moreText("HelpTitle", "Velmo Logger Monitor - User Guide")) < 0)
    MessagePopup(
        warn9, fillIn(moreText("HelpMissing", "The user guide {file} cannot be found."), {{"file", guide}}));
  return 0;
}

int mVersionCallback(int, int, int event, void*, int, int) {
  if (event == EVENT_RIGHT_DOUBLE_CLICK)
    MessagePopup(moreText("VersionTitle", "MiniVersion"), moreText("VersionText", "Version 3.5.28"));
  return 0;
}

void registerMainWindowCallbacks() {
  RegisterCallback("pMonitorCallBack", pMonitorCallBack);
  RegisterCallback("cExitCallBack", cExitCallBack);
  RegisterCallback("Resetini", Resetini);
  RegisterCallback("cHelpCallBack", cHelpCallBack);
  RegisterCallback("mVersionCallback", mVersionCallback);
}
