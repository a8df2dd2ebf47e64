// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading a data file into a comparison slot: the model, unit and records of the file, read
// line by line, each line cut at the length the file format allows.

#include <memory>
#include <string>
#include <vector>

// The lines of a data file, one at a time.
class GroupLineReader {
 public:
  virtual ~GroupLineReader() = default;
  // The next line without its line end; false at the end of the file or after a read error.
  virtual bool next(std::string& line) = 0;
  // Whether reading stopped at a read error rather than at the end of the file.
  virtual bool failed() const = 0;
};

// A reader of the file at `path`; null when it cannot be opened.
std::unique_ptr<GroupLineReader> openGroupFile(const std::string& path);
// A reader over a text in memory; `failAfter` >= 0 makes it fail after that many lines.
std::unique_ptr<GroupLineReader> groupTextReader(std::string text, int failAfter = -1);

// What a load did to its slot.
struct GroupLoadResult {
  enum Status { loaded, unknownModel } status = loaded;
  bool readError = false;     // reading ended at a read error; what came before stays
  int lastRecord = 0;         // record number of the last line stored
  std::vector<int> repeated;  // record numbers that occur more than once (the last line is kept)
};

// Fills slot `slot` from `reader` (the first line first). A file of a model outside the model
// table leaves the slot untouched. Each record goes to the position its number names; lines
// whose number names no position of the slot's layout are passed over. A line without a value
// ends the load, as does a full slot; a channel a line does not carry is absent.
GroupLoadResult fillGroupSlot(int slot, GroupLineReader& reader);
