// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/unsaved_records.h"

#include "core/more_texts.h"
#include "i18n/local_strings.h"
#include "model/link_core.h"
#include "model/program_state.h"
#include "model/records.h"
#include "platform/ui/dialogs.h"

namespace {

// Decides whether the records in the store may be discarded, asking the user while the unsaved
// flag is set. Saving and stopping a download are reached through two registered function
// pointers, so this code needs no knowledge of the layers that do the work. Having the records in
// the archive changes the wording of the question, not whether it is asked. The asking functions
// return true when the caller may go on, whereas refusedWhileDownloading() returns true when the
// caller must not.
RecordSaver recordSaver = nullptr;
DownloadStopper downloadStopper = nullptr;

// The set of records the archive has stored, 0 for none.
unsigned long archivedSet = 0;
void resetArchivedSet() { archivedSet = 0; }
// The variable exists for its initialiser, which registers the reset before the program's main
// code runs.
const bool archivedSetOwned = ownState(resetArchivedSet);

// These match the 1-based position of the buttons in both popups below, so save must stay the
// first button and discard the second.
constexpr int kSave = 1;
constexpr int kDiscard = 2;

}  // namespace

void setRecordSaver(RecordSaver saver) { recordSaver = saver; }

void setDownloadStopper(DownloadStopper stopper) { downloadStopper = stopper; }

void noteRecordsArchived(unsigned long recordSet) { archivedSet = recordSet; }

// Comparing set numbers lets the mark lapse by itself: if set 4 was archived, the next clearing
// makes the current set 5 and the two no longer match.
bool recordsArchived() { return archivedSet != 0 && archivedSet == recordSetNumber(); }

bool keepOrDiscardUnsavedRecords() {
  if (recordsArchived())
    return keepOrDiscardUnsavedRecords(
        moreText("UnsavedArchivedRecords",
                 "The downloaded records are in the archive, but in no data file yet. Save them to a data "
                 "file first?"),
        moreText("WithoutDataFile", "Without a data file"));
  return keepOrDiscardUnsavedRecords(
      moreText("UnsavedRecords", "Downloaded records are not saved yet and will be lost. Save them first?"),
      moreText("DiscardRecords", "Discard"));
}

bool keepOrDiscardUnsavedRecords(const char* question, const char* discardButton) {
  if (!(linkState.gFlag & kFlagUnsaved)) return true;
  // The last button is the way out: the close box and Escape cancel.
  const int answer = GenericMessagePopup(warn9, question, {wSaveFile, discardButton, cmdCancel});
  if (answer == kDiscard) return true;
  // With no saver registered this answer counts as not saved, so the caller is held back and the
  // records stay.
  if (answer == kSave) return recordSaver != nullptr && recordSaver();
  return false;
}

bool mayClearRecords() {
  if (linkState.gFlag & kFlagUnsaved) return keepOrDiscardUnsavedRecords();
  // An empty store is cleared without a question, because the popup is reached only when there are
  // records.
  return loggedData.loggedLength == 0 || ConfirmPopup(warn9, warn10) == 1;
}

bool downloadRunning() { return monitorLink.downloading(); }

bool refusedWhileDownloading() {
  if (!downloadRunning()) return false;
  MessagePopup(warn11, moreText("StopDownloadFirst",
                                "Stop the download first. Records are still arriving from the logger; "
                                "this would change or replace them."));
  return true;
}

bool settleRecordsBeforeQuit() {
  if (!downloadRunning()) return keepOrDiscardUnsavedRecords();
  const int answer = GenericMessagePopup(
      warn9,
      moreText("DownloadRunningAtQuit",
               "A download is running and its records are not saved yet. Stop it and save the records "
               "received so far?"),
      {moreText("StopAndSave", "Stop and save"), moreText("StopAndDiscard", "Stop and discard"), cmdCancel});
  // Cancelling returns before the stopper is called, so the download simply carries on.
  if (answer != kSave && answer != kDiscard) return false;
  if (downloadStopper != nullptr) downloadStopper();
  // The count is read after the stop, so a download that brought no records lets the program quit
  // without a save.
  if (answer == kDiscard || loggedData.loggedLength == 0) return true;
  return recordSaver != nullptr && recordSaver();
}
