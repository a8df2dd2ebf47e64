// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Refusals and prompts of the settings window that the string store has no text for: looked
// up in the language file's [MoreTexts] section, English when a file has no translation.

#include <string>

#include "core/datetime.h"
#include "core/more_texts.h"
#include "model/progress_bar.h"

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
// A date the logger's clock cannot reach; names the last one it can, in the date order shown.
inline const char* clockTooLateText() {
  static std::string text;
  text = fillIn(moreText("ClockTooLate", "The logger's clock cannot go past {last}. Choose an earlier date."),
                {{"last", clockText(kLastLoggerClock)}});
  return text.c_str();
}
