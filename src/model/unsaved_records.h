#pragma once
// Downloaded records that are not saved yet are never dropped unasked: every command that
// would discard them (quitting, a new download, loading a file, new logging settings) first
// offers Save / Discard / Cancel.

// The program's own save (file dialog, overwrite question, file written): given by start-up,
// since saving lives above every command that asks. True when the records were saved.
using RecordSaver = bool (*)();
void setRecordSaver(RecordSaver saver);

// Asks when the records are marked unsaved; true when the caller may go on (nothing to save,
// saved, or discarded), false when the user cancelled or the save did not happen.
bool keepOrDiscardUnsavedRecords();
// The same with a question and a discard button of the caller's own.
bool keepOrDiscardUnsavedRecords(const char* question, const char* discardButton);

// Before the records shown are cleared (a new download, the chart's clear): unsaved records get
// the question above, which settles them; saved ones only the confirmation that they go. True
// when the caller may clear them.
bool mayClearRecords();
