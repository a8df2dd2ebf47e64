#include "model/unsaved_records.h"

#include "i18n/local_strings.h"
#include "i18n/more_texts.h"
#include "model/records.h"
#include "platform/ui/dialogs.h"

namespace {

RecordSaver recordSaver = nullptr;

constexpr int kSave = 1;
constexpr int kDiscard = 2;

}  // namespace

void setRecordSaver(RecordSaver saver) { recordSaver = saver; }

bool keepOrDiscardUnsavedRecords() {
  return keepOrDiscardUnsavedRecords(
      moreText("UnsavedRecords", "Downloaded records are not saved yet and will be lost. Save them first?"),
      moreText("DiscardRecords", "Discard"));
}

bool keepOrDiscardUnsavedRecords(const char* question, const char* discardButton) {
  if (!(linkState.gFlag & kFlagUnsaved)) return true;
  // The last button is the way out: the close box and Escape cancel.
  const int answer = GenericMessagePopup(warn9, question, {wSaveFile, discardButton, cmdCancel});
  if (answer == kDiscard) return true;
  if (answer == kSave) return recordSaver != nullptr && recordSaver();
  return false;
}

bool mayClearRecords() {
  if (linkState.gFlag & kFlagUnsaved) return keepOrDiscardUnsavedRecords();
  return loggedData.loggedLength == 0 || ConfirmPopup(warn9, warn10) == 1;
}
