#pragma once
// Refusals and prompts of the settings window that the string store has no text for: looked
// up in the language file's [MoreTexts] section, English when a file has no translation.

#include "i18n/more_texts.h"

inline const char* identifierRefusedText() {
  return moreText("IdentifierRefused",
                  "The identifier must be one word of 1 to 11 letters, digits or signs, without blanks.");
}
inline const char* unsavedBeforeSettingsText() {
  return moreText(
      "UnsavedBeforeSettings",
      "Downloaded records are not saved yet, and new logging settings clear the logger's memory.");
}
inline const char* sendWithoutSavingText() { return moreText("SendWithoutSaving", "Send without saving"); }
