// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving the records to a data file and loading one back.

#include <string>
#include <string_view>

#include "core/data_file_format.h"
#include "model/file_name.h"

// The default folder of the file dialogs: the user's documents folder and "Velmo".
std::string defaultDataFolder();
// The file types of the dialogs, named by the language file: the data file ("ASCII files(*.txt)"),
// and for saving also the CSV export ("...;;CSV (*.csv)").
std::string dataFileFilter();
std::string saveFileFilters();

// The file dialog of the data files, opening in the default folder (made when missing), offering
// the types of `filters`; false when the user chose nothing.
bool chooseDataFile(const std::string& title, const std::string& fileSpec, int button, std::string& path,
                    const std::string& filters = dataFileFilter());

// Whether a chosen path names a CSV export (by its extension, in any case).
bool isCsvPath(const std::string& path);

// Writes the six header lines and every record to `path`, whole or not at all.
bool writeDataFile(const std::string& path);

// A large file's loading and saving on the progress bar (core/data_file_format.h says when).
void showFileProgress(int done, int total);

// The save a user runs with Save File: the file dialog, the overwrite question, the file
// written whole and the unsaved mark cleared. False when nothing was saved. A CSV export is
// written the same way but saves nothing the monitor could load again: the records stay
// marked unsaved and the result is false.
bool saveRecords();

// Loads a data file into the record store. 0 on success; -1 when it cannot be opened; -2 when
// its model index is outside the model table (nothing changed in both cases).
int readDataFile(const std::string& path);
// The same for the text of a file already read; `path` is what the views show of it.
int loadDataText(std::string_view content, const std::string& path);

struct RecordSet;
// What the logger of an archived download reported of itself besides its identifier.
struct ArchivedLogger {
  std::string modelCode;
  std::string firmware;
};
// Shows the records of an archived download as a loaded file's are shown (chart, table,
// statistics, the verdict of its logger's limits); `name` ("archived download 42") stands where
// a file's name would, and the status line says `shown`. Nothing is left to save. The records
// keep their logger: a Save writes its identifier, the Report its model and firmware. 0 on
// success; -2 when its model index is outside the model table (nothing changed).
int loadArchivedRecords(const RecordSet& records, const ArchivedLogger& logger, bool endedEarly,
                        const std::string& name, const std::string& shown);
// The logger of the archived download shown; null when the records shown are none.
const ArchivedLogger* shownArchivedLogger();

int cSaveFileCallBack(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int cRetrieveFileCallBack(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);

void registerDataFileCallbacks();
