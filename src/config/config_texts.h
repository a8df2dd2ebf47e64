#pragma once
// Refusals of the settings window that the language file has no text for.

constexpr const char* kIdentifierRefused =
    "The identifier must be one word of 1 to 11 letters, digits or signs, without blanks.";
constexpr const char* kUnsavedBeforeSettings =
    "Downloaded records are not saved yet, and new logging settings clear the logger's memory.";
constexpr const char* kSendWithoutSaving = "Send without saving";
