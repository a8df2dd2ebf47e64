// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Downloaded records that are not saved yet are never dropped unasked: every command that
// would discard them (quitting, a new download, loading a file, new logging settings) first
// offers Save / Discard / Cancel. Records count as unsaved from the first one received.
//
// While a download runs its records are still arriving: whatever would replace, clear or
// reconfigure them (loading a file, clearing the chart, a new download, logging settings, the
// clock, the identifier, calibration) is refused with a message that says why, and quitting
// asks whether to stop and save, stop and discard, or go on.

// The program's own save (file dialog, overwrite question, file written): given by start-up,
// since saving lives above every command that asks. True when the records were saved.
using RecordSaver = bool (*)();
void setRecordSaver(RecordSaver saver);

// Asks when the records are marked unsaved; true when the caller may go on (nothing to save,
// saved, or discarded), false when the user cancelled or the save did not happen. Records the
// archive holds are not lost without a file: for them the question offers a data file.
bool keepOrDiscardUnsavedRecords();
// The same with a question and a discard button of the caller's own.
bool keepOrDiscardUnsavedRecords(const char* question, const char* discardButton);

// The archive has stored the records of set `recordSet` (recordSetNumber() when their download
// ended); it holds for as long as that set is in the store.
void noteRecordsArchived(unsigned long recordSet);
bool recordsArchived();

// Before the records shown are cleared (a new download, the chart's clear): unsaved records get
// the question above, which settles them; saved ones only the confirmation that they go. True
// when the caller may clear them.
bool mayClearRecords();

// True while a download runs (from Start until its end, its stop phase included).
bool downloadRunning();
// True, after telling the user to stop the download first, when one is running: the caller
// does nothing.
bool refusedWhileDownloading();

// Ends a running download at once, as a stop does, keeping what arrived: given by the link,
// which lives above every command that asks.
using DownloadStopper = void (*)();
void setDownloadStopper(DownloadStopper stopper);

// Before quitting: a running download is stopped, then its records saved or discarded as the
// user chooses; without one, unsaved records get the question above. True when the program
// may quit.
bool settleRecordsBeforeQuit();
