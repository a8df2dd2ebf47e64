// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Captions of the windows from the language file, and the language-file pass they share.
//
// Each window's routine runs one pass over its sections of the language file: the file is
// read, each section is checked for items, and its keys are looked up in a fixed order; each
// value found is applied at once to a panel element, to the string store, or to both.

#include <cstddef>
#include <span>

#include "platform/ini/ini.h"

// The main window: its captions, and the messages, warnings, command words and common words
// of the string store; also the language of Qt's own buttons and dialogs ("QtLocale" of
// [MoreTexts]). Runs once at start-up after localized(); builds langFilePath, which every
// other routine needs.
void localMainWindow();
void localCommSetWindow();
void localLoggerSetWindow();
void localTempCaliWindow();
void localRhCaliWindow();
void localTableWindow();
void localStatisticWindow();
void localGroupFilesWindow();
void localArchiveWindow();

// ---- the language-file pass --------------------------------------------------------

// What a text is put on.
enum class LocalTarget {
  None,
  Title,       // the panel's title
  Label,       // a control's label
  Text,        // the text a text control or a frame caption shows (its value)
  SwitchOff,   // left position text of a two-position switch
  SwitchOn,    // right position text of a two-position switch
  MenuItem,    // name of menu-bar item `control` of the menu bar `*panel`
  LeftYAxis,   // name of a graph's left y axis
  RightYAxis,  // name of a graph's right y axis; the left axis is made active again after
  XAxis,       // name of a graph's x axis
  Column,      // heading of table column `extra` (from 1)
  ListItem,    // appends an item with the text and the value `extra` to a ring
  ListLabel,   // renames the item of value `extra` of a ring, in its place and keeping the choice
  Tooltip,     // a control's hint (screen readers read it as the description)
  Name,        // what a screen reader names a control whose caption is a sign ("?")
};

struct LocalOp {
  LocalTarget target = LocalTarget::None;
  const int* panel = nullptr;  // the handle variable, read when the pass runs
  int control = 0;
  int extra = 0;
};

// One step of a section, in one of four forms:
// - a key: its value goes into `store` (cut to `capacity`) when given, and onto `ops`
//   (the stored text when there is a store, the value as it is otherwise); a key that is
//   missing changes nothing;
// - a store text (`source`) put onto `ops`;
// - a text of [MoreTexts] (`more`, or `english` where the file has none) put onto `ops`;
// - a `step` of its own (composites, rebuilt lists).
struct LocalEntry {
  const char* key = nullptr;
  char* store = nullptr;
  std::size_t capacity = 0;
  const char* source = nullptr;
  const char* more = nullptr;
  const char* english = nullptr;
  LocalOp ops[2] = {};
  void (*step)(IniText ini) = nullptr;
};

struct LocalSection {
  const char* name;
  std::span<const LocalEntry> entries;
};

// A routine's sections with its three error texts.
struct LocalPass {
  const char* fileError;     // the language file cannot be read
  const char* itemError;     // a section has no items (shown once per such section)
  const char* sectionError;  // the file has no sections
  std::span<const LocalSection> sections;
};

// Runs one pass over langFilePath. A section without items skips all its steps, the store
// texts and the composites included.
void runLocalPass(const LocalPass& pass);

// The value of `key` in the section being read (sLocal.sectionName), or nullptr.
const char* localLookUp(IniText ini, const char* key);
