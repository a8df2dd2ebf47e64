// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// INI files: a whole file is loaded into an in-memory handle, answers lookups and is
// written back.
//
// Syntax. Written lines end with CR LF; a section line is "[" name "]"; an item line is
// tag " = " value; each section is followed by one empty line. On reading, leading white
// space is skipped, a line whose first character is then ";" is a comment, "[" opens a
// section whose name runs to the last "]", and any other line is split at the first "="
// into tag and value, both trimmed; a value in double quotes loses the quotes. Section and
// tag names match case-insensitively, ignoring surrounding white space. With automatic
// sorting, sections and the items of each section are held and written in case-insensitive
// alphabetical order (ASCII letters folded, other bytes by value); without it, in the order
// they were read or added.
//
// Reading is forgiving: a UTF-8 byte order mark at the start is skipped; CR LF, LF and a
// lone CR all end a line, and the last line needs no line end; a NUL byte ends what is read
// of its line. Lines that are neither comment, header nor item (no "=", or nothing before
// it) are ignored, and so are items above the first section header and items under a header
// without a name; a header without its "]" names its section by the rest of the line once an
// item follows it. What is ignored is not kept, so writing the handle back leaves it out. A
// section header seen twice adds its items to the first section of that name, and of two
// items with the same tag in one section the first is kept and the later one dropped.
//
// On writing, a value that begins or ends with white space, or is itself wrapped in double
// quotes, is written inside an extra pair of quotes so that it reads back unchanged.

#include <string>

struct IniFile;
using IniText = IniFile*;

constexpr int INI_ERR_CANNOT_OPEN_FILE = -5001;
constexpr int INI_ERR_CANNOT_WRITE_FILE = -5002;
constexpr int INI_ERR_OUT_OF_MEMORY = -5003;
constexpr int INI_ERR_INVALID_INTEGER = -5021;
constexpr int INI_ERR_INVALID_DOUBLE = -5023;
// A put whose text the file could not give back: a line break or a NUL byte in the section
// name, tag or value; an empty section name or tag; a tag holding "=" or starting with ";"
// or "[".
constexpr int INI_ERR_INVALID_TEXT = -5030;

IniText Ini_New(int automaticSorting);
void Ini_Dispose(IniText handle);

// 0 on success; INI_ERR_CANNOT_OPEN_FILE when the file cannot be opened or read (or is a
// folder). On success the file's content replaces whatever the handle held; on failure the
// handle is left as it was. An empty file gives no sections and reads successfully.
int Ini_ReadFromFile(IniText handle, const std::string& path);
// Writes a temporary file beside the target, then replaces the target: the target ends up
// either unchanged or complete, and no temporary file is left behind. A link is followed to
// the file it names, which is replaced, and stays a link. 0 on success,
// INI_ERR_CANNOT_WRITE_FILE on failure.
int Ini_WriteToFile(IniText handle, const std::string& path);

int Ini_NumberOfSections(IniText handle);
int Ini_NumberOfItems(IniText handle, const std::string& section);  // 0 for a missing section
int Ini_SectionExists(IniText handle, const std::string& section);  // 1 or 0
int Ini_ItemExists(IniText handle, const std::string& section, const std::string& tag);  // 1 or 0
// n counts from 1. 1 with `name` set, 0 when there is no such section / item.
int Ini_NthSectionName(IniText handle, int n, std::string& name);
int Ini_NthItemName(IniText handle, const std::string& section, int n, std::string& tag);

// 1 = found, `text` points at the stored value (valid until the item changes, its section is
// removed, a file is read into the handle or the handle is disposed; adding other items or
// sections does not move it); 0 = missing, `text` = nullptr.
int Ini_GetPointerToRawString(IniText handle, const std::string& section, const std::string& tag,
                              const char** text);
// 1 = found and converted; 0 = missing, `value` untouched; negative = not a number
// (INI_ERR_INVALID_INTEGER), `value` untouched. A number is an optional sign and decimal
// digits that fit an int, with nothing else but surrounding white space ("12abc" is not).
int Ini_GetInt(IniText handle, const std::string& section, const std::string& tag, int* value);
// As Ini_GetInt (INI_ERR_INVALID_DOUBLE when not a number): the whole trimmed value must be
// one decimal number with a decimal point (sign, digits, fraction, exponent), whatever the
// locale, or "+Inf", "Inf", "-Inf" in any case. Hexadecimal, NaN, "Infinity" and numbers
// beyond the range of double are not numbers.
int Ini_GetDouble(IniText handle, const std::string& section, const std::string& tag, double* value);

// Store a value as text ("%d", "%.16g", or the text as it is), creating the section when
// needed and replacing an item of the same tag. Section and tag are stored trimmed. 0 on
// success, INI_ERR_INVALID_TEXT (see above) or INI_ERR_OUT_OF_MEMORY. The numbers are written
// with a decimal point whatever the locale.
int Ini_PutInt(IniText handle, const std::string& section, const std::string& tag, int value);
int Ini_PutDouble(IniText handle, const std::string& section, const std::string& tag, double value);
int Ini_PutRawString(IniText handle, const std::string& section, const std::string& tag,
                     const std::string& value);
int Ini_RemoveSection(IniText handle, const std::string& section);  // 1 removed, 0 missing
